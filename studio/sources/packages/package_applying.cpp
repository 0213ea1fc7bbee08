// Opening one of the program's own packages: the inspection sheet first, then applying it by
// kind (a collection import and a backup restore on the pool), then telling the user what
// happened and offering an imported collection.

#include <QDialog>
#include <QJsonArray>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <cmath>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "library/plugin_updates.h"
#include "sources/packages/import_sheet.h"
#include "sources/packages/package_channel.h"
#include "sources/packages/settings_json.h"
#include "theme/theme_manager.h"
#include "sources/plugin_types.h"
#include "sources/tandra_files.h"

namespace tandra {

bool TandraFiles::openPackage(const QString& path) {
    auto* window = qobject_cast<QWidget*>(parent());
    ImportSheet sheet(core_, path, window);
    if (sheet.exec() != QDialog::Accepted || !sheet.canApply()) {
        return false;
    }
    const QJsonObject info = sheet.info();
    const QString kind = info.value("kind").toString();
    if (kind != QLatin1String("tandra.scenes") && kind != QLatin1String("tandra.backup")) {
        return finishImport(info, applyNow(path, info, sheet.mediaDir(), sheet.profile()));
    }
    const bool backup = kind == QLatin1String("tandra.backup");
    toast_(backup ? tr("Restoring\u2026") : tr("Importing\u2026"), 600000);
    QJsonObject request{{"op", backup ? "restore_backup" : "import_scenes"}, {"path", path}};
    if (!sheet.mediaDir().isEmpty()) {
        request.insert("media_dir", sheet.mediaDir());
    }
    TandraCore* handle = core_.handle();
    offThread(
        window, handle, [handle, request] { return coreBundleRequest(handle, request); },
        [this, info](const QJsonObject& reply) {
            toast_(QString(), 4000);
            finishImport(info, reply);
        });
    return false;
}

void TandraFiles::setPluginUpdates(PluginUpdates* updates) {
    pluginUpdates_ = updates;
}

PluginUpdates* TandraFiles::pluginUpdates() const {
    return pluginUpdates_;
}

QJsonObject TandraFiles::applyNow(const QString& path, const QJsonObject& info,
                                  const QString& mediaDir, const QJsonObject& profile) {
    const QString kind = info.value("kind").toString();
    QJsonObject request{{"path", path}};
    if (kind == QLatin1String("tandra.scenes") || kind == QLatin1String("tandra.backup")) {
        request.insert("op", kind == QLatin1String("tandra.scenes") ? "import_scenes" : "restore_backup");
        if (!mediaDir.isEmpty()) {
            request.insert("media_dir", mediaDir);
        }
    } else if (kind == QLatin1String("tandra.theme")) {
        request.insert("op", "install_theme");
    } else if (kind == QLatin1String("tandra.preset")) {
        request.insert("op", "drop_preset");
        request.insert("scene", core_.readers().programScene());
    } else if (kind == QLatin1String("tandra.plugin")) {
        request.insert("op", "install_plugin");
        request.insert("reload", false);
        const QJsonObject reply = coreBundleRequest(core_.handle(), request);
        if (reply.value("ok").toBool() && pluginUpdates_) {
            pluginUpdates_->installed(reply);
        }
        return reply;
    } else if (kind == QLatin1String("tandra.profile")) {
        applyProfile(profile);
        return {{"ok", true}};
    } else {
        return {{QStringLiteral("error"), tr("Studio can't import this kind of file.")}};
    }
    return coreBundleRequest(core_.handle(), request);
}

void TandraFiles::applyProfile(const QJsonObject& profile) {
    const StateReaders& state = core_.readers();
    for (const QJsonValue& value : profile.value("canvases").toArray()) {
        const QJsonObject entry = value.toObject();
        const QJsonArray resolution = entry.value("resolution").toArray();
        const bool vertical = entry.value("role").toString() == QLatin1String("vertical");
        if (vertical) {
            const bool shown = entry.value("shown").toBool();
            core_.setVerticalCanvas(shown);
            if (!shown) {
                continue;
            }
        }
        const QJsonObject target = vertical ? core_.readers().activeVerticalCanvas() : state.mainCanvas();
        if (target.isEmpty() || resolution.size() != 2 ||
            resolution == target.value("resolution").toArray()) {
            continue;
        }
        const qint64 width = static_cast<qint64>(resolution.at(0).toDouble());
        const qint64 height = static_cast<qint64>(resolution.at(1).toDouble());
        const QJsonArray current = target.value("resolution").toArray();
        QJsonObject command{{"cmd", "set_canvas_resolution"},
                            {"canvas", target.value("id")},
                            {"w", width},
                            {"h", height}};
        const double wanted = double(width) / std::max<double>(double(height), 1);
        const double now = current.at(0).toDouble() / std::max(current.at(1).toDouble(), 1.0);
        if (std::abs(wanted - now) > 0.000001) {
            command.insert("aspect_policy", "anchor_to_edges");
        }
        core_.transact(tr("Settings profile: canvas %1 \u00D7 %2").arg(width).arg(height),
                       QJsonArray{command});
    }
    applySettingsJson(profile.value("settings").toObject());
    // A media folder the package named that isn't the user's is not used, and that is said.
    core_.tellRefusedMediaFolder();
    applyCarriedLayout(profile.value("layout"));
}

void TandraFiles::applyCarriedLayout(const QJsonValue& layout) {
    if (layout.isObject() && facts_.applyWindowLayout) {
        facts_.applyWindowLayout(layout.toObject());
    }
}

bool TandraFiles::finishImport(const QJsonObject& info, const QJsonObject& reply) {
    auto* window = qobject_cast<QWidget*>(parent());
    const QString kind = info.value("kind").toString();
    const QString name = info.value("name").toString();
    if (reply.value("ok") != QJsonValue(true)) {
        QMessageBox::warning(window, packageKindName(kind),
                             tr("Couldn't import \u201C%1\u201D:").arg(name) + QLatin1Char('\n') +
                                 reply.value("error").toString());
        return false;
    }
    QStringList notes;
    for (const QJsonValue& note : reply.value("notes").toArray()) {
        notes.append(note.toString());
    }
    for (const QJsonValue& missing : reply.value("left_out").toArray()) {
        notes.append(tr("Missing: %1 (%2)")
                         .arg(missing.toObject().value("name").toString(),
                              missing.toObject().value("used_by").toString()));
    }
    QString offer;
    QString text;
    if (kind == QLatin1String("tandra.theme")) {
        ThemeManager& themes = ThemeManager::instance();
        themes.rescan();
        // A theme that installed but won't load has told why (themeError); the success toast
        // would hide that.
        if (themes.apply(reply.value("id").toString())) {
            toast_(tr("Installed the theme \u201C%1\u201D").arg(reply.value("name").toString()), 5000);
        }
        return true;
    }
    if (kind == QLatin1String("tandra.preset")) {
        const QString added = reply.value("name").toString();
        toast_(notes.isEmpty() ? tr("Added \u201C%1\u201D").arg(added)
                               : tr("Added \u201C%1\u201D: %2").arg(added, notes.join(QStringLiteral("; "))),
               7000);
        return true;
    }
    if (kind == QLatin1String("tandra.profile")) {
        toast_(tr("Settings applied. Sign in or paste stream keys again where Studio asks."), 7000);
        return true;
    }
    if (kind == QLatin1String("tandra.plugin")) {
        pluginSourceTypes(true);
        const QJsonObject plugin = reply.value("plugin").toObject();
        const QString pluginName = plugin.value("name").toString();
        const QString version = plugin.value("version").toString();
        const QString previous = reply.value("previous").toString();
        const bool filterOnly = plugin.value("source_types").toArray().isEmpty() &&
                                !plugin.value("filter_types").toArray().isEmpty();
        toast_(!previous.isEmpty()
                   ? tr("Updated \u201C%1\u201D to %2 (%3 kept to go back to).").arg(pluginName, version, previous)
               : filterOnly
                   ? tr("Installed \u201C%1\u201D %2. Add it to a source with sound from its "
                        "Filters \u203A Add.")
                         .arg(pluginName, version)
                   : tr("Installed \u201C%1\u201D %2. Add its sources from Add source \u203A Plugins.")
                         .arg(pluginName, version),
               7000);
        return true;
    }
    if (kind == QLatin1String("tandra.backup")) {
        applySettingsJson(reply.value("settings").toObject());
        core_.tellRefusedMediaFolder();
        applyCarriedLayout(reply.value("layout"));
        if (facts_.keepGradient) {
            for (const SavedGradient& gradient : restoredGradients(reply)) {
                facts_.keepGradient(gradient);
            }
        }
        // The backup may have brought themes, the one in effect among them: it is applied again
        // from its restored file (nothing restyles when that is the same).
        ThemeManager& themes = ThemeManager::instance();
        themes.rescan();
        themes.apply(themes.currentId());
        offer = reply.value("open").toString();
        const int restored = static_cast<int>(reply.value("collections").toArray().size());
        text = (restored == 1 ? tr("Restored 1 scene collection.")
                              : tr("Restored %1 scene collections.").arg(restored)) +
               QLatin1Char(' ') +
               tr("Sign in to Orbisk and your platforms again: keys and passwords never travel "
                  "in a backup.");
    } else {
        offer = reply.value("dir").toString();
        text = tr("\u201C%1\u201D was imported as a new collection.").arg(reply.value("name").toString());
    }
    QMessageBox box(window);
    box.setWindowTitle(packageKindName(kind));
    box.setText(text);
    if (!notes.isEmpty()) {
        box.setDetailedText(notes.join(QLatin1Char('\n')));
    }
    QPushButton* open = nullptr;
    if (!offer.isEmpty()) {
        open = box.addButton(tr("Open it"), QMessageBox::AcceptRole);
        box.addButton(tr("Later"), QMessageBox::RejectRole);
        box.setDefaultButton(open);
    } else {
        box.addButton(tr("OK"), QMessageBox::RejectRole);
    }
    box.exec();
    if (open != nullptr && box.clickedButton() == open && openCollection_) {
        openCollection_(offer);
    }
    return true;
}

}  // namespace tandra
