#pragma once
// The program's numbered texts (resources/strings.txt) and applyResourceCaptions, which puts them
// in place of the numbers that menus, labels and buttons carry as their design captions.

#include <QString>
#include <optional>

class QWidget;

namespace xylo::app {

// The text of entry `number`; empty when the table has no such entry.
std::optional<QString> loadResString(int number);
// As above, with the number given as text ("1004"); empty unless the text is a whole number
// of an entry.
std::optional<QString> loadResString(const QString& numberText);
// The text of an entry that must exist (the program's own captions).
QString resString(int number);

// Form caption from the form's "tag" property; menu items (actions) from their caption; toolbar
// buttons from their tool tip; labels and other controls from their "tag" property and their
// tool tip. Anything that is not the number of an entry keeps its design text.
void applyResourceCaptions(QWidget* form);

}  // namespace xylo::app
