// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/frm_main.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <algorithm>
#include <future>
#include <vector>

#include "window/actions.h"
#include "window/announcer.h"
#include "window/box_accessible.h"
#include "window/legible_colour.h"
#include "window/locale_conventions.h"

// Resources compiled into a static library are registered by hand, outside any namespace.
static void InitialiseResources() { Q_INIT_RESOURCE(assets); }

namespace bodymeasures {
namespace {

constexpr std::pair<std::string_view, Box> kBoxNames[] = {
    {"txtWeight", Box::txtWeight}, {"txtHeight", Box::txtHeight}, {"txtWaist", Box::txtWaist},
    {"txtHip", Box::txtHip},       {"txtAnswer", Box::txtAnswer}, {"txtRange", Box::txtRange},
    {"txtIdeal", Box::txtIdeal},   {"txtWhr", Box::txtWhr},
};

QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect PixelRect(const Twips& twips) {
  return {Pixels(twips.left), Pixels(twips.top), Pixels(twips.width), Pixels(twips.height)};
}

QPalette::ColorRole RoleOf(SystemColour colour) {
  switch (colour) {
    case SystemColour::activeCaption:
      return QPalette::Highlight;
    case SystemColour::windowBackground:
      return QPalette::Base;
    case SystemColour::windowText:
      return QPalette::WindowText;
    case SystemColour::none:
    case SystemColour::activeBorder:
    case SystemColour::inactiveBorder:
      break;
  }
  return QPalette::Window;
}

// Arial Narrow's letters are Arial's at 82 % of their width, and Liberation's faces keep their
// metrics.
constexpr int kNarrowStretch = 82;

// Each face where it is installed, else its metric-compatible Liberation substitute. MS Sans
// Serif would fall to DejaVu Sans, which is too wide for its boxes, so it takes the narrow face.
// Where no narrow face is installed at all (Liberation 2 has none, and fontconfig would then give
// whatever it has, a monospace face included), the regular face is condensed to the narrow one's
// widths.
// One family a font, chosen here: a missing family in a font's list costs a fontconfig search
// for its alias and for fallbacks each time a font engine is loaded.
QFont FontOf(FontFace face) {
  static const QStringList installed = QFontDatabase::families();
  const auto has = [](const char* family) {
    return installed.contains(family, Qt::CaseInsensitive);
  };
  const auto regular = [&] { return has("Arial") ? "Arial" : "Liberation Sans"; };
  QFont font;
  const auto narrow = [&](const char* wanted) {
    if (has(wanted)) {
      font.setFamily(wanted);
    } else if (has("Liberation Sans Narrow")) {
      font.setFamily("Liberation Sans Narrow");
    } else {
      font.setFamily(regular());
      font.setStretch(kNarrowStretch);
    }
  };
  switch (face) {
    case FontFace::window:
      narrow("Arial Narrow");
      font.setPointSizeF(9.75);
      break;
    case FontFace::arial:
      font.setFamily(regular());
      // Said outright: a font inherits what it leaves unset from its parent's, which may be the
      // condensed face.
      font.setStretch(QFont::Unstretched);
      font.setPointSizeF(9.75);
      break;
    case FontFace::msSansSerif:
      narrow("MS Sans Serif");
      font.setPointSizeF(8.25);
      break;
  }
  font.setWeight(QFont::Normal);
  return font;
}

// How far below a label's top its text must start for the baseline to lie where the form puts it:
// the form hangs a label's text from the face's Windows ascent (usWinAscent), which is also the
// ascent Qt gives a face unless the face's OS/2 table asks for its typographic line metrics.
// Liberation Sans Narrow asks for them from Debian 13 on, and its typographic ascent is shorter:
// the text then rose three rows, and the top of the dot on the i, as FreeType 2.14 draws it, fell
// above the label and was cut off. A face with no OS/2 table keeps the ascent Qt gives it.
int GapAboveText(const QFont& font) {
  const QRawFont raw = QRawFont::fromFont(font);
  const QByteArray os2 = raw.fontTable("OS/2");
  constexpr qsizetype kWinAscent = 74;  // a big-endian uint16, in every version of the table
  if (os2.size() < kWinAscent + 2) return 0;
  const int winAscent = (static_cast<unsigned char>(os2[kWinAscent]) << 8) |
                        static_cast<unsigned char>(os2[kWinAscent + 1]);
  return qRound(winAscent * raw.pixelSize() / raw.unitsPerEm()) - QFontMetrics(font).ascent();
}

// A frame or a rule, drawn in its palette colour; it takes no input.
class Decoration : public QWidget {
 public:
  Decoration(const ControlRow& entry, QWidget* parent)
      : QWidget(parent),
        outline_(entry.kind == ControlKind::outlineRectangle),
        colour_(RoleOf(entry.colour)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (outline_) {
      setGeometry(PixelRect(entry.place));
    } else {
      const QPoint from(Pixels(entry.place.left), Pixels(entry.place.top));
      const QPoint to(Pixels(entry.place.left + entry.place.width),
                      Pixels(entry.place.top + entry.place.height));
      setGeometry(QRect(from, to + QPoint(entry.lineWidth - 1, entry.lineWidth - 1)));
    }
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor colour = palette().color(colour_);
    if (outline_) {
      // Filled as four one-pixel strips: a stroked outline stays one device pixel thin when the
      // window is scaled up, and no longer reaches its right and bottom edges.
      const QRegion frame = QRegion(rect()).subtracted(rect().adjusted(1, 1, -1, -1));
      for (const QRect& strip : frame) painter.fillRect(strip, colour);
    } else {
      painter.fillRect(rect(), colour);
    }
  }

