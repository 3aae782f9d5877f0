#pragma once
// The import dialog: what the importer found in a logger file (format, delimiter, decimal mark,
// header and unit lines, timestamps, interval, gaps, duplicates), the first rows as they will be
// read with their labels and units, and the choices that change the reading (missing-value
// markers, decimal comma, timestamp column, day or month first, gap filling, clock shift; whether
// the labels take the units). A change reads the file again on a worker thread; OK hands over the
// table as last read.

#include <QDialog>
#include <QString>
#include <string>
#include <string_view>

#include "core/seams.h"
#include "io/importer.h"
#include "models/import_dialog.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTimer;

namespace xylo::app {

class ImportForm : public QDialog {
  Q_OBJECT
public:
  // `first` is the import with `options` already run; `joining` keeps gap filling off (a second
  // file joined on time).
  ImportForm(QWidget* parent, const QString& title, std::string_view bytes, const ImportOptions& options,
             ImportResult first, Progress& progress, bool joining);

  // After OK: the table as last read and the options it was read with.
  ImportedTable takeTable();
  const ImportOptions& options() const { return options_; }
  // "Write units into the labels line" as checked.
  bool unitsIntoLabels() const;

  // Controls (public for the tests).
  QLabel* fileFacts = nullptr;  // the facts, one per line
  QTableWidget* preview = nullptr;
  QLineEdit* markersBox = nullptr;
  QCheckBox* decimalCommaBox = nullptr;
  QComboBox* timestampBox = nullptr;
  QComboBox* dateOrderBox = nullptr;
  QCheckBox* fillGapsBox = nullptr;
  QCheckBox* unitsInLabelsBox = nullptr;  // kept in the settings store when OK is pressed
  QRadioButton* noShiftButton = nullptr;
  QRadioButton* minutesShiftButton = nullptr;
  QRadioButton* solarShiftButton = nullptr;
  QLineEdit* minutesBox = nullptr;
  QLineEdit* longitudeBox = nullptr;
  QLineEdit* utcOffsetBox = nullptr;
  QLabel* messageLabel = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

  // Reads the file again with the choices in the controls now (a change does it after a pause).
  void readAgain();

  void accept() override;

private:
  ImportChoices choicesInControls() const;
  void showResult();
  void showChoices(const ImportChoices& choices);
  void changed();

  std::string_view bytes_;  // the caller keeps them while the dialog exists
  ImportOptions base_;      // what the dialog does not show (blank number, threads)
  ImportOptions options_;   // of the table shown
  ImportResult result_;
  Progress& progress_;
  bool joining_;
  bool reading_ = false;
  bool pending_ = false;
  bool showing_ = false;  // the controls are being set by code
  std::string choiceError_;
  QTimer* pause_ = nullptr;
};

}  // namespace xylo::app
