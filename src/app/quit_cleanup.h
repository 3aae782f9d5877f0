#pragma once
// What the program tidies when it ends: the temporary files of saves that did not finish.

class QCoreApplication;

namespace xylo::app {

// Removes the temporary files of unfinished saves when `app` quits (a save still writing then
// fails, and its target keeps its old contents) and when the program is ended by SIGTERM, SIGINT
// or SIGHUP.
void removeTemporaryFilesOnQuit(QCoreApplication& app);

}  // namespace xylo::app
