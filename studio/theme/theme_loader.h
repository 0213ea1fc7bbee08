#pragma once
// A listed theme turned into what the chrome draws with: its "extends" chain followed to the
// root, the "tokens" of every theme in it merged (the nearest theme wins), references such as
// "{color.accent}" or "{color.accent} @ 40%" resolved, and every token no theme of the chain
// sets taken from the built-in theme, which every chain rests on.

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

#include "theme/engine/theme.h"
#include "theme/theme_list.h"

namespace tandra {

// A theme ready to draw with: colours, sizes (whole pixels) and texts by token name.
struct LoadedTheme {
    ThemeSummary header;
    QHash<QString, QColor> colours;
    QHash<QString, int> numbers;
    QHash<QString, QString> texts;
};

struct ChainLoadResult {
    bool ok = false;
    LoadedTheme theme;
    // Each problem once, in the order met; a failed load changes nothing for its caller.
    QStringList errors;
};

// Loads theme `id`: `paths` gives the file of each listed user theme by id, `builtIn` is the
// built-in theme (its header's id names it in a chain).
ChainLoadResult loadTheme(const QString& id, const QHash<QString, QString>& paths,
                          const LoadedTheme& builtIn);

}  // namespace tandra
