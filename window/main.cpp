// SPDX-FileCopyrightText: 2026 The body measures developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <thread>

#include "window/frm_main.h"
#include "window/no_window.h"
#include "window/options.h"

int main(int argc, char* argv[]) {
  // Started from the desktop's menu it has no arguments, and its start is not made to wait.
  const QString displayOption = argc > 1 ? bodymeasures::HandleOptions(argc, argv) : QString();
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
  bodymeasures::HoldQtMessages(displayOption);
  QApplication application(argc, argv);
  bodymeasures::ReleaseQtMessages();
  fontconfig.join();
  bodymeasures::frmMain window;
  window.show();
  return application.exec();
}
