#include "selftest/hooks/panels/multi_select_hook.h"

#include <QApplication>
#include <QColor>
#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTimer>

#include <cmath>
#include <memory>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "inspector/sections/look_section.h"
#include "panels/layers_panel.h"
#include "panels/style_clipboard.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/check_verdicts.h"
#include "selftest/harness/collection_readers.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/harness/pointer_input.h"
#include "selftest/harness/steps.h"
#include "theme/reorder_list.h"

namespace tandra::selftest {

namespace {

constexpr int kMultiFirstStageAfterMs = 1500;
constexpr int kMultiInspectorAfterMs = 700;
constexpr int kMultiPicturesAfterMs = 600;
constexpr int kMultiDragsAfterMs = 600;
constexpr int kMultiSelectNoPreview = 11;
constexpr int kMultiSelectFailed = 6;
constexpr double kMultiSelectHeroOpacity = 0.85;

// What every stage reads, copied whole from one stage to the next; the flag is shared.
struct MultiSelectRun {
    QApplication* app = nullptr;
    QWidget* window = nullptr;
    CoreClient* client = nullptr;
    QPointer<PreviewWidget> preview;
    QString hero;
    QStringList cards;  // A, B, C
    QString groupScene;
    QString groupLayer;
    QJsonObject heroRecord;
    double width = 1920;
    double height = 1080;
    QString folder;
    std::shared_ptr<bool> ok;
};

void noteMultiCheck(const MultiSelectRun& run, bool passed, const QString& check) {
    recordMultiSelectStep(*run.ok, passed, check);
}

QJsonObject cardRecord(const MultiSelectRun& run, const QString& id) {
    return itemById(run.client->readers(), id);
}

// The canvas pixel at its place in the preview, through the canvas rectangle as it is now.
QPointF onPreview(const MultiSelectRun& run, double x, double y) {
    const QRectF r = run.preview->canvasRect();
    return {r.left() + r.width() * x / run.width, r.top() + r.height() * y / run.height};
}

double leftPosition(const QJsonObject& item) {
    return item.value("placement").toObject().value("transform").toObject().value("pos").toArray().at(0).toDouble(0);
}

bool pastedLookCheck(const MultiSelectRun& run) {
    const QJsonValue radii = run.heroRecord.value("look").toObject().value("radii");
    for (const QString& card : run.cards) {
        const QJsonObject item = cardRecord(run, card);
        const QJsonObject look = item.value("look").toObject();
        if (look.value("radii") != radii || look.value("border").toObject().value("align").toString() != "inside" ||
            std::abs(item.value("opacity").toDouble(1) - kMultiSelectHeroOpacity) >= 1e-6) {
            return false;
        }
    }
    return true;
}

QList<double> cardOpacities(const MultiSelectRun& run) {
    QList<double> opacities;
    for (const QString& card : run.cards) {
        opacities << cardRecord(run, card).value("opacity").toDouble(1);
    }
    return opacities;
}

QStringList sceneItemIds(const CoreClient& client, const QString& scene) {
    QStringList ids;
    for (const QJsonValue& item : client.readers().editItems(scene)) {
        ids << item.toObject().value("id").toString();
    }
    return ids;
}

bool holdsExactly(const QStringList& selection, const QStringList& ids) {
    if (selection.size() != ids.size()) {
        return false;
    }
    for (const QString& id : ids) {
        if (!selection.contains(id)) {
            return false;
        }
    }
    return true;
}

// The layers list's drags: the two cards below the Hero, then into the Group, each undone.
void dragStage(const MultiSelectRun& run) {
    QWidget* window = run.window;
    const QString folder = run.folder;
    auto* look = window->findChild<LookSection*>();
    *run.ok = look != nullptr && savePicture(look, folder + "/corners.png") && *run.ok;
    auto* inspector = window->findChild<InspectorPanel*>();
    *run.ok = inspector != nullptr && savePicture(inspector, folder + "/opacity.png") && *run.ok;
    auto* panel = window->findChild<LayersPanel*>();
    auto* list = panel != nullptr ? qobject_cast<ReorderList*>(panel->list()) : nullptr;
    if (list == nullptr) {
        endRun(kMultiSelectFailed);
        return;
    }
    CoreClient& client = *run.client;
    const QString scene = client.readers().editScene();
    const QString a = run.cards.at(0);
    const QString c = run.cards.at(2);
    const QStringList before = sceneItemIds(client, scene);

    client.setLayerSelection({a, c});
    emit list->dropped(a, run.hero, ReorderList::Below);
    const QStringList after = sceneItemIds(client, scene);
    const qsizetype at = after.indexOf(a);
    const bool below = at >= 0 && after.indexOf(c) == at + 1 && after.indexOf(run.hero) == at + 2;
    noteMultiCheck(run, below && after.size() == before.size(), "A and C land together under Hero, C still above A");
    client.undo();
    noteMultiCheck(run, sceneItemIds(client, scene) == before, "one undo puts both back");

    client.setLayerSelection({a, c});
    emit list->dropped(c, run.groupLayer, ReorderList::Onto);
    const QStringList inGroup = sceneItemIds(client, run.groupScene);
    const QStringList left = sceneItemIds(client, scene);
    noteMultiCheck(run, inGroup == QStringList{a, c} && !left.contains(a) && !left.contains(c),
           "A and C go into the Group scene, in order");
    client.undo();
    noteMultiCheck(run, sceneItemIds(client, scene) == before && sceneItemIds(client, run.groupScene).isEmpty(),
           "one undo takes both back out");

    qInfo().noquote() << "multi-select: drag below" << (below ? 1 : 0) << "| into group" << inGroup.size() << "| ok"
                      << (*run.ok ? 1 : 0);
    endRun(*run.ok ? 0 : kMultiSelectFailed);
}

// Pictures of the three-layer selection, then a plain click that leaves the Hero alone selected.
void picturesStage(const MultiSelectRun& run) {
    const QString folder = run.folder;
    *run.ok = savePicture(run.window, folder + "/multi-paste.png") && *run.ok;
    *run.ok = savePicture(run.preview, folder + "/multi-preview.png") && *run.ok;
    if (auto* inspector = run.window->findChild<InspectorPanel*>()) {
        *run.ok = savePicture(inspector, folder + "/inspector-multi.png") && *run.ok;
    }
    clickWidgetAt(run.preview, onPreview(run, 440, 270));
    if (run.preview->selectedItem() != run.hero || run.client->layerSelection() != QStringList{run.hero}) {
        *run.ok = false;
    }
    QTimer::singleShot(kMultiDragsAfterMs, run.app, [run] { dragStage(run); });
}

void setPercent(QAbstractSpinBox* box, double percent) {
    if (auto* real = qobject_cast<QDoubleSpinBox*>(box)) {
        real->setValue(percent);
    } else if (auto* whole = qobject_cast<QSpinBox*>(box)) {
        whole->setValue(static_cast<int>(percent));
    }
}

// The inspector's shared header and its Mixed opacity, set for all three and undone at once.
void inspectorStage(const MultiSelectRun& run) {
    auto* inspector = run.window->findChild<InspectorPanel*>();
    QAbstractSpinBox* opacity = nullptr;
    bool header = false;
    if (inspector != nullptr) {
        for (QAbstractSpinBox* box : inspector->findChildren<QAbstractSpinBox*>()) {
            if (box->accessibleName() == "Opacity" && box->isVisibleTo(inspector)) {
                opacity = box;
            }
        }
        for (const QLineEdit* field : inspector->findChildren<QLineEdit*>()) {
            if (field->text() == "3 layers") {
                header = true;
                break;
            }
        }
    }
    noteMultiCheck(run, header, "the Inspector reads 3 layers");
    noteMultiCheck(run, opacity != nullptr && opacity->text() == "Mixed", "differing opacities read Mixed");
    const QList<double> first = cardOpacities(run);
    if (opacity != nullptr) {
        setPercent(opacity, 50);
    }
    const QList<double> half = cardOpacities(run);
    noteMultiCheck(run, half == QList<double>{0.5, 0.5, 0.5}, "50 % sets all three");
    run.client->undo();
    noteMultiCheck(run, cardOpacities(run) == first, "one undo restores all three");
    qInfo().noquote() << "multi-select: inspector header" << (header ? "true" : "false") << "| opacities" << first
                      << "-> 50% -> undo" << cardOpacities(run);
    QTimer::singleShot(kMultiPicturesAfterMs, run.app, [run] { picturesStage(run); });
}

// Shift-clicks, the style pasted onto the three cards, their drag together, undo and redo, the box.
void firstStage(const MultiSelectRun& run) {
    CoreClient& client = *run.client;
    PreviewWidget* preview = run.preview;
    const QString a = run.cards.at(0);
    const QString b = run.cards.at(1);
    const QString c = run.cards.at(2);

    clickWidgetAt(preview, onPreview(run, 360, 750));
    clickWidgetAt(preview, onPreview(run, 960, 750), Qt::ShiftModifier);
    clickWidgetAt(preview, onPreview(run, 1560, 750), Qt::ShiftModifier);
    const QStringList picked = client.layerSelection();
    noteMultiCheck(run, holdsExactly(picked, run.cards), "shift-click picks three");
    noteMultiCheck(run, preview->selectedItem() == c, "last shift-clicked is primary");
    clickWidgetAt(preview, onPreview(run, 960, 750), Qt::ShiftModifier);
    const QStringList without = client.layerSelection();
    noteMultiCheck(run, without.size() == 2 && !without.contains(b), "shift-click takes one out");
    clickWidgetAt(preview, onPreview(run, 960, 750), Qt::ShiftModifier);

    const QString status = style::paste(client, client.targetsFor(preview->selectedItem()), {});
    noteMultiCheck(run, pastedLookCheck(run), "pasted corners, inside border and opacity to all three");
    client.undo();
    bool unpasted = true;
    for (const QString& card : run.cards) {
        const QJsonObject item = cardRecord(run, card);
        unpasted = unpasted && !item.value("look").isObject() && !item.contains("opacity");
    }
    noteMultiCheck(run, unpasted, "one undo takes the paste off all three");
    client.redo();
    noteMultiCheck(run, pastedLookCheck(run), "redo puts it back");

    QHash<QString, double> was;
    for (const QString& card : run.cards) {
        was.insert(card, leftPosition(cardRecord(run, card)));
    }
    const double heroWas = leftPosition(cardRecord(run, run.hero));
    dragWidgetFromTo(preview, onPreview(run, 960, 750), onPreview(run, 1020, 750));
    double moved = leftPosition(cardRecord(run, a)) - was.value(a);
    for (const QString& card : run.cards) {
        if (std::abs(leftPosition(cardRecord(run, card)) - was.value(card) - moved) >= 1e-9) {
            moved = 0;
        }
    }
    noteMultiCheck(run, moved > 0.04 && moved < 0.07 && leftPosition(cardRecord(run, run.hero)) == heroWas,
           "a drag moves all three by the same amount");
    client.undo();
    bool back = true;
    for (const QString& card : run.cards) {
        back = back && leftPosition(cardRecord(run, card)) == was.value(card);
    }
    noteMultiCheck(run, back, "one undo moves all three back");

    dragWidgetFromTo(preview, onPreview(run, 60, 540), onPreview(run, 1880, 960));
    const QStringList boxed = client.layerSelection();
    noteMultiCheck(run, holdsExactly(boxed, run.cards) && !boxed.contains(run.hero), "a box picks the three cards");

    qInfo().noquote() << "multi-select: picked" << picked.size() << "|" << status << "| group box"
                      << preview->selectionBounds() << "| ok" << *run.ok;
    QJsonArray opacities;
    const double values[] = {0.4, 0.7, 1.0};
    for (qsizetype i = 0; i < run.cards.size(); ++i) {
        opacities.append(
            QJsonObject{{"cmd", "set_item_opacity"}, {"item", run.cards.at(i)}, {"opacity", values[i]}});
    }
    client.transact(QStringLiteral("Opacities"), opacities, QString());
    QTimer::singleShot(kMultiInspectorAfterMs, run.app, [run] { inspectorStage(run); });
}

QJsonObject goldColour(double r, double g, double b) {
    return {{"r", r}, {"g", g}, {"b", b}, {"a", 1}};
}

QJsonObject heroLook() {
    return {{"shape", "rounded"},
            {"radius", 64},
            {"radii", QJsonArray{64, 0, 64, 0}},
            {"border", QJsonObject{{"width", 12},
                                   {"colors", QJsonArray{goldColour(0.831, 0.686, 0.216)}},
                                   {"angle", 0},
                                   {"glow", 0},
                                   {"motion", "still"},
                                   {"period_ms", 2000},
                                   {"align", "inside"}}}};
}

void armMultiSelect(HookFrame& frame, const QString& folder) {
    QDir().mkpath(folder);
    CoreClient& client = *frame.client;
    MultiSelectRun run;
    run.app = frame.app;
    run.window = frame.window;
    run.client = frame.client;
    run.folder = folder;
    run.height = editedCanvasHeight(client);
    const QJsonArray resolution = client.readers().editCanvas().value("resolution").toArray();
    run.width = resolution.at(0).toDouble(0) > 0 ? resolution.at(0).toDouble() : 1920;
    const double w = run.width;
    const double h = run.height;

    addColorLayer(client, h, QStringLiteral("Backdrop"), QColor(20, 20, 26), 0, 0, w, h);
    run.groupScene = CoreClient::newId();
    client.transact(QStringLiteral("Group"),
                    QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", run.groupScene}, {"name", "Group"}}});
    const QJsonObject group = itemJson(QStringLiteral("scene"), run.groupScene, 1500 / h, 60 / h, 0.15, 0);
    run.groupLayer = group.value("id").toString();
    const StateReaders& state = client.readers();
    client.transact(QStringLiteral("Place group"),
                    QJsonArray{QJsonObject{{"cmd", "add_item"},
                                           {"scene", state.editScene()},
                                           {"canvas", state.editCanvas().value("id")},
                                           {"index", 1},
                                           {"item", group}}});
    run.hero = addColorLayer(client, h, QStringLiteral("Hero"), QColor(46, 134, 193), 120, 120, 640, 300);
    run.cards = {addColorLayer(client, h, QStringLiteral("Card A"), QColor(192, 57, 43), 120, 600, 480, 300),
                 addColorLayer(client, h, QStringLiteral("Card B"), QColor(39, 174, 96), 720, 600, 480, 300),
                 addColorLayer(client, h, QStringLiteral("Card C"), QColor(230, 126, 34), 1320, 600, 480, 300)};
    client.transact(QStringLiteral("Hero look"),
                    QJsonArray{QJsonObject{{"cmd", "set_item_look"}, {"item", run.hero}, {"look", heroLook()}},
                               QJsonObject{{"cmd", "set_item_opacity"}, {"item", run.hero}, {"opacity", kMultiSelectHeroOpacity}}});

    for (PreviewWidget* preview : frame.window->findChildren<PreviewWidget*>()) {
        if (!preview->isVertical()) {
            run.preview = preview;
            break;
        }
    }
    if (run.preview == nullptr) {
        // Armed before the event loop runs: the code is given once it does.
        QTimer::singleShot(0, frame.app, [] { endRun(kMultiSelectNoPreview); });
        return;
    }
    run.ok = std::make_shared<bool>(style::copy(client, run.hero, style::allParts()));
    run.heroRecord = cardRecord(run, run.hero);
    QTimer::singleShot(kMultiFirstStageAfterMs, frame.app, [run] { firstStage(run); });
}

}  // namespace

HookRow multiSelectHook() {
    HookRow row;
    row.name = QStringLiteral("--multi-select");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, kMultiSelectFailed, kMultiSelectNoPreview};
    row.arm = [](HookFrame& frame, const QString& value) { armMultiSelect(frame, value); };
    return row;
}

}  // namespace tandra::selftest
