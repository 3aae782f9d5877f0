#include "app/startup.h"

#include <QApplication>
#include <QPointer>

#include "app/frm_main.h"
#include "app/frm_splash.h"

namespace xylo::app {
namespace {

QPointer<frmMain> theMainWindow;
QPointer<frmSplash> theSplash;

}  // namespace

void Main() {
  auto* splash = new frmSplash();
  theSplash = splash;
  splash->show();
  QApplication::processEvents();  // let it paint
  theMainWindow = new frmMain();
}

void showMainWindow() {
  if (theSplash && theSplash->tag.isEmpty()) theSplash->hide();
  if (theMainWindow) theMainWindow->show();
}

frmMain* mainWindow() {
  return theMainWindow.data();
}
frmSplash* splashBox() {
  return theSplash.data();
}

}  // namespace xylo::app
