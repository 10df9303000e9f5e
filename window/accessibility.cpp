// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>

#include "window/announcer.h"
#include "window/box_accessible.h"
#include "window/drawn_controls.h"

namespace bodymeasures {
namespace {

// The eight boxes sit on the calculator's window itself; a line edit inside another widget, or on
// another window, keeps Qt's reading.
bool IsCalculatorBox(const QLineEdit& box) {
  return dynamic_cast<const ReadableWindow*>(box.parentWidget()) != nullptr;
}

// A plain QWidget reads to a screen reader as a filler; the calculator's window is a window and
// the option buttons' parent their group. A QFrame reads as a frame, which Orca 43 takes for a
// window of its own that the focus left the calculator for; the photograph is a picture.
QAccessibleInterface* AccessibleControl(const QString&, QObject* object) {
  if (auto* window = dynamic_cast<ReadableWindow*>(object))
    return new QAccessibleWidget(window, QAccessible::Window);
  if (auto* group = dynamic_cast<OptionsGroup*>(object))
    return new QAccessibleWidget(group, QAccessible::Grouping);
  if (auto* announcer = Announcer::AccessibleOf(object)) return announcer;
  if (auto* picture = dynamic_cast<PictureStrip*>(object))
    return new QAccessibleWidget(picture, QAccessible::Graphic);
  if (auto* box = qobject_cast<QLineEdit*>(object); box && IsCalculatorBox(*box))
    return new BoxAccessible(box);
  return nullptr;
}

}  // namespace

void InstallAccessibleControls() { QAccessible::installFactory(AccessibleControl); }

void MakeReadable(QLineEdit* box, const QString& label, const QString& unit) {
  box->setAccessibleName(label);
  // Orca names a box by its label alone, and says its description after its role: a box's unit
  // describes it, the range's too, whose tooltip only repeats its label (and Orca leaves out a
  // description its label already says).
  if (!unit.isEmpty()) box->setAccessibleDescription(unit);
  // A box reports its first caret however it gets it, on its first focus before the focus, and
  // Orca 43 then moves to it without naming it; can go once Debian 12's Orca 43 is not supported.
  box->setCursorPosition(0);
}

}  // namespace bodymeasures
