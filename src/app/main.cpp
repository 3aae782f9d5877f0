#include <QApplication>

#include "app/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Xylotrace"));
  QApplication::setOrganizationName(QStringLiteral("Xylotrace"));
  xylo::app::Main();
  return QApplication::exec();
}