 private:
  bool outline_;
  QPalette::ColorRole colour_;
};

// The photograph, unscaled from its top-left corner and clipped to the box. Only the part that
// shows is decoded, on a worker thread from the moment the strip is built: loading the JPEG
// reader and decoding then overlap building and showing the rest of the window, and the first
// paint collects the result.
class PictureStrip : public QFrame {
 public:
  PictureStrip(const ControlRow& entry, QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setGeometry(PixelRect(entry.place));
    decoding_ = std::async(std::launch::async, [shown = contentsRect().size()] {
      QImageReader reader(":/picture.jpg");
      reader.setClipRect(QRect(QPoint(0, 0), shown));
      return reader.read();
    });
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    if (decoding_.valid()) picture_ = decoding_.get();
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    painter.drawImage(contentsRect().topLeft(), picture_);
  }

 private:
  std::future<QImage> decoding_;
  QImage picture_;
};

// Return and the keypad's Enter press the focused button as Space does, down on the key's press
// and clicked on its release, as in other toolkits and in the button pattern screen-reader users
// learn. QPushButton reacts to Return only as a dialog's default button, and no button is one.
class CommandButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    AsSpace(event, [this](QKeyEvent* key) { QPushButton::keyPressEvent(key); });
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    AsSpace(event, [this](QKeyEvent* key) { QPushButton::keyReleaseEvent(key); });
  }

 private:
  // Hands Return or Enter on as Space, and any other key as it is.
  template <class Handle>
  static void AsSpace(QKeyEvent* event, Handle handle) {
    const bool isReturn = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                          (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!isReturn) return handle(event);
    QKeyEvent space(event->type(), Qt::Key_Space, Qt::NoModifier, " ", event->isAutoRepeat());
    handle(&space);
    event->setAccepted(space.isAccepted());
  }
};

// The two option buttons, drawn as before, inside one widget that a screen reader hears as their
// group.
class OptionsGroup : public QWidget {
 public:
  using QWidget::QWidget;
};

// A plain QWidget reads to a screen reader as a filler; the calculator's window is a window and
// the option buttons' parent their group. A QFrame reads as a frame, which Orca 43 takes for a
// window of its own that the focus left the calculator for; the photograph is a picture.
QAccessibleInterface* AccessibleControl(const QString&, QObject* object) {
  if (auto* window = dynamic_cast<frmMain*>(object))
    return new QAccessibleWidget(window, QAccessible::Window);
  if (auto* group = dynamic_cast<OptionsGroup*>(object))
    return new QAccessibleWidget(group, QAccessible::Grouping);
  if (auto* announcer = Announcer::AccessibleOf(object)) return announcer;
  if (auto* picture = dynamic_cast<PictureStrip*>(object))
    return new QAccessibleWidget(picture, QAccessible::Graphic);
  if (auto* box = qobject_cast<QLineEdit*>(object); box && box->parentWidget() == box->window())
    return new BoxAccessible(box);
  return nullptr;
}

// Said after Reset, which empties every box and the sex choice.
constexpr const char* kResetAnnouncement = "All boxes emptied, no sex selected";

bool TakesFocus(ControlKind kind) {
  return kind == ControlKind::textBox || kind == ControlKind::readOnlyTextBox ||
         kind == ControlKind::optionButton || kind == ControlKind::pushButton ||
         kind == ControlKind::pictureBox;
}

}  // namespace

