// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Before a box pastes, the owner is asked for the list of its targets, Qt's own first question, on
// an X connection of the program's own and with a deadline of its own, while the window goes on
// answering. An owner that answers has Qt's own paste go ahead, which then reads the text whole as
// before (maxLength, validator and undo as ever); one that does not answer in time has the paste
// given up, nothing pasted. Qt's Wayland clipboard gives up by itself, after 1 s a read.
#include "window/paste_guard.h"

#include <xcb/xcb.h>

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

// libX11's, for the name of the display Qt opened (its -display option or DISPLAY); declared here
// rather than through Xlib.h, whose macros (KeyPress, None) break Qt's names.
extern "C" char* XDisplayString(Display* display);

namespace bodymeasures {
namespace {

using namespace std::chrono_literals;

// An owner that answers at all does so in milliseconds; Qt's paste asks three times after this.
constexpr auto kOwnerDeadline = 750ms;

// The owner's answer, or its silence past the deadline, for one paste at a time: a paste asked for
// while another waits takes its place.
class OwnerProbe : public QObject {
 public:
  // Opened at the first paste, and closed with the application; null where there is no X display
  // to ask.
  static OwnerProbe* Instance() {
    static QPointer<OwnerProbe> probe = Open();
    return probe;
  }

  ~OwnerProbe() override { xcb_disconnect(connection_); }

  // Calls `answered` once, while `context` lives: true when the selection has no owner (Qt then
  // asks no one) or its owner answered in time, false when it did not.
  void Ask(QClipboard::Mode mode, QObject* context, std::function<void(bool)> answered) {
    const xcb_atom_t selection =
        mode == QClipboard::Selection ? xcb_atom_t{XCB_ATOM_PRIMARY} : clipboard_;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection),
                                      nullptr),
        &std::free);
    takeEvents();
    if (!owner || owner->owner == XCB_NONE) return answered(true);
    pending_ = {selection, context, std::move(answered)};
    xcb_convert_selection(connection_, window_, selection, targets_, property_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
    deadline_.start(kOwnerDeadline);
  }

 private:
  struct Pending {
    xcb_atom_t selection = XCB_NONE;
    QPointer<QObject> context;
    std::function<void(bool)> answered;
  };

  static OwnerProbe* Open() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display()) return nullptr;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(XDisplayString(x11->display()), &screen);
    if (xcb_connection_has_error(connection)) {
      xcb_disconnect(connection);
      return nullptr;
    }
    return new OwnerProbe(connection, screen);
  }

  OwnerProbe(xcb_connection_t* connection, int screen)
      : QObject(qGuiApp),
        connection_(connection),
        readable_(xcb_get_file_descriptor(connection), QSocketNotifier::Read) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen && screens.rem > 1; ++i) xcb_screen_next(&screens);
    window_ = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, screens.data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    clipboard_ = atom("CLIPBOARD");
    targets_ = atom("TARGETS");
    property_ = atom("BODYMEASURES_TARGETS");
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { finish(false); });
    connect(&readable_, &QSocketNotifier::activated, this, [this] {
      takeEvents();
      // The connection is gone, with the display (Qt then ends the program) or cut by another
      // client: nothing more comes on it, and its socket would wake the loop again and again.
      if (xcb_connection_has_error(connection_)) readable_.setEnabled(false);
    });
  }

  xcb_atom_t atom(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, strlen(name), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : XCB_NONE;
  }

  // Waiting for a reply reads the events that came before it too: each wait is followed by this.
  void takeEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY) {
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (notify->requestor == window_ && notify->selection == pending_.selection) {
          if (notify->property != XCB_NONE) xcb_delete_property(connection_, window_, property_);
          finish(true);
        }
      }
      std::free(event);
    }
  }

  void finish(bool answered) {
    deadline_.stop();
    Pending done = std::move(pending_);
    pending_ = {};
    if (done.context && done.answered) done.answered(answered);
  }

  xcb_connection_t* connection_;
  QSocketNotifier readable_;
  QTimer deadline_;
  xcb_window_t window_ = XCB_NONE;
  xcb_atom_t clipboard_ = XCB_NONE, targets_ = XCB_NONE, property_ = XCB_NONE;
  Pending pending_;
};

// Each box's paste, started by the event that asks for it and carried out by the same event sent
// again once the owner has answered.
class PasteGuard : public QObject {
 public:
  explicit PasteGuard(QLineEdit* box) : QObject(box), box_(box) { box->installEventFilter(this); }

  bool eventFilter(QObject*, QEvent* event) override {
    if (resending_ || box_->isReadOnly() || !AsksTheOwner(*event)) return false;
    OwnerProbe* probe = OwnerProbe::Instance();
    // Where the program has no connection of its own, Qt's own paste goes ahead as ever.
    if (!probe) return false;
    if (event->type() == QEvent::ContextMenu) {
      const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
      probe->Ask(QClipboard::Clipboard, this,
                 [this, at](bool answered) { showMenu(at, answered); });
    } else {
      resendWhenAnswered(
          *probe, PastesSelection(*event) ? QClipboard::Selection : QClipboard::Clipboard, *event);
    }
    return true;
  }

