// Writing the program's own packages: the proposed file, the core's request for each kind, the
// package written on the pool, and what was left out of it told; the File menu's entries.

#include "sources/packages/package_export.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <optional>

#include "core/core_client.h"
#include "core/core_jobs.h"
#include "core/core_string.h"
#include "ffi/tandra_core.h"
#include "sources/packages/package_channel.h"
#include "sources/tandra_files.h"

namespace tandra {
namespace {

PreviewPictureEntry& previewPictureStandIn() {
    static PreviewPictureEntry entry;
    return entry;
}

QByteArray drawPreviewPicture(TandraRenderer* renderer, const QByteArray& what, int width, int height,
                              const QByteArray& path) {
    if (previewPictureStandIn()) {
        return previewPictureStandIn()(renderer, what, width, height, path);
    }
    return takeCoreString(core_save_preview_picture(renderer, what.constData(), static_cast<uint32_t>(width),
                                                    static_cast<uint32_t>(height), path.constData()));
}

// What the layer shows, for its preview picture: the scene or the source inside it.
QJsonObject layerPreview(const QJsonObject& content) {
    if (content.value("kind").toString() == QLatin1String("scene")) {
        return {{"kind", "scene"}, {"scene", content.value("scene")}};
    }
    return {{"kind", "source"}, {"source", content.value("source")}};
}

}  // namespace

void setPreviewPictureEntry(PreviewPictureEntry entry) {
    previewPictureStandIn() = std::move(entry);
}

QString exportPreviewName(quint64 job) {
    return QStringLiteral("tandra-export-preview-%1-%2.png")
        .arg(QCoreApplication::applicationPid())
        .arg(job);
}

QJsonObject runExport(TandraCore* core, TandraRenderer* renderer, const ExportJob& job) {
    QJsonObject request = job.request;
    QString picture;
    // A folder of this user's alone, made under a name no one can guess, so that no other user of
    // the computer can put a file in the picture's place; removed with everything in it.
    std::optional<QTemporaryDir> folder;
    if (renderer != nullptr && !job.preview.isEmpty()) {
        folder.emplace(QDir::temp().filePath(QStringLiteral("tandra-export-XXXXXX")));
    }
    if (folder && folder->isValid()) {
        picture = folder->filePath(exportPreviewName(reinterpret_cast<quintptr>(&job)));
        const QByteArray answer =
            drawPreviewPicture(renderer, QJsonDocument(job.preview).toJson(QJsonDocument::Compact), 1280,
                               800, QFile::encodeName(picture));
        if (parseObject(answer.isEmpty() ? QByteArray("{}") : answer).value("ok") == QJsonValue(true)) {
            request.insert("preview", picture);
        } else {
            picture.clear();
        }
    }
    return coreBundleRequest(core, request);
}

QString cleanFileName(const QString& name) {
    static const QRegularExpression forbidden(QStringLiteral(R"([\\/:*?"<>|])"));
    const QString clean = QString(name).replace(forbidden, QStringLiteral("_")).trimmed();
    return clean.isEmpty() ? QStringLiteral("Tandra") : clean;
}

QString exportSuffix(const QString& kind) {
    if (kind == QLatin1String("scenes")) return QStringLiteral("tandrascenes");
    if (kind == QLatin1String("profile")) return QStringLiteral("tandraprofile");
    if (kind == QLatin1String("backup")) return QStringLiteral("tandrabackup");
    return QStringLiteral("tandrapreset");
}

QString exportFilter(const QString& kind) {
    const auto text = [](const char* source) { return QCoreApplication::translate("tandra::TandraFiles", source); };
    if (kind == QLatin1String("scenes")) return text("Tandra scene collection (*.tandrascenes)");
    if (kind == QLatin1String("profile")) return text("Tandra settings profile (*.tandraprofile)");
    if (kind == QLatin1String("backup")) return text("Tandra backup (*.tandrabackup)");
    return text("Tandra preset (*.tandrapreset)");
}

QString withExportSuffix(const QString& path, const QString& kind) {
    const QString suffix = exportSuffix(kind);
    return QFileInfo(path).suffix().toLower() == suffix ? path : path + QLatin1Char('.') + suffix;
}

QJsonObject TandraFiles::onAirLayerContent(const QString& item) const {
    const StateReaders& state = core_.readers();
    for (const QJsonValue& value : state.mainItems(state.programScene())) {
        const QJsonObject record = value.toObject();
        if (!item.isEmpty() && record.value("id").toString() == item) {
            return record.value("content").toObject();
        }
    }
    return {};
}

QString TandraFiles::selectedLayerContent() const {
    const QJsonObject content = onAirLayerContent(facts_.selectedItem ? facts_.selectedItem() : QString());
    if (content.isEmpty()) {
        return {};
    }
    return content.value("kind").toString() == QLatin1String("scene") ? content.value("scene").toString()
                                                                       : content.value("source").toString();
}

ExportJob TandraFiles::buildExport(const QString& kind, const QString& path, const QString& id) const {
    QJsonObject request{{"path", path}, {"settings", settingsSnapshot()}};
    QJsonObject preview;
    const QString collection = facts_.collectionName ? facts_.collectionName() : QString();
    if (kind == QLatin1String("scenes")) {
        request.insert("op", "export_scenes");
        request.insert("name", collection);
        preview = {{"kind", "program"}};
    } else if (kind == QLatin1String("profile")) {
        request.insert("op", "export_profile");
        request.insert("name", tr("Tandra Studio settings"));
        if (facts_.windowLayout) {
            request.insert("layout", facts_.windowLayout());
        }
    } else if (kind == QLatin1String("backup")) {
        request.insert("op", "export_backup");
        request.insert("name", tr("Tandra Studio backup"));
        if (facts_.windowLayout) {
            request.insert("layout", facts_.windowLayout());
        }
        request.insert("extras",
                       QJsonObject{{"gradients", gradientsJson(facts_.savedGradients
                                                                   ? facts_.savedGradients()
                                                                   : QList<SavedGradient>())}});
    } else if (kind == QLatin1String("layer")) {
        request.insert("op", "export_preset");
        const QString layer = id.isEmpty() && facts_.selectedItem ? facts_.selectedItem() : id;
        request.insert("layer", layer);
        if (const QJsonObject content = onAirLayerContent(layer); !content.isEmpty()) {
            preview = layerPreview(content);
        }
    } else if (kind == QLatin1String("scene")) {
        request.insert("op", "export_preset");
        const QString scene = id.isEmpty() ? core_.readers().programScene() : id;
        request.insert("scene", scene);
        preview = {{"kind", "scene"}, {"scene", scene}};
    } else if (kind == QLatin1String("automation")) {
        request.insert("op", "export_preset");
        request.insert("automation", id);
    } else {
        request.insert("op", "unknown");
    }
    return {request, preview};
}

QJsonObject TandraFiles::exportNow(const QString& kind, const QString& path, const QString& id) {
    return runExport(core_.handle(), previewRenderer(), buildExport(kind, path, id));
}

void TandraFiles::exportAsked(const QString& kind, const QString& id) {
    QString proposed;
    if (kind == QLatin1String("scenes")) {
        proposed = facts_.collectionName ? facts_.collectionName() : QString();
    } else if (kind == QLatin1String("profile")) {
        proposed = tr("Tandra Studio settings");
    } else if (kind == QLatin1String("backup")) {
        proposed = tr("Tandra Studio backup %1").arg(QDate::currentDate().toString(Qt::ISODate));
    } else if (kind == QLatin1String("layer")) {
        proposed = core_.readers().displayName(selectedLayerContent());
    } else if (kind == QLatin1String("scene")) {
        proposed = core_.readers().displayName(core_.readers().programScene());
    } else {
        for (const QJsonValue& rule : core_.readers().collection().value("rules").toArray()) {
            if (rule.toObject().value("id").toString() == id) {
                proposed = rule.toObject().value("name").toString();
            }
        }
    }
    auto* window = qobject_cast<QWidget*>(parent());
    const QString start = QDir(defaultPackageFolder())
                              .filePath(cleanFileName(proposed) + QLatin1Char('.') + exportSuffix(kind));
    QString path = QFileDialog::getSaveFileName(window, tr("Export"), start, exportFilter(kind));
    if (path.isEmpty()) {
        return;
    }
    path = withExportSuffix(path, kind);
    toast_(tr("Exporting\u2026"), 600000);
    const ExportJob job = buildExport(kind, path, id);
    TandraCore* handle = core_.handle();
    TandraRenderer* renderer = previewRenderer();
    offThread(
        window, handle, [handle, renderer, job] { return runExport(handle, renderer, job); },
        [this, path](const QJsonObject& reply) { exportFinished(path, reply); });
}

void TandraFiles::exportFinished(const QString& path, const QJsonObject& reply) {
    auto* window = qobject_cast<QWidget*>(parent());
    if (reply.value("ok") != QJsonValue(true)) {
        toast_(QString(), 4000);
        QMessageBox::warning(window, tr("Export"),
                             tr("Couldn't export:") + QLatin1Char('\n') + reply.value("error").toString());
        return;
    }
    toast_(tr("Exported \u201C%1\u201D (%2)")
               .arg(QFileInfo(path).fileName(), sizeText(reply.value("bytes").toDouble())),
           6000);
    const QJsonArray leftOut = reply.value("left_out").toArray();
    if (leftOut.isEmpty()) {
        return;
    }
    QStringList lines;
    for (const QJsonValue& value : leftOut) {
        const QJsonObject entry = value.toObject();
        const QString reason = entry.value("reason").toString();
        lines.append(QStringLiteral("%1 (%2): %3")
                         .arg(entry.value("name").toString(), entry.value("used_by").toString(),
                              reason == QLatin1String("too_large")    ? tr("over 2 GB")
                              : reason == QLatin1String("unreadable") ? tr("couldn't be read")
                                                                      : tr("not found on this computer")));
    }
    QMessageBox box(window);
    box.setWindowTitle(tr("Export"));
    box.setText(leftOut.size() == 1
                    ? tr("Exported, but 1 file couldn't be included. It's listed in the file, so "
                         "whoever imports it is told.")
                    : tr("Exported, but %1 files couldn't be included. They're listed in the "
                         "file, so whoever imports it is told.")
                          .arg(leftOut.size()));
    box.setDetailedText(lines.join(QLatin1Char('\n')));
    box.exec();
}

void TandraFiles::fillMenu(QMenu* menu) {
    auto* window = qobject_cast<QWidget*>(parent());
    QObject::connect(menu->addAction(tr("Import\u2026")), &QAction::triggered, this, [this, window] {
        const QString path = QFileDialog::getOpenFileName(
            window, tr("Import"), defaultPackageFolder(),
            tr("Tandra files (*.tandrascenes *.tandraprofile *.tandratheme *.tandrapreset "
               "*.tandrabackup *.tandraplugin);;OBS scene collections (*.json)"));
        if (!path.isEmpty()) {
            open(path);
        }
    });
    QMenu* exports = menu->addMenu(tr("Export"));
    const auto entry = [this](QMenu* into, const QString& text, const QString& kind, const QString& id) {
        QAction* action = into->addAction(text);
        QObject::connect(action, &QAction::triggered, this, [this, kind, id] { exportAsked(kind, id); });
        return action;
    };
    entry(exports, tr("Scene collection\u2026"), "scenes", {});
    entry(exports, tr("Settings profile\u2026"), "profile", {});
    exports->addSeparator();
    entry(exports, tr("Selected layer as preset\u2026"), "layer", {})
        ->setEnabled(facts_.selectedItem && !facts_.selectedItem().isEmpty());
    entry(exports, tr("Scene on air as preset\u2026"), "scene", {});
    const QJsonArray rules = core_.readers().collection().value("rules").toArray();
    if (!rules.isEmpty()) {
        QMenu* automations = exports->addMenu(tr("Automation as preset"));
        for (const QJsonValue& rule : rules) {
            entry(automations,
                  tr("%1\u2026").arg(rule.toObject().value("name").toString().replace('&', QStringLiteral("&&"))),
                  "automation", rule.toObject().value("id").toString());
        }
    }
    exports->addSeparator();
    entry(exports, tr("Backup of everything\u2026"), "backup", {});
}

}  // namespace tandra
