// Copying the layer selected in the main preview and pasting it into the scene being edited:
// as a copy with a source of its own, linked to the same source, or as a mirror of it.

#include <QJsonArray>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "preview/geometry/scene_geometry.h"
#include "sources/source_names.h"
#include "window/main_window.h"

namespace tandra {
namespace {

QJsonObject layerIn(const QJsonArray& items, const QString& id) {
    for (const QJsonValue& value : items) {
        if (value.toObject().value("id").toString() == id) {
            return value.toObject();
        }
    }
    return {};
}

// The next free layer number of the scene, over every canvas's layout of it.
qint64 nextLayerNumber(const QJsonObject& scene) {
    qint64 highest = 0;
    const QJsonObject layouts = scene.value("layouts").toObject();
    for (auto layout = layouts.begin(); layout != layouts.end(); ++layout) {
        for (const QJsonValue& item : layout.value().toObject().value("items").toArray()) {
            highest = std::max(highest, item.toObject().value("scene_item_id").toInteger());
        }
    }
    return highest + 1;
}

}  // namespace

void MainWindow::copyLayer() {
    const QString id = selectedItem();
    if (id.isEmpty()) {
        return;
    }
    const StateReaders& state = core_.readers();
    const QJsonObject item = layerIn(state.editItems(state.editScene()), id);
    const QString kind = item.value("content").toObject().value("kind").toString();
    QString error;
    QJsonObject source;
    if (item.isEmpty()) {
        error = tr("That layer isn't here anymore");
    } else if (kind == QLatin1String("scene")) {
        error = tr("A nested scene can't be copied as a separate layer; use “%1”")
                    .arg(tr("Show this scene again"));
    } else if (kind == QLatin1String("source")) {
        source = state.source(item.value("content").toObject().value("source").toString());
        if (source.isEmpty()) {
            error = tr("That layer's source isn't here anymore");
        }
    }
    if (source.isEmpty()) {
        showToast(error.isEmpty() ? tr("Nothing to copy") : error, 4000);
        return;
    }
    copiedLayer_ = item;
    copiedLayerSource_ = source;
    showToast(tr("Copied %1").arg(source.value("name").toString()), 4000);
}

void MainWindow::pasteLayer() {
    if (copiedLayerSource_.isEmpty()) {
        return;
    }
    const StateReaders& state = core_.readers();
    // Into the scene that holds the selected layer, when it lies in the edited scene or in a
    // scene shown there.
    QString scene = state.editScene();
    if (const QString selected = selectedItem(); !selected.isEmpty()) {
        QString holder;
        if (SceneGeometry(state, 0).pathTo(scene, selected, nullptr, &holder, nullptr) &&
            !holder.isEmpty()) {
            scene = holder;
        }
    }
    const QString editCanvas = state.editCanvas().value("id").toString();
    const QString canvas =
        state.hasLayout(scene, editCanvas) ? editCanvas : state.mainCanvas().value("id").toString();
    const int position = static_cast<int>(state.layoutItems(canvas, scene).size());
    if (layerPasteMode_ == 0 && StateReaders::isDeviceSource(copiedLayerSource_)) {
        layerPasteMode_ = 1;
    }
    QString message;
    const QString id = pasteCopiedLayer(scene, canvas, position, layerPasteMode_, &message);
    if (!id.isEmpty() && mainPreview_) {
        mainPreview_->setSelectedItem(id);
    }
    showToast(message.isEmpty() ? tr("Nothing to paste: copy a layer first") : message, 4000);
}

QString MainWindow::pasteCopiedLayer(const QString& scene, const QString& canvas, int position,
                                     int mode, QString* message) {
    const StateReaders& state = core_.readers();
    const QString name = copiedLayerSource_.value("name").toString();
    const QString sourceId = copiedLayerSource_.value("id").toString();
    if (mode == 0 && StateReaders::isDeviceSource(copiedLayerSource_)) {
        *message = tr("%1 is a camera or capture card, which can only be open once; paste it "
                      "linked, or as a mirror")
                       .arg(name);
        return {};
    }
    if (state.source(sourceId).isEmpty()) {
        *message = tr("%1 isn't in this collection anymore").arg(name);
        return {};
    }
    QJsonArray commands;
    QString shown = sourceId;
    QString label = tr("Paste layer (linked)");
    QString said = StateReaders::isDeviceSource(copiedLayerSource_)
                       ? tr("Pasted %1 as another layer on the same device").arg(name)
                       : tr("Pasted %1, linked to the original").arg(name);
    if (mode == 0) {
        // A source of its own with the copied settings and filters.
        shown = CoreClient::newId();
        QJsonObject create{{"cmd", "create_source"},
                           {"id", shown},
                           {"type_id", copiedLayerSource_.value("type_id")},
                           {"name", uniqueName(state, name)},
                           {"props", copiedLayerSource_.value("props")}};
        if (copiedLayerSource_.contains("audio")) {
            create.insert("audio", copiedLayerSource_.value("audio"));
        }
        commands.append(create);
        for (const QJsonValue& value : copiedLayerSource_.value("filters").toArray()) {
            const QJsonObject filter = value.toObject();
            commands.append(QJsonObject{{"cmd", "add_filter"},
                                        {"source", shown},
                                        {"id", CoreClient::newId()},
                                        {"type_id", filter.value("type_id")},
                                        {"name", filter.value("name")},
                                        {"props", filter.value("props")},
                                        {"enabled", filter.value("enabled").toBool(true)}});
        }
        label = tr("Paste layer");
        said = tr("Pasted a copy of %1").arg(name);
    } else if (mode == 2) {
        shown = CoreClient::newId();
        commands.append(QJsonObject{
            {"cmd", "create_source"},
            {"id", shown},
            {"type_id", "tandra.mirror"},
            {"name", uniqueName(state, tr("%1 mirror").arg(name))},
            {"props",
             QJsonObject{{"values", QJsonObject{{"source", QJsonObject{{"t", "node_ref"},
                                                                       {"v", sourceId}}}}}}}});
        label = tr("Paste layer (mirror)");
        said = tr("Pasted %1 as a mirror").arg(name);
    }
    QJsonObject item = copiedLayer_;
    const QString id = CoreClient::newId();
    item.insert("id", id);
    item.insert("scene_item_id", nextLayerNumber(state.scene(scene)));
    item.insert("content", QJsonObject{{"kind", "source"}, {"source", shown}});
    // A copy of its own, not a linked copy of the layer it was copied from.
    item.remove("linked_item");
    item.remove("motion");
    item.remove("reveal");
    commands.append(QJsonObject{{"cmd", "add_item"},
                                {"scene", scene},
                                {"canvas", canvas},
                                {"item", item},
                                {"index", position}});
    if (!core_.transact(label, commands)) {
        return {};
    }
    layerPasteMode_ = mode;
    *message = said;
    return id;
}

}  // namespace tandra
