#pragma once
// The two themes that ship inside the program, "studio-dark" and "studio-light" (based on it),
// as plain theme files in the resources.

#include <QList>

#include "theme/engine/theme_list.h"

namespace tandra {

// Their headers, marked built in, their paths in the resources.
QList<ThemeSummary> builtInThemes();

}  // namespace tandra
