#pragma once
// Everything the gallery window asks of the rest of the studio, as one table of functions: the
// core's gallery and plug-in requests, the pool that runs the slow ones, the import of a
// downloaded package, the theme manager, the questions and warnings it shows, its toasts and the
// developer dialog. The studio fills it with the real ones; tests script the answers.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QSize>
#include <QObject>
#include <QString>

#include <functional>

#include "theme/engine/theme_loader.h"

class QWidget;

namespace tandra {

class CoreClient;
struct Theme;

struct GalleryServices {
    using Request = std::function<QJsonObject(const QJsonObject&)>;
    // The core's answer to one gallery request; {} when it answers nothing or not an object.
    Request galleryRequest;
    // The same through the plug-in manager.
    Request pluginRequest;
    // Runs `job` off the GUI thread; `done` gets its answer on the GUI thread while `guard` lives.
    std::function<void(QObject* guard, std::function<QJsonObject()> job,
                       std::function<void(const QJsonObject&)> done)>
        offThread;

    // Shows the package at `path` for the user to confirm; `accepted` gets the sheet's reading
    // ("info"), its media folder ("media_dir") and whether it may be applied ("can_apply").
    std::function<void(QWidget* parent, const QString& path,
                       std::function<void(const QJsonObject& sheet)> accepted)>
        openImportSheet;
    // Imports a confirmed package: {"ok": true, "id", "name", ...} or {"error": text}.
    std::function<QJsonObject(const QString& path, const QJsonObject& sheet)> importFile;

    // The theme manager: theme id → theme file (":/" for a built-in one), the theme in use, the
    // user themes folder, applying and reading the folder again.
    std::function<QHash<QString, QString>()> themeFiles;
    std::function<QString()> themeInUse;
    std::function<QString()> userThemesDir;
    std::function<void(const QString& id)> applyTheme;
    std::function<void()> rescanThemes;
    // The theme `id` built with `json` as its text (empty: from the studio's own list).
    std::function<ThemeLoadResult(const QString& id, const QByteArray& json)> loadTheme;
    // The core's reading of a theme bundle's bytes: {"ok": true, "theme_json", ...} or {"error"};
    // safe on any thread.
    std::function<QJsonObject(const QByteArray& bundle)> readThemeBundle;
    // A picture of the studio in `theme` at `size`; empty (or a null image) leaves a theme's card
    // on its cover.
    std::function<QImage(const Theme& theme, QSize size)> renderThemePreview;

    // Message boxes: a question answered Yes (true) or not, an information and a warning.
    std::function<bool(QWidget* parent, const QString& title, const QString& text)> ask;
    std::function<void(QWidget* parent, const QString& title, const QString& text)> inform;
    std::function<void(QWidget* parent, const QString& title, const QString& text)> warn;
    // A short note for that many milliseconds.
    std::function<void(const QString& text, int msec)> toast;
    // Opens the developer dialog over `parent` on a package file (empty: none).
    std::function<void(QWidget* parent, const QString& path)> showDeveloper;
    // Opens an address in the browser.
    std::function<void(const QString& url)> openUrl;
    // What keeps the studio on air ("live", "recording", "replay buffer"); empty when off air.
    std::function<QString()> liveActivity;
    // Calls `tick` every 250 ms while `context` lives, until the returned function stops it.
    std::function<std::function<void()>(QObject* context, std::function<void()> tick)> poll;
};

// The core's gallery entry as JSON objects (any thread); the plug-in manager's is the plug-in
// section's `pluginRequest`.
QJsonObject galleryRequest(const QJsonObject& request);

// The studio's own table over the core, the theme manager and the message boxes; the import
// goes through `core`'s import sheet and `importFile` (empty: the import isn't available yet).
GalleryServices studioGalleryServices(CoreClient& core,
                                      std::function<QJsonObject(const QString&, const QJsonObject&)> importFile,
                                      std::function<void(const QString&, int)> toast);

// A 250 ms QTimer child of `context`.
std::function<void()> pollEvery250ms(QObject* context, std::function<void()> tick);

// Configures the core's gallery client once per process (its cache in the user's cache folder);
// a second caller waits until the first configuration was sent.
void configureGallery(const GalleryServices::Request& request);
// The cached index, or {}.
QJsonObject cachedIndex(const GalleryServices::Request& request);
// A refreshed index, else the cached one, else {}; blocks for the whole refresh.
QJsonObject freshIndex(const GalleryServices::Request& request);

}  // namespace tandra
