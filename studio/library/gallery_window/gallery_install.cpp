// Installing, updating and removing gallery items: the hardware check of a plug-in release that
// declares hardware, the download through the core, the import sheet and the import, the record
// of what a theme install put on disk, and the removal with a built-in theme to fall back on.

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include "library/gallery/gallery_finding.h"
#include "library/gallery/gallery_records.h"
#include "library/gallery_window/gallery_dialog.h"
#include "library/gallery_window/gallery_theme_files.h"
#include "library/gallery_window/runtime_offer.h"

namespace tandra {

void GalleryDialog::runPrimaryAction(const QString& id) {
    const gallery::PrimaryAction action = gallery::primaryAction(facts(), id);
    switch (action.kind) {
    case gallery::PrimaryAction::Kind::ApplyTheme:
        if (services_.applyTheme && !action.themeId.isEmpty()) {
            services_.applyTheme(action.themeId);
        }
        rebuild();
        return;
    case gallery::PrimaryAction::Kind::Install:
        install(id);
        return;
    case gallery::PrimaryAction::Kind::Remove:
        uninstall(id);
        return;
    case gallery::PrimaryAction::Kind::Nothing:
        return;
    }
}

void GalleryDialog::install(const QString& id) {
    const QJsonObject item = gallery::itemById(index_, id);
    if (item.isEmpty() || !downloadingId_.isEmpty()) {
        return;
    }
    const int chosen = gallery::chosenVersion(facts(), item);
    if (chosen < 0) {
        return;
    }
    const QJsonObject release = item.value("versions").toArray().at(chosen).toObject();
    const QString version = release.value("version").toString();
    downloadingId_ = id;
    rebuild();
    if (!gallery::isPluginCategory(item.value("category").toString()) || !release.value("hardware").isObject()) {
        downloadAndImport(id, version);
        return;
    }
    auto ask = services_.galleryRequest;
    const QJsonObject request{{"op", "hardware_check"}, {"id", id}, {"version", version}};
    services_.offThread(this, [ask, request] { return ask(request); },
                        [this, id, version, item](const QJsonObject& reply) {
                            const QString key = hardwareCheckKey(id, version);
                            hardwareReplies_.insert(key, reply);
                            hardwareRequested_.insert(key);
                            if (reply.value("verdict").toString() != QLatin1String("none")) {
                                downloadAndImport(id, version);
                                return;
                            }
                            QString message = reply.value("why").toString();
                            if (!reply.value("summary").toString().isEmpty()) {
                                message += QStringLiteral("\n\n") + reply.value("summary").toString();
                            }
                            const QString title = tr("Your computer can't run this one");
                            if (reply.value("when_none").toString() == QLatin1String("refuse")) {
                                downloadingId_.clear();
                                rebuild();
                                if (services_.inform) {
                                    services_.inform(this, title, message);
                                }
                                return;
                            }
                            const bool anyway =
                                services_.ask &&
                                services_.ask(this, title,
                                              message + QStringLiteral("\n\n") +
                                                  tr("Install \u201C%1\u201D anyway?").arg(item.value("name").toString()));
                            if (!anyway) {
                                downloadingId_.clear();
                                rebuild();
                                return;
                            }
                            downloadAndImport(id, version);
                        });
}

void GalleryDialog::downloadAndImport(const QString& id, const QString& version) {
    const QJsonObject item = gallery::itemById(index_, id);
    auto ask = services_.galleryRequest;
    const QJsonObject request{{"op", "download"}, {"id", id}, {"version", version}};
    services_.offThread(this, [ask, request] { return ask(request); }, [this, id, item](const QJsonObject& reply) {
        downloadingId_.clear();
        rebuild();
        if (!reply.value("ok").toBool()) {
            if (services_.warn) {
                services_.warn(this, tr("Gallery"),
                               tr("Couldn't get \u201C%1\u201D:\n%2")
                                   .arg(item.value("name").toString(), reply.value("error").toString()));
            }
            return;
        }
        const QString path = reply.value("path").toString();
        const QString got = reply.value("version").toString();
        const QString sha = reply.value("sha256").toString();
        if (!services_.openImportSheet) {
            return;
        }
        QPointer<GalleryDialog> self(this);
        services_.openImportSheet(this, path, [self, id, got, sha, path](const QJsonObject& sheet) {
            if (self) {
                self->importAccepted(id, got, sha, path, sheet);
            }
        });
    });
}

void GalleryDialog::importAccepted(const QString& id, const QString& version, const QString& sha,
                                   const QString& path, const QJsonObject& sheet) {
    if (!sheet.value("can_apply").toBool() || !services_.importFile) {
        return;
    }
    const QJsonObject item = gallery::itemById(index_, id);
    const QString name = item.value("name").toString();
    const QString kind = sheet.value("info").toObject().value("kind").toString();
    const QJsonObject result = services_.importFile(path, sheet);
    if (!result.value("ok").toBool()) {
        if (services_.warn) {
            services_.warn(this, tr("Gallery"),
                           tr("Couldn't install \u201C%1\u201D:\n%2").arg(name, result.value("error").toString()));
        }
        return;
    }
    if (kind == QLatin1String("tandra.theme")) {
        const QString themeId = result.value("id").toString();
        QSettings settings;
        const QHash<QString, QJsonObject> records = gallery::installedRecords(settings);
        if (services_.rescanThemes) {
            services_.rescanThemes();
        }
        const QString folder = services_.userThemesDir ? services_.userThemesDir() : QString();
        const QHash<QString, QString> files = services_.themeFiles ? services_.themeFiles() : QHash<QString, QString>();
        const QJsonObject record = records.value(id);
        const QString old = record.value("theme").toString();
        QString previous;
        if (!old.isEmpty() && old != themeId &&
            gallery::canRemoveTheme(id, record, old, folder, files, records)) {
            previous = old;
        }
        const QJsonObject written{{"version", version},
                                  {"sha256", sha},
                                  {"theme", themeId},
                                  {"theme_sha256", gallery::fileSha256(gallery::themeFilePath(folder, themeId))}};
        settings.setValue(QStringLiteral("gallery/installed/") + id,
                          QJsonDocument(written).toJson(QJsonDocument::Compact));
        if (services_.applyTheme) {
            services_.applyTheme(themeId);
        }
        if (!previous.isEmpty()) {
            gallery::removeThemeFiles(folder, previous);
            if (services_.rescanThemes) {
                services_.rescanThemes();
            }
        }
        toast(tr("Installed the theme \u201C%1\u201D").arg(result.value("name").toString()), 5000);
    } else if (kind == QLatin1String("tandra.plugin")) {
        if (!result.value("restart_pending").toBool()) {
            toast(result.value("previous").toString().isEmpty() ? tr("Added \u201C%1\u201D").arg(name)
                                                                 : tr("%1 updated to %2").arg(name, version),
                  5000);
        }
        reloadInstalledPlugins();
        const QString key = hardwareCheckKey(id, {});
        hardwareRequested_.remove(key);
        hardwareReplies_.remove(key);
        offerRuntime(id, name);
    } else {
        toast(tr("Added \u201C%1\u201D").arg(name), 5000);
    }
    rebuild();
}

void GalleryDialog::uninstall(const QString& id) {
    const QJsonObject item = gallery::itemById(index_, id);
    const QString name = item.value("name").toString();
    const auto yes = [this](const QString& title, const QString& text) {
        return services_.ask && services_.ask(this, title, text);
    };
    if (gallery::isPluginCategory(item.value("category").toString())) {
        if (!yes(tr("Remove plugin"), tr("Remove \u201C%1\u201D? Layers that use it keep their settings and come back "
                                         "when it's installed again.").arg(name))) {
            return;
        }
        const QJsonObject reply = services_.pluginRequest(QJsonObject{{"op", "remove"}, {"id", id}});
        if (reply.value("ok").toBool()) {
            toast(tr("Removed \u201C%1\u201D").arg(name), 4000);
        } else if (services_.warn) {
            const QString error = reply.value("error").toString();
            services_.warn(this, tr("Gallery"),
                           tr("Couldn't remove \u201C%1\u201D:\n%2")
                               .arg(name, error.isEmpty() ? tr("it isn't installed") : error));
        }
        reloadInstalledPlugins();
        rebuild();
        return;
    }
    QSettings settings;
    const QJsonObject record = gallery::installedRecord(settings, id);
    const QString themeId = gallery::themeIdOf(item, record);
    const QJsonObject theme = item.value("theme").toObject();
    if (themeId.isEmpty() || theme.value("built_in").toBool()) {
        return;
    }
    if (!yes(tr("Remove theme"), tr("Remove \u201C%1\u201D? You can install it again from the gallery.").arg(name))) {
        return;
    }
    const QString folder = services_.userThemesDir ? services_.userThemesDir() : QString();
    const QHash<QString, QJsonObject> records = gallery::installedRecords(settings);
    const QHash<QString, QString> files = services_.themeFiles ? services_.themeFiles() : QHash<QString, QString>();
    if (gallery::canRemoveTheme(id, record, themeId, folder, files, records)) {
        if (services_.themeInUse && services_.themeInUse() == themeId && services_.applyTheme) {
            services_.applyTheme(theme.value("appearance").toString() == QLatin1String("light")
                                     ? QStringLiteral("studio-light")
                                     : QStringLiteral("studio-dark"));
        }
        gallery::removeThemeFiles(folder, themeId);
    }
    settings.remove(QStringLiteral("gallery/installed/") + id);
    if (services_.rescanThemes) {
        services_.rescanThemes();
    }
    toast(tr("Removed \u201C%1\u201D").arg(name), 4000);
    rebuild();
}

void GalleryDialog::offerRuntime(const QString& id, const QString& name) {
    auto ask = services_.galleryRequest;
    const QJsonObject request{{"op", "hardware_check"}, {"id", id}, {"installed", true}};
    services_.offThread(this, [ask, request] { return ask(request); }, [this, id, name](const QJsonObject& check) {
        const QString key = hardwareCheckKey(id, {});
        hardwareRequested_.insert(key);
        if (check.value("ok").toBool()) {
            hardwareReplies_.insert(key, check);
        }
        const bool offered = check.value("declared").toBool() &&
                             check.value("verdict").toString() != QLatin1String("none") &&
                             check.value("runtime").isObject() && !check.value("runtime_installed").isObject();
        if (!offered) {
            if (currentItemId_ == id) {
                rebuild();
            }
            return;
        }
        QPointer<GalleryDialog> self(this);
        pluginruntime::offer(this, runtimeServices(), id, name, check, [self, id, key](bool) {
            if (!self) {
                return;
            }
            self->hardwareRequested_.remove(key);
            self->hardwareReplies_.remove(key);
            if (self->currentItemId_ == id) {
                self->rebuild();
            }
        });
    });
}

pluginruntime::RuntimeServices GalleryDialog::runtimeServices() const {
    pluginruntime::RuntimeServices runtime;
    runtime.galleryRequest = services_.galleryRequest;
    runtime.pluginRequest = services_.pluginRequest;
    runtime.offThread = services_.offThread;
    runtime.warn = services_.warn;
    runtime.liveActivity = services_.liveActivity;
    runtime.poll = services_.poll;
    return runtime;
}

}  // namespace tandra
