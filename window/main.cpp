// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QScreen>
#include <cstdio>
#include <thread>

#include "window/fonts.h"
#include "window/frm_main.h"
#include "window/no_window.h"
#include "window/options.h"

namespace {

QString Variable(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// The variables by which the user scales Qt's windows, those that are set.
QStringList ScaleVariables() {
  QStringList set;
  for (const char* name : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI"}) {
    if (qEnvironmentVariableIsSet(name)) set << QString(name) + "=" + Variable(name);
  }
  return set;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Started from the desktop's menu it has no arguments, and its start is not made to wait.
  const bodymeasures::OptionsAnswer options =
      argc > 1 ? bodymeasures::HandleOptions(argc, argv) : bodymeasures::OptionsAnswer{};
  const QString refusal = bodymeasures::WindowSystemRefusal(
      {options.platform, options.plugins, Variable("QT_QPA_PLATFORM"),
       Variable("QT_QPA_GENERIC_PLUGINS"), Variable("QT_SCALE_FACTOR")});
  if (!refusal.isEmpty()) bodymeasures::NoWindow(refusal);
  // After loading the libraries, reading fontconfig's configuration and font cache is the largest
  // single cost of a Qt window's start. It runs on a worker thread while QApplication connects to
  // the display, and the window's first font finds it done.
  std::thread fontconfig([] { FcInit(); });
  // The desktop matches the window to its entry, and so to its icon, by these names: the class
  // the application name gives it on X11, the entry's own name on Wayland. The program loads
  // neither.
  QApplication::setApplicationName("bodymeasures");
  QApplication::setApplicationVersion(BODY_VERSION);
  QApplication::setDesktopFileName(BODY_APPLICATION_ID);
  bodymeasures::HoldQtMessages(options.display);
  QApplication application(argc, argv);
  fontconfig.join();
  bodymeasures::frmMain window;
  QObject::connect(&window, &bodymeasures::frmMain::endRequested, &application,
                   [] { QCoreApplication::exit(0); });
  // A window larger than the screen both ways at a scale the user chose would be drawn, at a scale
  // of 100, in gigabytes, or refused by the X server while the program waits for it. Qt's words on
  // the way there stay held: the one line says it all.
  const QString tooLarge =
      bodymeasures::ScaleRefusal(window.size(), window.screen()->geometry().size(),
                                 window.screen()->devicePixelRatio(), ScaleVariables());
  if (!tooLarge.isEmpty()) bodymeasures::NoWindow(tooLarge);
  const QString depthTooLow = bodymeasures::DepthRefusal(window.screen()->depth());
  if (!depthTooLow.isEmpty()) bodymeasures::NoWindow(depthTooLow);
  bodymeasures::ReleaseQtMessages();
  // The window opens all the same: its boxes and buttons still work, and their place is known.
  if (!bodymeasures::FontDrawsText()) {
    std::fputs(
        "bodymeasures: fontconfig finds no font, so the window's text shows as empty boxes\n",
        stderr);
  }
  window.show();
  bodymeasures::EndWhenWindowDestroyed(static_cast<quint32>(window.winId()));
  return application.exec();
}
