#include "theme/engine/built_in_themes.h"

static void initialiseThemeResources() {
    Q_INIT_RESOURCE(themes);
}

namespace tandra {

QList<ThemeSummary> builtInThemes() {
    initialiseThemeResources();
    QList<ThemeSummary> themes;
    for (const char* path : {":/themes/studio-dark.json", ":/themes/studio-light.json"}) {
        ThemeSummary header;
        QString error;
        if (readThemeHeader(QLatin1String(path), header, error)) {
            header.builtIn = true;
            themes.append(header);
        }
    }
    return themes;
}

}  // namespace tandra
