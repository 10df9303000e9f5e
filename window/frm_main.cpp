// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/frm_main.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <algorithm>
#include <optional>
#include <vector>

#include "window/actions.h"
#include "window/announcer.h"
#include "window/command_button.h"
#include "window/drawn_controls.h"
#include "window/fonts.h"
#include "window/legible_colour.h"
#include "window/locale_conventions.h"
#include "window/paste_guard.h"

// Resources compiled into a static library are registered by hand, outside any namespace.
static void InitialiseResources() { Q_INIT_RESOURCE(assets); }

namespace bodymeasures {
namespace {

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Said after Reset, which empties every box and the sex choice.
constexpr const char* kResetAnnouncement = "All boxes emptied, no sex selected";

bool TakesFocus(ControlKind kind) {
  return kind == ControlKind::textBox || kind == ControlKind::readOnlyTextBox ||
         kind == ControlKind::optionButton || kind == ControlKind::pushButton ||
         kind == ControlKind::pictureBox;
}

// Where the window opens on a screen whose free area does not hold it at its own place: as much of
// it as fits shows, its top-left first, so that its title and first boxes can always be reached.
QPoint OnScreen(const QRect& placed, const QRect& available) {
  return {
      std::max(available.left(), std::min(placed.left(), available.right() + 1 - placed.width())),
      std::max(available.top(), std::min(placed.top(), available.bottom() + 1 - placed.height()))};
}

}  // namespace

frmMain::frmMain(QWidget* parent)
    : ReadableWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      conventions_(ConventionsOf(QLocale::system())) {
  InitialiseResources();
  InstallAccessibleControls();
  setObjectName("frmMain");
  setWindowTitle(kApplicationTitle);
  setFont(FontOf(FontFace::window));
  setBackgroundRole(RoleOf(SystemColour::inactiveBorder));
  setAutoFillBackground(true);
  setGeometry(PixelRect(kClientArea));
  // Equal least and greatest sizes: X11's window manager and the Wayland compositor then offer
  // no resizing.
  setFixedSize(size());
  // A move places the frame, where the window manager has one, so its title shows too.
  if (const QRect available = screen()->availableGeometry(); !available.contains(geometry())) {
    move(OnScreen(geometry(), available));
  }

  // An empty QLineEdit lays its text out once in the application's font before it takes its
  // own. Lending the application the window's face while the controls are built spares loading
  // a face that nothing at start draws with; message boxes and tooltips keep the desktop's.
  const QFont desktopFont = QApplication::font();
  QApplication::setFont(font());
  LabelTops labelTops;
  for (const ControlRow& entry : Layout()) createControl(entry, labelTops);
  QApplication::setFont(desktopFont);
  for (const auto& [label, box, unit] : BoxLabels()) {
    const auto index = static_cast<std::size_t>(box);
    auto* text = findChild<QLabel*>(ToQString(label));
    text->setBuddy(boxes_[index]);
    labels_[index] = text->text();
    const QString unitText = unit.empty() ? QString() : findChild<QLabel*>(ToQString(unit))->text();
    if (!unitText.isEmpty()) units_[index] = " " + unitText;
    MakeReadable(boxes_[index], labels_[index], unitText);
  }
  optionsGroup_->setAccessibleName(findChild<QLabel*>(ToQString(kOptionsLabel))->text());
  announcer_ = new Announcer(this);
  connectButtons();
  createTabOrder();
  boxes_[static_cast<int>(Box::txtWeight)]->setFocus();
}

void frmMain::createControl(const ControlRow& entry, LabelTops& labelTops) {
  const QString text = ToQString(entry.text);
  QWidget* widget = nullptr;
  switch (entry.kind) {
    case ControlKind::label: {
      auto* label = new QLabel(text, this);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      widget = label;
      break;
    }
    case ControlKind::textBox:
    case ControlKind::readOnlyTextBox: {
      auto* edit = new QLineEdit(this);
      edit->setReadOnly(entry.kind == ControlKind::readOnlyTextBox);
      if (!edit->isReadOnly()) GuardPaste(edit);
      const std::optional<Box> named = BoxNamed(entry.name);
      // A box the surface has no name for is a mistake in the table: stop before writing past it.
      if (!named) qFatal("no box is named %s", qPrintable(ToQString(entry.name)));
      boxes_[static_cast<std::size_t>(*named)] = edit;
      widget = edit;
      break;
    }
    case ControlKind::optionButton: {
      auto* option = new QRadioButton(text, optionsGroup());
      // As for a box: a name not in its list ends the program (value() throws) before it writes.
      options_[static_cast<std::size_t>(OptionNamed(entry.name).value())] = option;
      sexGroup_.addButton(option);
      widget = option;
      break;
    }
    case ControlKind::pushButton: {
      auto* button = new CommandButton(text, this);
      button->setAutoDefault(false);
      buttons_[static_cast<std::size_t>(ButtonNamed(entry.name).value())] = button;
      widget = button;
      break;
    }
    case ControlKind::outlineRectangle:
    case ControlKind::line:
      widget = new Decoration(entry, this);
      break;
    case ControlKind::pictureBox: {
      auto* picture = new PictureStrip(entry, this);
      picture->setFocusPolicy(Qt::StrongFocus);
      picture->setAccessibleName("Photograph");
      picture->setForegroundRole(RoleOf(entry.colour));
      widget = picture;
      break;
    }
  }

  widget->setObjectName(ToQString(entry.name));
  widget->setFont(FontOf(entry.font));
  if (entry.kind == ControlKind::label) {
    widget->setContentsMargins(0, labelTops.GapAboveText(entry.font, widget->font()), 0, 0);
  }
  if (entry.kind != ControlKind::line && entry.kind != ControlKind::outlineRectangle) {
    const QRect place = PixelRect(entry.place);
    widget->setGeometry(
        QRect(widget->parentWidget()->mapFrom(this, place.topLeft()), place.size()));
  }
  if (!entry.tooltip.empty()) widget->setToolTip(ToQString(entry.tooltip));
  if (entry.background != SystemColour::none) {
    widget->setBackgroundRole(RoleOf(entry.background));
    widget->setAutoFillBackground(true);
  }
  if (entry.textRgb) {
    fixedColours_.push_back({widget, QColor::fromRgb(*entry.textRgb)});
    showFixedColour(fixedColours_.back());
  }
}

// Just around the option buttons, so that it takes no click meant for a control beside them.
QWidget* frmMain::optionsGroup() {
  if (optionsGroup_) return optionsGroup_;
  QRect around;
  for (const ControlRow& entry : Layout()) {
    if (entry.kind == ControlKind::optionButton) around |= PixelRect(entry.place);
  }
  optionsGroup_ = new OptionsGroup(this);
  optionsGroup_->setObjectName("optionsGroup");
  optionsGroup_->setGeometry(around);
  return optionsGroup_;
}

// The widget's background is the window's, or its own role's colour in the window's palette.
void frmMain::showFixedColour(const FixedColour& fixed) {
  QPalette palette;
  palette.setColor(QPalette::WindowText,
                   LegibleOn(fixed.wanted, this->palette().color(fixed.widget->backgroundRole())));
  fixed.widget->setPalette(palette);
}

void frmMain::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) {
    for (const FixedColour& fixed : fixedColours_) showFixedColour(fixed);
  } else if (event->type() == QEvent::WindowStateChange && isMaximized()) {
    // Qt's own Wayland title bar offers to maximise a window whatever its flags and fixed size;
    // can go once no supported Qt's does.
    setWindowState(windowState() & ~Qt::WindowMaximized);
  }
}

