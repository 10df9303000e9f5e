// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

// When no platform opens, Qt explains its failure in several lines that end in advice to
// reinstall and an abort. The user gets one line instead, and status 1; when the window system
// opens, the held messages go out as they came.
#include "window/no_window.h"

#include <unistd.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMessageLogContext>
#include <QStringList>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
  NoWindow(
      NoWindowReason(held, {heldDisplayOption, Variable("DISPLAY"), Variable("WAYLAND_DISPLAY")}));
}

const char* OrNull(const QByteArray& text) { return text.isNull() ? nullptr : text.data(); }

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  std::lock_guard lock(heldMutex);
  held.push_back({type, context.category, text, context.file, context.function, context.line});
  if (type == QtFatalMsg) NoWindowSystem();
}

// Qt's name for a platform or plugin, which it matches whatever the case, without the options
// after a colon.
QString BareName(const QString& entry) { return entry.section(':', 0, 0).trimmed().toLower(); }

// The window systems the program is made for; the others draw on a console or a framebuffer, or
// serve the window over the network (vnc).
bool MadeFor(const QString& platform) {
  return platform == "xcb" || platform.startsWith("wayland") || platform == "offscreen";
}

// Watches Qt's X events for the window's DestroyNotify: Qt itself lets it pass, and would wait on
// with no window.
class DestroyWatch final : public QAbstractNativeEventFilter {
 public:
  explicit DestroyWatch(quint32 window) : window_(window) {}

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType == "xcb_generic_event_t" && TellsWindowDestroyed(message, window_)) {
      QCoreApplication::exit(0);
    }
    return false;
  }

 private:
  quint32 window_;
};

}  // namespace

QString WindowSystemRefusal(const WindowSystemAsked& asked) {
  // Qt tries each platform of a list separated by semicolons; the option wins over the variable.
  const QString platforms = asked.platformOption.isEmpty() ? asked.platform : asked.platformOption;
  for (const QString& entry : platforms.split(';', Qt::SkipEmptyParts)) {
    const QString name = BareName(entry);
    if (!name.isEmpty() && !MadeFor(name)) {
      return "it runs on X11 (xcb) or Wayland, not on Qt's \"" + entry.section(':', 0, 0) +
             "\" platform";
    }
  }
  // Input plugins read raw devices for the console platforms, and tuiotouch listens on the
  // network: the window systems above bring their own input.
  QStringList plugins = asked.pluginOptions;
  plugins += asked.plugins.split(',', Qt::SkipEmptyParts);
  for (const QString& entry : plugins) {
    if (!BareName(entry).isEmpty()) {
      return "it takes its input from the window system, not from Qt's \"" +
             entry.section(':', 0, 0) + "\" plugin";
    }
  }
  if (!asked.scaleFactor.isEmpty()) {
    bool isNumber = false;
    // Qt reads the factor so, and passes over what it cannot read.
    const double factor = asked.scaleFactor.toDouble(&isNumber);
    if (isNumber && !(std::isfinite(factor) && factor > 0)) {
      return "QT_SCALE_FACTOR=" + asked.scaleFactor + " is no scale: it takes a number above 0";
    }
  }
  return {};
}

QString ScaleRefusal(QSize window, QSize screen, double scale, const QStringList& scaleVariables) {
  if (!(scale > 1) || window.width() <= screen.width() || window.height() <= screen.height()) {
    return {};
  }
  const QString cause = scaleVariables.isEmpty()
                            ? "the desktop's scale of " + QString::number(scale)
                            : scaleVariables.join(" and ");
  const double width = std::round(window.width() * scale),
               height = std::round(window.height() * scale);
  const QString size =
      width < 1e6 && height < 1e6
          ? QString::number(width, 'f', 0) + "x" + QString::number(height, 'f', 0) + " pixels, "
          : QString();
  return cause + (scaleVariables.size() > 1 ? " make" : " makes") + " its window " + size +
         "larger than the screen";
}

QString DepthRefusal(int depth) {
  constexpr int kLeastDepth = 15;
  if (depth >= kLeastDepth) return {};
  return "the screen's depth is " + QString::number(depth) + " bits, and Qt draws on " +
         QString::number(kLeastDepth) + " bits or more";
}

void NoWindow(const QString& reason) {
  std::fprintf(stderr, "bodymeasures: cannot open a window: %s\n", qPrintable(reason));
  std::fflush(stderr);
  // Half-built Qt state is not safe to tear down, and there is nothing to save.
  _exit(1);
}

// The X protocol's DestroyNotify, 32 bytes: its code (17, the top bit set when sent by a client)
// first, the window destroyed at byte 8.
bool TellsWindowDestroyed(const void* xcbEvent, quint32 window) {
  constexpr std::uint8_t kDestroyNotify = 17;
  const auto* bytes = static_cast<const unsigned char*>(xcbEvent);
  if ((bytes[0] & 0x7f) != kDestroyNotify) return false;
  std::uint32_t destroyed = 0;
  std::memcpy(&destroyed, bytes + 8, sizeof destroyed);
  return destroyed == window;
}

void EndWhenWindowDestroyed(quint32 window) {
  // Lives as long as the application that holds it.
  static DestroyWatch watch(window);
  QCoreApplication::instance()->installNativeEventFilter(&watch);
}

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
