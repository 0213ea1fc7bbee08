#pragma once
// The themes a user can choose from: the built-in one and the theme files of the user's themes
// folder, each known by the header at the top of its file. Theme bundles (".tandratheme") are read
// only through the bundle reader the theme manager installs from the core; without one a bundle's
// header reads as an error.

#include <QList>
#include <QString>
#include <QStringList>

#include <QByteArray>

namespace tandra {

// One listed theme, as its file's header gives it.
struct ThemeSummary {
    QString id;
    QString name;
    QString author;
    QString appearance;
    QString extends;
    QString path;
    bool builtIn = false;
    bool followSystemAccent = false;
};

// The header of a theme file's text; false with one message in `error` when it is not one. The
// summary is filled as far as the text allows, also for a bad id.
bool parseThemeHeader(const QByteArray& bytes, const QString& label, ThemeSummary& header, QString& error);
// The text of a theme file on disk; false with one message in `error` when it can't be read,
// is empty or is a bundle.
bool readThemeText(const QString& path, QByteArray& bytes, QString& error);
// The bytes of a theme file; for a ".tandratheme" bundle those of the theme file inside it, read
// by the installed bundle reader. Empty with one message in `error` when it can't be read.
QByteArray readThemeFile(const QString& path, QString& error);
// The process-wide reader of theme bundles: the bundle's bytes in, the theme file's bytes out
// (empty with a message on failure). Until one is installed bundles can't be read.
using BundleReader = QByteArray (*)(const QByteArray& bundle, QString& error);
void setThemeBundleReader(BundleReader reader);
// The header of a file on disk, the path as label.
bool readThemeHeader(const QString& path, ThemeSummary& header, QString& error);

// The available themes in discovery order: `builtIns` first, then the folder's "*.json" files by
// name, then its sub-folders' "theme.json" by folder name (folders named ".…" skipped). The first
// theme of an id wins; every bad or clashing user file adds one message to `errors`.
QList<ThemeSummary> listThemes(const QList<ThemeSummary>& builtIns, const QString& userFolder,
                               QStringList& errors);

}  // namespace tandra
