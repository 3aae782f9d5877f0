/*
 * Questions and saved keys are logged in call order for tests to inspect, while answers and
 * settings come from what the test put in.
 */
#include "support/fakes.h"

namespace xylo::testing {

Answer FakeMessages::ask(const std::string& text, const std::string& title, Buttons buttons, Icon icon) {
  calls.push_back({text, title, buttons, icon});
  if (!answers.empty()) {
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  if (buttons == Buttons::YesNo) return Answer::No;
  return buttons == Buttons::YesNoCancel ? Answer::Yes : Answer::OK;
}

std::optional<std::string> MapSettings::read(const std::string& key) const {
  auto it = values.find(key);
  // A key never saved stays distinct from one saved as an empty text.
  if (it == values.end()) return std::nullopt;
  return it->second;
}

void MapSettings::save(const std::string& key, const std::string& value) {
  values[key] = value;
  // Saving a key twice lists it twice, though the map keeps only the last value.
  writes.push_back(key);
}

}  // namespace xylo::testing
