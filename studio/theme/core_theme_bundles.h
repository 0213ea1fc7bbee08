#pragma once
// Theme bundles through the core's package code: the reader of a bundle's theme file and icon, the
// writer behind the theme editor's export, and the install of a bundle into a themes folder. The
// core is looked up in the process, so a core without these entries leaves bundles unreadable and
// exports refused, as before.

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>

#include <memory>

#include "theme/theme_bundles.h"

namespace tandra {

// True when the core of this process reads and writes theme bundles.
bool coreReadsThemeBundles();

// The core's reading of a bundle's bytes: {"ok": true, "id", "name", "theme_json", "notes",
// "icon_png"?} or {"error": text}; {"error": …} too when the core has no reader.
QJsonObject readThemeBundleReply(const QByteArray& bundle);
// The theme file inside a bundle; empty with the core's message in `error` when it can't be read.
QByteArray readThemeBundleFile(const QByteArray& bundle, QString& error);
// The icon a bundle carries; null when it has none or can't be read.
QImage readThemeBundleIcon(const QByteArray& bundle);

// Writes bundles with the core's "export_theme": the three files of `bundleFiles` go through a
// temporary folder that is gone when the call returns.
class CoreThemeBundleWriter final : public ThemeBundleWriter {
  public:
    bool writeBundle(const QString& path, const ThemeBundleContents& contents, QString& error) override;
};

// Fills the theme engine's bundle reader and the writer factory from the core when it has them;
// otherwise bundles stay unreadable and the writer says that it can't write them.
void installCoreThemeBundles();

// The core installs the bundle at `path` into `themesFolder` (a folder named after the theme's
// id): the core's answer, {"ok": true, "id", "name", "dir", "previous", "notes"} or {"error": text}.
QJsonObject installThemeBundle(const QString& path, const QString& themesFolder);

// A bundle dropped into the themes folder that the program has taken in: moved into the folder's
// ".dropped" under its own name (an older file of that name there replaced), so that the folder
// no longer holds it. False when it can't be moved; it then stays where it was.
bool keepDroppedBundle(const QString& path, const QString& themesFolder);

}  // namespace tandra
