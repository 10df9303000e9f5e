#include <QApplication>

#include "window/frm_main.h"

int main(int argc, char* argv[]) {
  QApplication::setApplicationName("bodymeasures");
  QApplication::setApplicationVersion(BODY_VERSION);
  // The desktop finds the entry, and through it the icon, by this name: the program loads neither.
  QApplication::setDesktopFileName(BODY_APPLICATION_ID);
  QApplication application(argc, argv);
  bodymeasures::frmMain window;
  window.show();
  return application.exec();
}
