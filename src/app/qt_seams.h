#pragma once
// Qt implementations of the core's seams: message boxes and beep, the settings store, the
// user's number format.

#include <QString>
#include <memory>

#include "core/numbers.h"
#include "core/seams.h"

class QSettings;
class QWidget;

namespace xylo::app {

// Message boxes parented to `parent` (may be null), and the system beep.
class QtMessages : public Messages {
public:
  explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
  void setParent(QWidget* parent) { parent_ = parent; }
  Answer ask(const std::string& text, const std::string& title, Buttons buttons, Icon icon) override;
  void beep() override;

private:
  QWidget* parent_;
};

// QSettings, organisation and application "Xylotrace", group "Settings".
class QtSettings : public Settings {
public:
  std::optional<std::string> read(const std::string& key) const override;
  void save(const std::string& key, const std::string& value) override;
};

// The per-user store itself (organisation and application "Xylotrace"), no group begun; the
// tests clear and read it through this too.
std::unique_ptr<QSettings> openSettingsStore();

// The settings store shared by every window and dialog.
Settings& settingsStore();

// The system locale's decimal point, grouping and negative sign.
NumberLocale systemNumberLocale();

inline QString qs(const std::string& s) {
  return QString::fromStdString(s);
}
inline std::string ss(const QString& s) {
  return s.toStdString();
}

}  // namespace xylo::app
