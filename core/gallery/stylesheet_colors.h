#pragma once
// The colours a plug-in's stylesheet writes out instead of taking them from the theme's colour
// variables: hexadecimal colours, colour functions and CSS colour names, found line by line in
// what follows each line's first colon, with block comments and url(...) references left out.

#include <string>
#include <string_view>
#include <vector>

namespace tandra {

// "<path>:<line>: <colour in lower case>" for every colour found, line by line; on one line the
// hexadecimal colours, then the colour functions, then the colour names.
std::vector<std::string> scan_stylesheet_colors(std::string_view path, std::string_view text);

}  // namespace tandra
