#pragma once
// A font configuration of the tests' own: only the pinned DejaVu and Noto Color Emoji folders
// count as installed, so that boxes and line breaks do not depend on the machine's fonts.

#include <string>

#include "render/lettering/text_engine/text_engine.h"

namespace tandra::render::testing {

// The configuration file, written once per test program into a private folder.
const std::string& pinned_font_config();

// An engine over the pinned fonts and the default Inter font; `display_dir` names the folder of
// display fonts, none by default.
TextEngine pinned_engine(const std::string& display_dir = {});

}  // namespace tandra::render::testing
