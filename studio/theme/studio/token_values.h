#pragma once
// How Theme Studio reads and writes a colour token's reference to another token ("{color.accent}
// @ 22%"), and the caption that says where a token's value comes from.

#include <QString>

#include <functional>

#include "theme/engine/theme_document.h"
#include "theme/engine/theme_loader.h"

namespace tandra {

struct TokenReference {
    QString name;      // empty for a text that is no reference
    int percent = 100; // 0 to 100
};

// "{name}", "{name} @ 0.4" or "{name} @ 40%", white space allowed; never fails.
TokenReference parseReference(const QString& text);
// "{name}" at full strength, else "{name} @ <percent>%".
QString formatReference(const QString& name, int percent);

// Where `token` takes its value from in `loaded`, the document's own settings first ("Set here",
// "Follows the accent"), then what it follows, then the theme that gives it.
QString tokenProvenance(const QString& token, const ThemeDocument& document,
                        const ThemeLoadResult& loaded,
                        const std::function<QString(const QString& id)>& themeName);

}  // namespace tandra
