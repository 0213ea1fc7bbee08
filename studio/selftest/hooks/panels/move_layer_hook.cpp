#include "selftest/hooks/panels/move_layer_hook.h"

#include <QApplication>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/core_client.h"
#include "panels/layers_panel.h"
#include "preview/geometry/scene_geometry.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/harness/geometry_probes.h"
#include "selftest/harness/report.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "selftest/harness/switches.h"
#include "sources/layer_placement.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "theme/reorder_list.h"

namespace tandra::selftest {

namespace {

constexpr int kMoveLayerAfterMs = 1000;
constexpr int kMoveLayerNoList = 5;
constexpr int kMoveLayerFailed = 8;
constexpr double kSameCorners = 1e-9;
constexpr int kEditedCanvasChoice = 0;
constexpr quint32 kRoundSeed = 20261007;
constexpr int kDetailedFailures = 5;
const QString kRoundsSwitch = QStringLiteral("--move-layer-property");
const QString kVerticalSwitch = QStringLiteral("--move-vertical");
constexpr int kVerticalCanvasChoice = 2;

struct MoveLayerRun {
    QPointer<QWidget> window;
    CoreClient* client = nullptr;
    QString folder;  // the layer showing "Inner" in the edited scene
    QString inner;   // the scene "Inner"
    int rounds = 0;
    bool vertical = false;
};

void settleOnce() {
    QCoreApplication::processEvents();
}

QJsonObject transformAt(QJsonArray pos, QJsonArray anchor, QJsonArray scale, double rotation) {
    return {{"pos", pos}, {"anchor", anchor}, {"scale", scale}, {"rotation", rotation}, {"bounds", QJsonValue()}};
}

// A colour source and its layer in `scene` (free at the origin, or filling the scene), one step.
QString addColourInto(CoreClient& client, const QString& scene, const QString& name, bool fillsScene) {
    QJsonArray commands;
    commands.append(
        newSourceValues(client, QStringLiteral("tandra.color"), uniqueName(client.readers(), name), {}, false, {})
            .at(0));
    const QString source = commands.at(0).toObject().value("id").toString();
    for (const QJsonValue& layout : client.ensureLayoutCommand(scene)) {
        commands.append(layout);
    }
    QJsonObject add = addItemCommand({scene, client.readers().editCanvas().value("id").toString()}, source, 0, 0, true);
    QJsonObject item = add.value("item").toObject();
    if (fillsScene) {
        item.insert("placement", QJsonObject{{"kind", "full_canvas"}});
        add.insert("item", item);
    }
    commands.append(add);
    client.transact(QStringLiteral("Add color"), commands);
    return item.value("id").toString();
}

void setTransform(CoreClient& client, const QString& item, const QJsonObject& transform) {
    client.transact(QStringLiteral("Place"),
                    QJsonArray{QJsonObject{{"cmd", "set_transform"}, {"item", item}, {"transform", transform}}});
}

// The first layer, in the edited scene and then in "Inner", whose source bears the name.
QString layerIdByName(const CoreClient& client, const QString& inner, const QString& name) {
    const StateReaders& state = client.readers();
    for (const QString& scene : {state.editScene(), inner}) {
        for (const QJsonValue& value : state.editItems(scene)) {
            const QJsonObject item = value.toObject();
            const QString source = item.value("content").toObject().value("source").toString();
            if (!source.isEmpty() && state.source(source).value("name").toString() == name) {
                return item.value("id").toString();
            }
        }
    }
    return {};
}

QJsonObject itemRecord(const SceneGeometry& geometry, const CoreClient& client, const QString& layer) {
    QJsonObject item;
    geometry.pathTo(client.readers().editScene(), layer, nullptr, nullptr, &item);
    return item;
}

// The corners of the layer's drawn part (its bounds box when cropped to it) on the edited canvas.
QList<QPointF> visibleCorners(const SceneGeometry& geometry, const CoreClient& client, const QString& layer) {
    const QString top = client.readers().editScene();
    QStringList path;
    QJsonObject item;
    QSizeF size;
    QTransform chain;
    if (!geometry.pathTo(top, layer, &path, nullptr, &item) ||
        !geometry.itemTransform(top, path, &size, &chain, nullptr)) {
        return {};
    }
    const LayerPlacement placement = geometry.placementTransform(item, size);
    const QTransform both = placement.transform * chain;
    const QRectF shown = placement.sourceRect;
    return {both.map(shown.topLeft()), both.map(shown.topRight()), both.map(shown.bottomRight()),
            both.map(shown.bottomLeft())};
}

QString sceneOfLayer(const SceneGeometry& geometry, const CoreClient& client, const QString& layer,
                     const QString& inner) {
    return layerHome(geometry, client, layer, inner) == QLatin1String("inner") ? QStringLiteral("inner")
                                                                              : QStringLiteral("top");
}

bool moveSkip(const CoreClient& client, const QString& scene, const QString& layer) {
    return client.readers()
        .scene(scene)
        .value("move_items")
        .toObject()
        .value(layer)
        .toObject()
        .value("skip")
        .toBool(false);
}

double layerSkew(const SceneGeometry& geometry, const CoreClient& client, const QString& layer) {
    return itemRecord(geometry, client, layer)
        .value("placement")
        .toObject()
        .value("transform")
        .toObject()
        .value("skew")
        .toDouble(0);
}

// The seeded round trip: random placements of the nested layer and of the two moving layers,
// each moved across the nested scene's edge and back; whether no move failed.
bool roundTrip(const MoveLayerRun& run, const SceneGeometry& geometry, ReorderList* list) {
    CoreClient& client = *run.client;
    QRandomGenerator random(kRoundSeed);
    int moves = 0;
    int failed = 0;
    int cropped = 0;
    double worst = 0;
    double largestSkew = 0;
    const QString inside = layerIdByName(client, run.inner, QStringLiteral("Inside"));
    const QString topB = layerIdByName(client, run.inner, QStringLiteral("Top B"));
    for (int round = 0; round < run.rounds; ++round) {
        setTransform(client, run.folder, randomTransform(random, true));
        const struct {
            const char* entry;
            QString layer;
            QString target;
            int where;
            const char* after;
            const char* back;
        } table[] = {
            {"out", inside, layerIdByName(client, run.inner, QStringLiteral("Top")), ReorderList::Above, "top",
             "inner"},
            {"in", topB, run.folder, ReorderList::Onto, "inner", "top"},
        };
        for (const auto& move : table) {
            setTransform(client, move.layer, randomTransform(random, false));
            settleOnce();
            const QList<QPointF> whole = layerCorners(geometry, client, move.layer);
            const QList<QPointF> shown = visibleCorners(geometry, client, move.layer);
            const QJsonObject placement = itemRecord(geometry, client, move.layer).value("placement").toObject();
            const bool wasCropped = placement.value("transform")
                                        .toObject()
                                        .value("bounds")
                                        .toObject()
                                        .value("crop_to_bounds")
                                        .toBool(false);
            emit list->dropped(move.layer, move.target, move.where);
            settleOnce();
            const double moved = std::max(cornerError(shown, visibleCorners(geometry, client, move.layer)),
                                          cornerError(whole, layerCorners(geometry, client, move.layer)));
            cropped += wasCropped ? 1 : 0;
            const bool landed = sceneOfLayer(geometry, client, move.layer, run.inner) == move.after;
            largestSkew = std::max(largestSkew, std::abs(layerSkew(geometry, client, move.layer)));
            client.undo();
            settleOnce();
            const double undone = std::max(cornerError(shown, visibleCorners(geometry, client, move.layer)),
                                           cornerError(whole, layerCorners(geometry, client, move.layer)));
            const bool back = sceneOfLayer(geometry, client, move.layer, run.inner) == move.back;
            worst = std::max({worst, moved, undone});
            ++moves;
            if (landed && back && moved < kSameCorners && undone < kSameCorners) {
                continue;
            }
            if (++failed <= kDetailedFailures) {
                const QJsonObject folder = itemRecord(geometry, client, run.folder).value("placement").toObject();
                qWarning().noquote() << "move-layer-property: round" << round << move.entry << "landed" << trueOrFalse(landed)
                                     << "moved" << moved << "undo" << trueOrFalse(back) << undone << "\n  before"
                                     << QJsonDocument(placement).toJson(QJsonDocument::Compact) << "\n  folder"
                                     << QJsonDocument(folder).toJson(QJsonDocument::Compact);
            }
        }
    }
    qInfo().noquote() << "move-layer-property:" << moves << "moves (and undos), worst corner shift" << worst
                      << "| largest skew made" << largestSkew << "| cropped to bounds" << cropped << "| failed"
                      << failed;
    return failed == 0;
}

QString linkedItem(const SceneGeometry& geometry, const CoreClient& client, const QString& layer) {
    return itemRecord(geometry, client, layer).value("linked_item").toString();
}

// The vertical stage: both scenes get a vertical layout copied from the main one, and a layer's
// linked vertical copy crosses the nested scene's edge with it, or is unlinked where the scene it
// goes into has no vertical layout; whether every check held.
bool verticalCopies(const MoveLayerRun& run, const SceneGeometry& main, ReorderList* list) {
    CoreClient& client = *run.client;
    const QString editScene = client.readers().editScene();
    client.setVerticalCanvas(true);
    const QString verticalCanvas = client.readers().activeVerticalCanvas().value("id").toString();
    const QString mainCanvas = client.readers().mainCanvas().value("id").toString();
    for (const QString& scene : {editScene, run.inner}) {
        client.transact(QStringLiteral("Make vertical layout"),
                        QJsonArray{QJsonObject{{"cmd", "create_layout"},
                                               {"scene", scene},
                                               {"canvas", verticalCanvas},
                                               {"from", QJsonObject{{"kind", "copy_from"}, {"canvas", mainCanvas}}}}});
    }
    settleOnce();
    const SceneGeometry vertical(client.readers(), kVerticalCanvasChoice);
    setTransform(client, linkedItem(main, client, run.folder), transformAt({0.1, 0.4}, {0, 0}, {0.4, 0.7}, -20));
    const QString inside = layerIdByName(client, run.inner, QStringLiteral("Inside"));
    const QString copy = linkedItem(main, client, inside);
    const QList<QPointF> copyWas = layerCorners(vertical, client, copy);
    const QList<QPointF> insideWas = layerCorners(main, client, inside);
    const auto verticalSceneOf = [&](const QString& layer) { return layerHome(vertical, client, layer, run.inner); };
    const auto shifts = [&] {
        return std::pair{cornerError(insideWas, layerCorners(main, client, inside)),
                         cornerError(copyWas, layerCorners(vertical, client, copy))};
    };
    const auto linked = [&] {
        return !copy.isEmpty() && linkedItem(main, client, inside) == copy && linkedItem(vertical, client, copy) == inside;
    };
    bool ok = true;

    emit list->dropped(inside, layerIdByName(client, run.inner, QStringLiteral("Top")), ReorderList::Above);
    settleOnce();
    {
        const auto [mainShift, copyShift] = shifts();
        const bool still = linked();
        qInfo().noquote() << "move-vertical: out of the scene -> main" << sceneOfLayer(main, client, inside, run.inner)
                          << "| vertical copy" << verticalSceneOf(copy) << "| corners moved" << mainShift << copyShift
                          << "| still linked" << trueOrFalse(still);
        ok = ok && sceneOfLayer(main, client, inside, run.inner) == "top" && verticalSceneOf(copy) == "top" &&
             mainShift < kSameCorners && copyShift < kSameCorners && still;
    }
    client.undo();
    settleOnce();
    {
        const auto [mainShift, copyShift] = shifts();
        qInfo().noquote() << "move-vertical: undone -> main" << sceneOfLayer(main, client, inside, run.inner)
                          << "| vertical copy" << verticalSceneOf(copy) << "| corners moved" << mainShift << copyShift;
        ok = ok && sceneOfLayer(main, client, inside, run.inner) == "inner" && verticalSceneOf(copy) == "inner" &&
             mainShift < kSameCorners && copyShift < kSameCorners;
    }
    const QString bare = CoreClient::newId();
    client.transact(QStringLiteral("Add scene"),
                    QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", bare}, {"name", "Bare"}}});
    client.transact(QStringLiteral("Nest"), placementCommands(client, QStringLiteral("scene"), bare, {}));
    QString bareLayer;
    for (const QJsonValue& value : client.readers().mainItems(editScene)) {
        if (value.toObject().value("content").toObject().value("scene").toString() == bare) {
            bareLayer = value.toObject().value("id").toString();
        }
    }
    settleOnce();
    emit list->dropped(inside, bareLayer, ReorderList::Onto);
    settleOnce();
    {
        const bool unlinked = linkedItem(main, client, inside).isEmpty() &&
                              !itemRecord(vertical, client, copy).isEmpty() &&
                              linkedItem(vertical, client, copy).isEmpty();
        qInfo().noquote() << "move-vertical: into a scene with no vertical layout -> unlinked" << trueOrFalse(unlinked)
                          << "| vertical copy stays" << verticalSceneOf(copy);
        ok = ok && unlinked && verticalSceneOf(copy) == "inner";
    }
    client.undo();
    settleOnce();
    {
        const bool again = linked();
        qInfo().noquote() << "move-vertical: undone -> linked again" << trueOrFalse(again);
        ok = ok && again;
    }
    return ok;
}

void runMoveLayer(const MoveLayerRun& run) {
    auto* panel = run.window != nullptr ? run.window->findChild<LayersPanel*>() : nullptr;
    auto* list = panel != nullptr ? panel->findChild<ReorderList*>() : nullptr;
    if (list == nullptr) {
        endRun(kMoveLayerNoList);
        return;
    }
    // The nested scenes' rows opened: their chevrons are the 20 x 20 tool buttons.
    for (QToolButton* button : panel->findChildren<QToolButton*>()) {
        if (button->isVisible() && button->size() == QSize(20, 20)) {
            button->click();
        }
    }
    settleOnce();
    CoreClient& client = *run.client;
    const SceneGeometry geometry(client.readers(), kEditedCanvasChoice);
    const QString& inner = run.inner;
    const auto idOf = [&](const char* name) { return layerIdByName(client, inner, QString::fromUtf8(name)); };
    const auto cornersOf = [&](const QString& layer) { return layerCorners(geometry, client, layer); };
    const auto sceneOf = [&](const QString& layer) { return sceneOfLayer(geometry, client, layer, inner); };
    const auto drop = [&](const QString& layer, const QString& target, int where) {
        emit list->dropped(layer, target, where);
        settleOnce();
    };
    const auto undo = [&] {
        client.undo();
        settleOnce();
    };
    const QString inside = idOf("Inside");
    const QString topB = idOf("Top B");
    const QList<QPointF> insideWas = cornersOf(inside);
    const QList<QPointF> topBWas = cornersOf(topB);
    bool ok = !inside.isEmpty() && !topB.isEmpty();
    const QString insideB = idOf("Inside B");
    const QList<QPointF> insideBWas = cornersOf(insideB);
    const QString editScene = client.readers().editScene();

    drop(inside, idOf("Top"), ReorderList::Above);
    {
        const double shift = cornerError(insideWas, cornersOf(inside));
        const bool settingsWent = moveSkip(client, editScene, inside) && !moveSkip(client, inner, inside);
        qInfo().noquote() << "move-layer: out of the scene ->" << sceneOf(inside) << "| moved on screen" << shift
                          << "| own Move settings went with it" << trueOrFalse(settingsWent);
        ok = ok && sceneOf(inside) == "top" && shift < kSameCorners && settingsWent;
    }
    const QString insideC = idOf("Inside C");
    const QList<QPointF> insideCWas = cornersOf(insideC);
    drop(insideC, idOf("Top"), ReorderList::Above);
    {
        const double shift = cornerError(insideCWas, cornersOf(insideC));
        qInfo().noquote() << "move-layer: a layer filling its scene, out ->" << sceneOf(insideC) << "| moved on screen"
                          << shift;
        ok = ok && sceneOf(insideC) == "top" && shift < kSameCorners;
    }
    undo();
    drop(insideB, idOf("Top"), ReorderList::Above);
    {
        const double shift = cornerError(insideBWas, cornersOf(insideB));
        const double skew = layerSkew(geometry, client, insideB);
        qInfo().noquote() << "move-layer: a turned layer out of a stretched scene (sheared there) -> corners moved"
                          << shift << "| skew" << skew;
        ok = ok && sceneOf(insideB) == "top" && shift < kSameCorners && std::abs(skew) > 1;
    }
    undo();
    drop(topB, run.folder, ReorderList::Onto);
    {
        const double shift = cornerError(topBWas, cornersOf(topB));
        qInfo().noquote() << "move-layer: into a turned, stretched scene (sheared there) ->" << sceneOf(topB)
                          << "| corners moved" << shift << "| skew" << layerSkew(geometry, client, topB);
        ok = ok && sceneOf(topB) == "inner" && shift < kSameCorners;
    }
    undo();
    undo();
    {
        const double insideShift = cornerError(insideWas, cornersOf(inside));
        const double topBShift = cornerError(topBWas, cornersOf(topB));
        qInfo().noquote() << "move-layer: undone ->" << sceneOf(inside) << sceneOf(topB) << "| moved" << insideShift
                          << topBShift;
        ok = ok && sceneOf(inside) == "inner" && sceneOf(topB) == "top" && insideShift < kSameCorners &&
             topBShift < kSameCorners && moveSkip(client, inner, inside) && !moveSkip(client, editScene, inside);
    }
    if (run.rounds > 0) {
        ok = roundTrip(run, geometry, list) && ok;
    }
    if (run.vertical) {
        ok = verticalCopies(run, geometry, list) && ok;
    }
    endRun(ok ? 0 : kMoveLayerFailed);
}

void armMoveLayer(HookFrame& frame) {
    CoreClient& client = *frame.client;
    // Every edit the core refuses is told, the set-up's own too.
    QObject::connect(&client, &CoreClient::commitRejected, frame.app,
                     [](const QString& message) { qWarning().noquote() << "move-layer: refused:" << message; });
    MoveLayerRun run;
    run.window = frame.window;
    run.client = frame.client;
    run.rounds = switchNumber(frame.arguments, kRoundsSwitch);
    run.vertical = hasSwitch(frame.arguments, kVerticalSwitch);
    run.inner = CoreClient::newId();
    client.transact(QStringLiteral("Add scene"),
                    QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", run.inner}, {"name", "Inner"}}});
    const QString inside = addColourInto(client, run.inner, QStringLiteral("Inside"), false);
    const QString insideB = addColourInto(client, run.inner, QStringLiteral("Inside B"), false);
    addColourInto(client, run.inner, QStringLiteral("Inside C"), true);
    const QString editScene = client.readers().editScene();
    addColourInto(client, editScene, QStringLiteral("Top"), false);
    addColourInto(client, editScene, QStringLiteral("Top B"), false);
    client.transact(QStringLiteral("Nest"), placementCommands(client, QStringLiteral("scene"), run.inner, {}));
    // The nested layer: the last layer of the edited scene showing a scene.
    for (const QJsonValue& value : client.readers().mainItems(editScene)) {
        if (value.toObject().value("content").toObject().value("kind").toString() == "scene") {
            run.folder = value.toObject().value("id").toString();
        }
    }
    setTransform(client, run.folder, transformAt({0.3, 0.2}, {0, 0}, {0.5, 0.8}, 15));
    setTransform(client, inside, transformAt({0.4, 0.3}, {0.5, 0.5}, {-0.4, 0.3}, 0));
    client.transact(QStringLiteral("Own move"),
                    QJsonArray{QJsonObject{{"cmd", "set_move_item"}, {"item", inside}, {"settings", QJsonObject{{"skip", true}}}}});
    setTransform(client, insideB, transformAt({0.6, 0.5}, {0.5, 0.5}, {0.3, 0.3}, 30));
    frame.window->show();
    QTimer::singleShot(kMoveLayerAfterMs, frame.window, [run] { runMoveLayer(run); });
}

}  // namespace

HookRow moveLayerHook() {
    HookRow row;
    row.name = QStringLiteral("--move-layer");
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, kMoveLayerNoList, kMoveLayerFailed};
    row.arm = [](HookFrame& frame, const QString&) { armMoveLayer(frame); };
    return row;
}

}  // namespace tandra::selftest
