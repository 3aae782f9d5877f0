/*
 * Reads the numbered texts once from the embedded resource and swaps them in for the numbers that
 * widgets carry. A number given as text is parsed by captionNumber and then looked up like any
 * other. applyResourceCaptions sends captions, tags and tool tips through that path, and a failed
 * lookup leaves the widget untouched.
 */
#include "app/string_table.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "models/string_table_text.h"

// Q_INIT_RESOURCE may not stand inside a namespace; the resources live in a static library.
static void initResources() {
  Q_INIT_RESOURCE(resources);
}

namespace xylo::app {
namespace {

// Filled on the first call and kept until the program ends. If the resource cannot be opened the
// table stays empty with no second try, and captions keep their numbers.
const QHash<int, QString>& table() {
  static const QHash<int, QString> entries = [] {
    // Must come before the open: until the resource is registered, its path does not exist.
    initResources();
    QFile file(QStringLiteral(":/strings.txt"));
    if (!file.open(QIODevice::ReadOnly)) return QHash<int, QString>();
    QHash<int, QString> loaded;
    for (const auto& [number, text] : parseStringTable(file.readAll().toStdString())) {
      loaded.insert(number, QString::fromStdString(text));
    }
    return loaded;
  }();
  return entries;
}

// Replaces the text through `set` when `current` is the number of an entry.
template <typename Set>
void replaceNumber(const QString& current, Set set) {
  if (auto text = loadResString(current)) set(*text);
}

}  // namespace

std::optional<QString> loadResString(int number) {
  auto it = table().constFind(number);
  if (it == table().constEnd()) return std::nullopt;
  return *it;
}

std::optional<QString> loadResString(const QString& numberText) {
  const std::optional<int> number = captionNumber(numberText.trimmed().toStdString());
  if (!number) return std::nullopt;
  return loadResString(*number);
}

// A missing entry shows up as its own number, not as an empty caption.
QString resString(int number) {
  return loadResString(number).value_or(QString::number(number));
}

void applyResourceCaptions(QWidget* form) {
  if (!form) return;
  replaceNumber(form->property("tag").toString(), [&](const QString& t) { form->setWindowTitle(t); });
  for (QAction* action : form->findChildren<QAction*>()) {
    replaceNumber(action->text(), [&](const QString& t) { action->setText(t); });
    // Toolbar buttons carry their number in the tool tip.
    replaceNumber(action->toolTip(), [&](const QString& t) { action->setToolTip(t); });
  }
  for (QWidget* w : form->findChildren<QWidget*>()) {
    const QString tag = w->property("tag").toString();
    // Each kind of control has its own setter, hence the casts. A tag on another kind of widget is
    // ignored, but its tool tip is still handled below.
    if (auto* label = qobject_cast<QLabel*>(w)) {
      replaceNumber(tag, [&](const QString& t) { label->setText(t); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      replaceNumber(tag, [&](const QString& t) { button->setText(t); });
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      replaceNumber(tag, [&](const QString& t) { group->setTitle(t); });
    }
    replaceNumber(w->toolTip(), [&](const QString& t) { w->setToolTip(t); });
  }
}

}  // namespace xylo::app
