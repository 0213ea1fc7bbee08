#pragma once
// A page's input line ("move", "down", "char", "text" ...) turned into the Qt events its view's
// inner widget takes, with the link's flag word read into Qt's buttons and modifiers.

#include <string_view>
#include <vector>

class QWidget;

namespace tandra::web_helper {

// Delivers the event the words after "input" describe to `target`; a word it doesn't know, or a
// button other than 0, 1 and 2, is dropped.
void deliver_input(QWidget* target, const std::vector<std::string_view>& words);

}  // namespace tandra::web_helper
