#include <QApplication>

#include "app/quit_cleanup.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Xylotrace"));
  QApplication::setOrganizationName(QStringLiteral("Xylotrace"));
  xylo::app::removeTemporaryFilesOnQuit(app);
  xylo::app::Main();
  return QApplication::exec();
}
