// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// When no platform opens, Qt explains its failure in several lines that end in advice to
// reinstall and an abort. The user gets one line instead, and status 1; when the window system
// opens, the held messages go out as they came.
#include "window/no_window.h"

#include <unistd.h>

#include <QMessageLogContext>
#include <QStringList>
#include <cstdio>
#include <mutex>

namespace bodymeasures {
namespace {

std::mutex heldMutex;
std::vector<HeldMessage> held;
QString heldDisplayOption;

// Where each platform that Qt found but could not open looked for its display: "NAME=value", or
// just NAME when it is unset.
QStringList PlacesTried(const std::vector<HeldMessage>& messages, const DisplayNames& names) {
  QStringList places;
  for (const HeldMessage& message : messages) {
    if (!message.text.startsWith("Could not load the Qt platform plugin")) continue;
    const QString plugin = message.text.section('"', 1, 1);
    QString place;
    if (plugin == "xcb") {
      place = !names.displayOption.isEmpty() ? "-display " + names.displayOption
              : names.display.isEmpty()      ? "DISPLAY"
                                             : "DISPLAY=" + names.display;
    } else if (plugin.startsWith("wayland")) {
      place = names.waylandDisplay.isEmpty() ? "WAYLAND_DISPLAY"
                                             : "WAYLAND_DISPLAY=" + names.waylandDisplay;
    }
    if (!place.isEmpty() && !places.contains(place)) places << place;
  }
  return places;
}

QString Variable(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

[[noreturn]] void NoWindowSystem() {
  const QString reason =
      NoWindowReason(held, {heldDisplayOption, Variable("DISPLAY"), Variable("WAYLAND_DISPLAY")});
  std::fprintf(stderr, "bodymeasures: cannot open a window: %s\n", qPrintable(reason));
  std::fflush(stderr);
  // Half-built Qt state is not safe to tear down, and there is nothing to save.
  _exit(1);
}

const char* OrNull(const QByteArray& text) { return text.isNull() ? nullptr : text.data(); }

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  std::lock_guard lock(heldMutex);
  held.push_back({type, context.category, text, context.file, context.function, context.line});
  if (type == QtFatalMsg) NoWindowSystem();
}

}  // namespace

QString NoWindowReason(const std::vector<HeldMessage>& messages, const DisplayNames& names) {
  QStringList missingPlugins;
  QString platformFailure;
  for (const HeldMessage& message : messages) {
    if (message.text.startsWith("Could not find the Qt platform plugin")) {
      missingPlugins << message.text.section('"', 1, 1);
    } else if (message.type == QtFatalMsg &&
               !message.text.contains("no Qt platform plugin could be initialized")) {
      platformFailure = message.text.section('\n', 0, 0);
    }
  }
  const QStringList places = PlacesTried(messages, names);
  QStringList named, unset;
  for (const QString& place : places)
    (place.contains('=') || place.contains(' ') ? named : unset) << place;
  if (!named.isEmpty()) return "no display answers at " + named.join(" or ");
  if (unset.size() == 1 && !(names.display.isEmpty() && names.waylandDisplay.isEmpty())) {
    // The other one is set, for a platform that was not asked for.
    return unset.front() + " is not set";
  }
  if (!missingPlugins.isEmpty() && places.isEmpty()) {
    return "Qt has no platform plugin \"" + missingPlugins.join("\", \"") + "\"";
  }
  // A platform plugin that needs no display gave up on its own, such as eglfs without a screen
  // to drive: its own words say more than a guess.
  if (!platformFailure.isEmpty() && places.isEmpty()) return "Qt says \"" + platformFailure + "\"";
  return "neither DISPLAY nor WAYLAND_DISPLAY is set";
}

void HoldQtMessages(const QString& displayOption) {
  heldDisplayOption = displayOption;
  qInstallMessageHandler(HoldMessage);
}

void ReleaseQtMessages() {
  qInstallMessageHandler(nullptr);
  std::lock_guard lock(heldMutex);
  for (const HeldMessage& message : held) {
    const QMessageLogContext context(OrNull(message.file), message.line, OrNull(message.function),
                                     OrNull(message.category));
    qt_message_output(message.type, context, message.text);
  }
  held.clear();
}

}  // namespace bodymeasures
