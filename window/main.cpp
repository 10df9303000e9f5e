#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <thread>

#include "window/frm_main.h"

int main(int argc, char* argv[]) {
  // After loading the libraries, reading fontconfig's configuration and font cache is the largest
  // single cost of a Qt window's start. It runs on a worker thread while QApplication connects to
  // the display, and the window's first font finds it done.
  std::thread fontconfig([] { FcInit(); });
  QApplication::setApplicationName("bodymeasures");
  QApplication::setApplicationVersion(BODY_VERSION);
  // The desktop finds the entry, and through it the icon, by this name: the program loads neither.
  QApplication::setDesktopFileName(BODY_APPLICATION_ID);
  QApplication application(argc, argv);
  fontconfig.join();
  bodymeasures::frmMain window;
  window.show();
  return application.exec();
}