 private:
  // The events by which a box pastes, or shows the menu with its Paste.
  static bool AsksTheOwner(const QEvent& event) {
    switch (event.type()) {
      case QEvent::KeyPress:
        return static_cast<const QKeyEvent&>(event).matches(QKeySequence::Paste);
      case QEvent::MouseButtonRelease:
        return static_cast<const QMouseEvent&>(event).button() == Qt::MiddleButton;
      case QEvent::ContextMenu:
        return true;
      default:
        return false;
    }
  }

  // Qt's line edit pastes the selection for the middle button, and for this one of the Paste keys
  // on X11; the clipboard for the others.
  static bool PastesSelection(const QEvent& event) {
    if (event.type() != QEvent::KeyPress) return true;
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.key() == Qt::Key_Insert &&
           key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
  }

  void resendWhenAnswered(OwnerProbe& probe, QClipboard::Mode mode, const QEvent& event) {
    std::shared_ptr<QEvent> copy(event.clone());
    probe.Ask(mode, this, [this, copy](bool answered) {
      if (!answered) return;
      resending_ = true;
      QCoreApplication::sendEvent(box_, copy.get());
      resending_ = false;
    });
  }

  // As Qt's own context menu event shows it, its Paste asking the owner first as the keys do.
  void showMenu(QPoint at, bool answered) {
    QMenu* menu = answered ? box_->createStandardContextMenu() : MenuWithoutClipboard(box_);
    for (QAction* action : menu->actions()) {
      if (!action->text().startsWith(QLineEdit::tr("&Paste"))) continue;
      disconnect(action, &QAction::triggered, box_, nullptr);
      connect(action, &QAction::triggered, this, [this] {
        if (OwnerProbe* probe = OwnerProbe::Instance()) {
          probe->Ask(QClipboard::Clipboard, this, [this](bool answered) {
            if (answered) box_->paste();
          });
        }
      });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(at);
  }

  QLineEdit* box_;
  bool resending_ = false;
};

// Qt gives a menu entry its shortcut after a tab, and its icon where the desktop's theme has one.
QAction* AddEntry(QMenu* menu, const char* text, std::optional<QKeySequence::StandardKey> key,
                  const char* icon, bool enabled) {
  QString entry = QLineEdit::tr(text);
  if (key && !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)) {
    entry += '\t' + QKeySequence(*key).toString(QKeySequence::NativeText);
  }
  QAction* action = menu->addAction(entry);
  action->setEnabled(enabled);
  if (const QIcon themed = QIcon::fromTheme(icon); !themed.isNull()) action->setIcon(themed);
  return action;
}

}  // namespace

void GuardPaste(QLineEdit* box) {
  if (QGuiApplication::platformName() == "xcb") new PasteGuard(box);
}

// Qt's own menu of a line edit, entry for entry; its Unicode control characters, offered only where
// the desktop uses right-to-left extensions, are left out.
QMenu* MenuWithoutClipboard(QLineEdit* box) {
  auto* menu = new QMenu(box);
  menu->setObjectName("qt_edit_menu");
  const bool selected = box->hasSelectedText() && box->echoMode() == QLineEdit::Normal;
  QObject::connect(AddEntry(menu, "&Undo", QKeySequence::Undo, "edit-undo", box->isUndoAvailable()),
                   &QAction::triggered, box, &QLineEdit::undo);
  QObject::connect(AddEntry(menu, "&Redo", QKeySequence::Redo, "edit-redo", box->isRedoAvailable()),
                   &QAction::triggered, box, &QLineEdit::redo);
  menu->addSeparator();
  QObject::connect(AddEntry(menu, "Cu&t", QKeySequence::Cut, "edit-cut", selected),
                   &QAction::triggered, box, &QLineEdit::cut);
  QObject::connect(AddEntry(menu, "&Copy", QKeySequence::Copy, "edit-copy", selected),
                   &QAction::triggered, box, &QLineEdit::copy);
  AddEntry(menu, "&Paste", QKeySequence::Paste, "edit-paste", false);
  QObject::connect(AddEntry(menu, "Delete", std::nullopt, "edit-delete", box->hasSelectedText()),
                   &QAction::triggered, box, [box] {
                     if (box->hasSelectedText()) box->del();
                   });
  menu->addSeparator();
  const bool allSelected = box->selectedText().size() == box->text().size();
  QObject::connect(AddEntry(menu, "Select All", QKeySequence::SelectAll, "edit-select-all",
                            !box->text().isEmpty() && !allSelected),
                   &QAction::triggered, box, &QLineEdit::selectAll);
  return menu;
}

}  // namespace bodymeasures
