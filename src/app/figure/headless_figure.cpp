#include "app/figure/headless_figure.h"

#include <QGuiApplication>
#include <cstdio>
#include <memory>

#include "app/figure/figure_export.h"

namespace xylo::app {

std::string writeFigureFile(const DrawList& list, double widthMm, double heightMm, double dpi,
                            const std::string& path) {
  std::unique_ptr<QGuiApplication> own;
  if (!QGuiApplication::instance()) {
    // Qt's notes about the session (no runtime folder and the like) are no concern of a figure.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(text));
    });
    // Never a display: the figure is painted into files only.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "xylotrace-batch";
    static char* argv[] = {name, nullptr};
    own = std::make_unique<QGuiApplication>(argc, argv);
  }
  const QString file = QString::fromStdString(path);
  const std::optional<FigureFormat> format = figureFormatOf(file);
  if (!format) return "a figure is written as .png, .svg or .pdf";
  FigureSize size;
  size.widthMm = widthMm;
  size.heightMm = heightMm;
  size.dpi = dpi;
  return writeFigure(list, size, *format, file).toStdString();
}

}  // namespace xylo::app
