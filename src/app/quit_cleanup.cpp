/*
 * A normal quit cleans up through aboutToQuit; an end by signal bypasses that, so handlers are
 * installed separately.
 */
#include "app/quit_cleanup.h"

#include <QCoreApplication>

#include "io/temporary_files.h"

namespace xylo::app {

void removeTemporaryFilesOnQuit(QCoreApplication& app) {
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [] { removeTemporaryFiles(); });
  removeTemporaryFilesOnSignals();
}

}  // namespace xylo::app
