#pragma once
// The application style sheet is written once as a template with "{{token}}" where theme values
// belong and "{{radius.token@element}}" where a radius must fit a short element (at most half its
// height, or the style-sheet engine draws the corners square). Filling it with a resolved theme
// gives the sheet the whole front end is styled with.

#include <QString>

#include "theme/engine/theme.h"

namespace tandra {

// The filled sheet; on a bad placeholder a null text and one message in `error`.
QString fillStyleSheetTemplate(const Theme& theme, const QString& sheetTemplate, QString& error);
// The height of a named interface element as the theme's fonts and metrics make it; -1 when the
// name is not one of them.
int elementHeight(const Theme& theme, const QString& element);
// The line height of a font-size token; without a GUI application 1.15 times the size.
int lineHeight(const Theme& theme, const QString& sizeToken);
// The family as installed, else the toolkit's substitute for it, else the family as given.
QString resolveFontFamily(const QString& family);

}  // namespace tandra
