#include "library/gallery_window/gallery_services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <mutex>

#include "core/core_jobs.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "library/developer/developer_opening.h"
#include "library/gallery_window/gallery_theme_preview.h"
#include "library/plugin_updates.h"
#include "theme/core_theme_bundles.h"
#include "theme/studio/theme_preview.h"
#include "sources/packages/import_sheet.h"
#include "sources/plugins/plugin_values.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

QByteArray compact(const QJsonObject& request) {
    return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

}  // namespace

std::function<void()> pollEvery250ms(QObject* context, std::function<void()> tick) {
    auto* timer = new QTimer(context);
    timer->setInterval(250);
    QObject::connect(timer, &QTimer::timeout, context, std::move(tick));
    timer->start();
    QPointer<QTimer> guarded(timer);
    return [guarded] {
        if (guarded) {
            guarded->stop();
            guarded->deleteLater();
        }
    };
}

QJsonObject galleryRequest(const QJsonObject& request) {
    return parseObject(takeCoreString(core_gallery_request(compact(request).constData())));
}

void configureGallery(const GalleryServices::Request& request) {
    // call_once holds a second caller until the first configuration was sent.
    static std::once_flag configured;
    std::call_once(configured, [&request] {
        const QString dir =
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/gallery");
        QDir().mkpath(dir);
        if (request) {
            request(QJsonObject{{"op", "configure"},
                                {"cache_dir", dir},
                                {"version", QCoreApplication::applicationVersion()}});
        }
    });
}

QJsonObject cachedIndex(const GalleryServices::Request& request) {
    configureGallery(request);
    return request(QJsonObject{{"op", "cached"}}).value("index").toObject();
}

QJsonObject freshIndex(const GalleryServices::Request& request) {
    configureGallery(request);
    const QJsonValue fresh = request(QJsonObject{{"op", "refresh"}}).value("index");
    if (fresh.isObject()) {
        return fresh.toObject();
    }
    return request(QJsonObject{{"op", "cached"}}).value("index").toObject();
}

GalleryServices studioGalleryServices(CoreClient& core,
                                      std::function<QJsonObject(const QString&, const QJsonObject&)> importFile,
                                      std::function<void(const QString&, int)> toast) {
    GalleryServices services;
    services.galleryRequest = &galleryRequest;
    services.pluginRequest = &pluginRequest;
    services.offThread = [](QObject* guard, std::function<QJsonObject()> job,
                            std::function<void(const QJsonObject&)> done) {
        tandra::offThread(guard, nullptr, std::move(job), std::move(done));
    };
    services.openImportSheet = [&core](QWidget* parent, const QString& path,
                                       std::function<void(const QJsonObject&)> accepted) {
        auto* sheet = new ImportSheet(core, path, parent);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(sheet, &QDialog::accepted, parent, [sheet, accepted = std::move(accepted)] {
            accepted(QJsonObject{{"info", sheet->info()},
                                 {"media_dir", sheet->mediaDir()},
                                 {"can_apply", sheet->canApply()}});
        });
        sheet->open();
    };
    services.importFile = importFile ? std::move(importFile)
                                     : [](const QString&, const QJsonObject&) {
                                           return QJsonObject{
                                               {"error", QCoreApplication::translate(
                                                             "tandra::GalleryDialog",
                                                             "Installing packages isn't available yet.")}};
                                       };
    services.themeFiles = [] {
        QHash<QString, QString> files;
        for (const ThemeSummary& theme : ThemeManager::instance().themes()) {
            if (!files.contains(theme.id)) {
                files.insert(theme.id, theme.path);
            }
        }
        return files;
    };
    services.themeInUse = [] { return ThemeManager::instance().currentId(); };
    services.userThemesDir = [] { return ThemeManager::userThemesDir(); };
    services.applyTheme = [](const QString& id) { ThemeManager::instance().apply(id); };
    services.rescanThemes = [] { ThemeManager::instance().rescan(); };
    services.loadTheme = [](const QString& id, const QByteArray& json) { return ThemeManager::instance().load(id, json); };
    services.readThemeBundle = &readThemeBundleReply;
    // Theme Studio's own preview, the studio's controls styled with the theme; the painted
    // sketch where a theme can't style them.
    services.renderThemePreview = [](const Theme& theme, QSize size) {
        const QImage rendered = renderThemePreview(theme, size);
        return rendered.isNull() ? paintThemePreview(theme, size) : rendered;
    };
    services.ask = [](QWidget* parent, const QString& title, const QString& text) {
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    services.inform = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
    };
    services.warn = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
    };
    services.toast = std::move(toast);
    services.showDeveloper = [](QWidget* parent, const QString& path) { showDeveloper(parent, path); };
    services.openUrl = [](const QString& url) { QDesktopServices::openUrl(QUrl(url)); };
    services.liveActivity = &pluginupdates::busyReason;
    services.poll = &pollEvery250ms;
    return services;
}

}  // namespace tandra