void frmMain::connectButtons() {
  const auto onClick = [this](Button button, auto action) {
    connect(buttons_[static_cast<std::size_t>(button)], &QPushButton::clicked, this, action);
  };
  onClick(Button::Command1, [this] { showResultsOf(DisplayBmi); });
  onClick(Button::cmdWeight, [this] { showResultsOf(DisplayWeightCategory); });
  onClick(Button::Command2, [this] {
    Reset(*this);
    announcer_->Announce(kResetAnnouncement);
  });
  onClick(Button::Command3, [this] { Exit(*this); });
}

// The results change where the focus is not, and a screen reader says nothing of them by itself:
// the action's SetText calls mark the boxes it wrote, and those are said once it ends.
void frmMain::showResultsOf(ResultAction action) {
  written_ = {};
  action(*this, state_, conventions_);
  announcer_->Announce(writtenResults());
}

// Each box the action wrote, with its label and unit, in the boxes' order. None where the action
// ended in a message.
QString frmMain::writtenResults() const {
  QStringList results;
  for (std::size_t i = 0; i < boxes_.size(); ++i) {
    if (written_[i] && !boxes_[i]->text().isEmpty())
      results << labels_[i] + " " + boxes_[i]->text() + units_[i];
  }
  return results.join(". ");
}

void frmMain::createTabOrder() {
  std::vector<const ControlRow*> focusable;
  for (const ControlRow& entry : Layout()) {
    if (TakesFocus(entry.kind)) focusable.push_back(&entry);
  }
  std::ranges::sort(focusable, {}, &ControlRow::tab);
  for (std::size_t i = 1; i < focusable.size(); ++i) {
    setTabOrder(findChild<QWidget*>(ToQString(focusable[i - 1]->name)),
                findChild<QWidget*>(ToQString(focusable[i]->name)));
  }
}

std::string frmMain::GetText(Box box) const {
  return boxes_[static_cast<int>(box)]->text().toStdString();
}

void frmMain::SetText(Box box, std::string_view text) {
  QLineEdit* edit = boxes_[static_cast<int>(box)];
  edit->setText(ToQString(text));
  written_[static_cast<std::size_t>(box)] = true;
  // Show a long result from its first digit, as a reader expects.
  edit->setCursorPosition(0);
}

bool frmMain::GetOption(Option option) const {
  return options_[static_cast<int>(option)]->isChecked();
}

void frmMain::SetOption(Option option, bool selected) {
  // An exclusive group refuses to clear its checked button, so it lets go for a moment.
  sexGroup_.setExclusive(false);
  options_[static_cast<int>(option)]->setChecked(selected);
  sexGroup_.setExclusive(true);
}

void frmMain::ShowMessage(std::string_view text) {
  QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, ToQString(text), QMessageBox::Ok, this);
  // Qt lets the mouse select the box's text, and so says that its label takes the focus; Orca 51
  // (Debian testing's) leaves the labels that take the focus out of what it says of an alert, and
  // the message went unsaid there. Its labels take no focus, as on the other releases' Orca.
  for (QLabel* label : box.findChildren<QLabel*>()) label->setFocusPolicy(Qt::NoFocus);
  box.exec();
}

void frmMain::EndProgram() {
  hide();
  emit endRequested();
}

}  // namespace bodymeasures
