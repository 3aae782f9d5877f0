#pragma once
// Tools > Add VPD Column...: the air temperature (deg C) and relative humidity (%) columns that
// the new VPD column is computed from.

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace xylo::app {

class VpdForm : public QDialog {
  Q_OBJECT
public:
  // `labels` one per column; the choices start at `temperature` and `humidity` (0-based, -1: none).
  VpdForm(QWidget* parent, const QStringList& labels, int temperature, int humidity);

  int temperatureColumn() const;  // 0-based
  int humidityColumn() const;

  QComboBox* temperatureBox = nullptr;
  QComboBox* humidityBox = nullptr;
  QPushButton* okButton = nullptr;
};

}  // namespace xylo::app
