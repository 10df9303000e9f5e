#include <QApplication>

#include "window/frm_main.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  bodymeasures::frmMain window;
  window.show();
  return application.exec();
}
