#pragma once
// The check of a theme bundle before it goes to the gallery: at most 20 MB, readable by the core,
// based on nothing or on a built-in theme (people installing it have no other), and its design
// report, with the bundle's SHA-256 so the service can tell it is the file that was checked.

#include <QJsonObject>
#include <QList>
#include <QString>

#include "theme/engine/theme_list.h"
#include "theme/engine/theme_loader.h"

namespace tandra::developer {

// The largest theme bundle the gallery takes, in bytes.
inline constexpr qint64 themeBundleLimit = 20 * 1024 * 1024;

// {"ok": false, "error"} or the design report with "sha256"; against the theme manager's themes.
QJsonObject checkThemeFile(const QString& path);
// The same against `themes` (the available ones) and `loader` (which builds the bundle's theme).
QJsonObject checkThemeFile(const QString& path, const QList<ThemeSummary>& themes, ThemeLoader loader);

}  // namespace tandra::developer