frmMain::frmMain(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      conventions_(ConventionsOf(QLocale::system())) {
  InitialiseResources();
  QAccessible::installFactory(AccessibleControl);  // once: a factory already there is kept as is
  setObjectName("frmMain");
  setWindowTitle(kApplicationTitle);
  setFont(FontOf(FontFace::window));
  setBackgroundRole(RoleOf(SystemColour::inactiveBorder));
  setAutoFillBackground(true);
  setGeometry(PixelRect(kClientArea));
  // Equal least and greatest sizes: X11's window manager and the Wayland compositor then offer
  // no resizing.
  setFixedSize(size());

  // An empty QLineEdit lays its text out once in the application's font before it takes its
  // own. Lending the application the window's face while the controls are built spares loading
  // a face that nothing at start draws with; message boxes and tooltips keep the desktop's.
  const QFont desktopFont = QApplication::font();
  QApplication::setFont(font());
  for (const ControlRow& entry : Layout()) createControl(entry);
  QApplication::setFont(desktopFont);
  for (const auto& [label, box, unit] : BoxLabels()) {
    auto* text = findChild<QLabel*>(ToQString(label));
    auto* edit = findChild<QLineEdit*>(ToQString(box));
    text->setBuddy(edit);
    const auto index = std::ranges::find(boxes_, edit) - boxes_.begin();
    labels_[index] = text->text();
    edit->setAccessibleName(text->text());
    if (!unit.empty()) {
      units_[index] = " " + findChild<QLabel*>(ToQString(unit))->text();
      // Orca names a box by its label alone, and says its description after its role: a box's
      // unit describes it, the range's too, whose tooltip only repeats its label (and Orca
      // leaves out a description its label already says).
      edit->setAccessibleDescription(units_[index].trimmed());
    }
  }
  optionsGroup_->setAccessibleName(findChild<QLabel*>(ToQString(kOptionsLabel))->text());
  announcer_ = new Announcer(this);
  connectButtons();
  createTabOrder();
  boxes_[static_cast<int>(Box::txtWeight)]->setFocus();
}

void frmMain::createControl(const ControlRow& entry) {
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
      // A line edit reports its first caret position however it gets it: on a box's first focus
      // that report comes before the focus, and Orca 43 then moves to the box without naming it.
      // Reported now, the caret has not moved when the focus comes.
      edit->setCursorPosition(0);
      const auto named =
          std::ranges::find(kBoxNames, entry.name, &std::pair<std::string_view, Box>::first);
      // A box the surface has no name for is a mistake in the table: stop before writing past it.
      if (named == std::end(kBoxNames))
        qFatal("no box is named %s", qPrintable(ToQString(entry.name)));
      boxes_[static_cast<int>(named->second)] = edit;
      widget = edit;
      break;
    }
    case ControlKind::optionButton: {
      auto* option = new QRadioButton(text, optionsGroup());
      options_[entry.name == "Male" ? 0 : 1] = option;
      sexGroup_.addButton(option);
      widget = option;
      break;
    }
    case ControlKind::pushButton: {
      auto* button = new CommandButton(text, this);
      button->setAutoDefault(false);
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
    widget->setContentsMargins(0, GapAboveText(widget->font()), 0, 0);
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
    // Qt's own title bar on Wayland offers to maximise every window, whatever its flags and
    // fixed size; this window keeps its size and place.
    setWindowState(windowState() & ~Qt::WindowMaximized);
  }
}

void frmMain::connectButtons() {
  const auto onClick = [this](const char* name, auto action) {
    connect(findChild<QPushButton*>(name), &QPushButton::clicked, this, action);
  };
  onClick("Command1", [this] {
    written_ = {};
    DisplayBmi(*this, state_, conventions_);
    announcer_->Announce(writtenResults());
  });
  onClick("cmdWeight", [this] {
    written_ = {};
    DisplayWeightCategory(*this, state_, conventions_);
    announcer_->Announce(writtenResults());
  });
  onClick("Command2", [this] {
    Reset(*this);
    announcer_->Announce(kResetAnnouncement);
  });
  onClick("Command3", [this] { Exit(*this); });
}

// The results change where the focus is not, and a screen reader says nothing of them by itself:
// the boxes the action wrote, each with its label and unit, in the boxes' order. None where the
// action ended in a message.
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
  written_[static_cast<int>(box)] = true;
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
  box.exec();
}

void frmMain::EndProgram() {
  hide();
  QCoreApplication::exit(0);
}

}  // namespace bodymeasures
