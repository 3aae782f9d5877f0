#pragma once
// File > Export Chart...: the format (PNG at 1x, 2x or 4x, SVG, PDF), the size in millimetres,
// the PNG's resolution and the title line, then the file to write.

#include <QDialog>
#include <optional>

#include "app/figure/figure_export.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSpinBox;

namespace xylo::app {

struct ExportChartChoice {
  QString path;
  FigureSize size;
  QString title;
};

class ExportChartForm : public QDialog {
  Q_OBJECT
public:
  ExportChartForm(QWidget* parent, const QString& title);

  QComboBox* formatBox = nullptr;  // "PNG 1x", "PNG 2x", "PNG 4x", "SVG", "PDF"
  QDoubleSpinBox* widthBox = nullptr;
  QDoubleSpinBox* heightBox = nullptr;
  QSpinBox* dpiBox = nullptr;
  QLineEdit* titleBox = nullptr;

  FigureSize size() const;
  QString suffix() const;  // "png", "svg" or "pdf"

  // The dialog, then the save-file dialog; nothing when either is cancelled.
  static std::optional<ExportChartChoice> ask(QWidget* parent, const QString& title, const QString& dataFile);
};

}  // namespace xylo::app
