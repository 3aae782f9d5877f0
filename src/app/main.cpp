#include <QApplication>
#include <cstdio>

#include "app/quit_cleanup.h"
#include "app/startup.h"

int main(int argc, char** argv) {
  using xylo::app::CommandLine;
  // --help and --version answer before Qt looks for a display, so they work in any terminal.
  QStringList raw;
  for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
  const CommandLine early = xylo::app::parseCommandLine(raw);
  if (early.action == CommandLine::Action::Help) {
    std::fputs(xylo::app::commandLineHelp().toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (early.action == CommandLine::Action::Version) {
    std::printf("%s\n", xylo::app::versionLine().toLocal8Bit().constData());
    return 0;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Xylotrace"));
  QApplication::setOrganizationName(QStringLiteral("Xylotrace"));
  xylo::app::removeTemporaryFilesOnQuit(app);
  // What is left once Qt has taken its own options.
  const CommandLine line = xylo::app::parseCommandLine(QApplication::arguments().mid(1));
  if (line.action == CommandLine::Action::Error) {
    std::fprintf(stderr, "xylotrace: %s\nTry 'xylotrace --help' for more information.\n",
                 line.error.toLocal8Bit().constData());
    return 1;
  }
  xylo::app::Main(line.file);
  return QApplication::exec();
}
