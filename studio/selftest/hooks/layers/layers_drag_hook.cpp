#include "selftest/hooks/layers/layers_drag_hook.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <memory>
#include <vector>

#include "core/core_client.h"
#include "inspector/inspector_panel.h"
#include "panels/layers_panel.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/check_verdicts.h"
#include "selftest/harness/collection_readers.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/harness/pointer_input.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "selftest/hooks/layers/layers_drag_rows.h"
#include "sources/layer_placement.h"
#include "sources/new_source_values.h"
#include "sources/source_names.h"
#include "sources/typed_values.h"
#include "theme/reorder_list.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {
namespace layers_drag {

constexpr int kFirstStepMs = 1200;
constexpr int kOffscreen = 3;
constexpr int kSetUpRefused = 4;
constexpr int kNoWidgets = 5;
constexpr int kStepFailed = 6;
constexpr int kClockStart = 1000;
constexpr int kPreviewMoves = 6;
constexpr double kLayerWidth = 300;
constexpr double kLayerHeight = 200;
constexpr double kInspectorStep = 40;
constexpr int kEditedCanvas = 0;

struct Run {
    QPointer<QWidget> window;
    MainWindow* main = nullptr;
    CoreClient* client = nullptr;
    QString folder;  // the pictures
    QString folderScene;
    QString nestScene;
    LayersPanel* panel = nullptr;
    ReorderList* list = nullptr;
    PreviewWidget* preview = nullptr;
    QWindow* native = nullptr;
    QString editScene;
    QHash<QString, QString> ids;  // by label
    QSet<QString> open;           // the nested-scene layers the panel shows open
    bool ok = true;
    int clock = kClockStart;
    int pictures = 0;
};
using State = std::shared_ptr<Run>;

const StateReaders& readers(const State& run) {
    return run->client->readers();
}

QString idOf(const State& run, const QString& label) {
    return run->ids.value(label);
}

QStringList idsOf(const State& run, const QStringList& labels) {
    QStringList ids;
    for (const QString& label : labels) {
        ids << idOf(run, label);
    }
    return ids;
}

// The first layer of any scene that the label names (its source's, or its nested scene's, name).
QString layerIdByLabel(const StateReaders& state, const QString& label) {
    for (const QString& scene : state.sceneOrder()) {
        for (const QJsonValue& value : state.editItems(scene)) {
            const QString id = value.toObject().value("id").toString();
            if (layerLabel(state, id) == label) {
                return id;
            }
        }
    }
    return {};
}

// The open/close button of a nested scene's row: its 20 x 20 tool button with a 14 x 14 icon.
QToolButton* rowToggle(const State& run, const QString& layer) {
    QListWidgetItem* row = findListRow(run->list, layer);
    QWidget* widget = row != nullptr ? run->list->itemWidget(row) : nullptr;
    if (widget == nullptr) {
        return nullptr;
    }
    for (QToolButton* button : widget->findChildren<QToolButton*>()) {
        if (button->iconSize() == QSize(14, 14) && button->size() == QSize(20, 20)) {
            return button;
        }
    }
    return nullptr;
}

void clickToggle(const State& run, const QString& layer) {
    if (QToolButton* button = rowToggle(run, layer)) {
        button->click();
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QPointF rowStartPoint(const State& run, const QString& layer) {
    QPoint point;
    if (const QListWidgetItem* row = findListRow(run->list, layer)) {
        const QRect rect = run->list->visualItemRect(row);
        point = QPoint(rect.left() + rect.width() / 3, rect.center().y());
    }
    return QPointF(run->list->viewport()->mapTo(run->window, point));
}

// One row drag through the platform's drag and drop: the press, a move past the drag distance
// that starts the list's drag and its own event loop, inside which a zero-delay timer armed
// before it carries the pointer to the drop point and releases there.
void dragRow(const State& run, const QString& dragged, const QString& target, int where, bool changeExpected) {
    const QStringList before = layerOrderSnapshot(readers(run));
    if (run->list->count() > 0) {
        run->list->scrollToItem(run->list->item(0));
    }
    QCoreApplication::processEvents();
    const QPointF start = rowStartPoint(run, dragged);
    const QPointF drop = rowDropPoint(run->list, run->window, target, where);
    injectMouseEvent(run->native, run->clock, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    // Only inside the list's drag (an event loop deeper than this one): pointer moves outside one
    // would start a drag there, in a place no later event could end it.
    const int level = QThread::currentThread()->loopLevel();
    QTimer::singleShot(0, run->native, [run, start, drop, level] {
        if (QThread::currentThread()->loopLevel() > level) {
            injectDragTo(run->native, run->clock, start, drop);
        } else {
            injectMouseEvent(run->native, run->clock, QEvent::MouseButtonRelease, start, Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
        }
    });
    // The list's first move past the press only readies its drag; the next one starts it, with
    // the drag's own event loop.
    const int beyond = 3 * QApplication::startDragDistance();
    const double towards = drop.y() < start.y() ? -1 : 1;
    for (const int extra : {0, 1}) {
        const QPointF past(start.x(), start.y() + towards * (beyond + extra));
        injectMouseEvent(run->native, run->clock, QEvent::MouseMove, past, Qt::LeftButton, Qt::NoButton,
                         Qt::NoModifier);
    }
    QCoreApplication::processEvents();
    const bool unchanged = layerOrderSnapshot(readers(run)) == before;
    if (unchanged == changeExpected) {
        qWarning().noquote() << "layers-drag: dragging" << layerLabel(readers(run), dragged)
                             << (changeExpected ? "changed nothing" : "changed the layers") << "| FAILED";
        run->ok = false;
    }
}

bool sameSet(const QStringList& a, const QStringList& b) {
    return QSet<QString>(a.begin(), a.end()) == QSet<QString>(b.begin(), b.end());
}

// The check after a step: the rows against the collection, where each listed layer sits, that
// exactly they are picked in the list and in the shared selection; its line and its picture.
void checkRows(const State& run, const QString& label, const QStringList& layers, const QString& scene) {
    flushEvents();
    const StateReaders& state = readers(run);
    RowsVerdict verdict = compareLayerRows(state, shownLayerRows(run->list),
                                           expectedLayerRows(state, run->editScene, run->open));
    for (const QString& layer : layers) {
        const QString name = layerLabel(state, layer);
        QListWidgetItem* row = findListRow(run->list, layer);
        if (row == nullptr) {
            verdict.problems << name + QStringLiteral(" has no row");
        } else if (row->isHidden() || run->list->itemWidget(row) == nullptr) {
            verdict.problems << name + QStringLiteral("'s row doesn't show");
        }
        if (!scene.isEmpty()) {
            const QString holder = holderScene(state, run->editScene, layer);
            if (holder != scene) {
                verdict.problems << name + QStringLiteral(" is in ") + state.displayName(holder);
            }
        }
    }
    if (!layers.isEmpty()) {
        const QStringList picked = pickedLayerRows(run->list);
        if (!sameSet(picked, layers)) {
            verdict.problems << QStringLiteral("rows picked: ") + layerLabels(state, picked);
        }
        const QStringList selection = run->client->layerSelection();
        if (!sameSet(selection, layers)) {
            verdict.problems << QStringLiteral("selection: ") + layerLabels(state, selection);
        }
    }
    qInfo().noquote() << layersDragLine(label, verdict);
    run->panel->grab().save(QDir(run->folder).filePath(layersDragPictureName(++run->pictures)));
    run->ok = run->ok && verdict.passed();
}

void undoAndCheck(const State& run, const QString& shortLabel, const QStringList& layers, const QString& scene) {
    run->client->undo();
    checkRows(run, shortLabel + QStringLiteral(", undone"), layers, scene);
}

void pick(const State& run, const QString& label, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    clickRow(run->list, run->window, run->clock, idOf(run, label), modifiers);
}

// The layers list's steps, each undone after its check but the drop that changes nothing.
struct ListStep {
    QStringList picks;  // the first alone, the others with Control
    bool closeFolderFirst;
    const char* dragged;
    const char* target;  // empty: below the rows
    int where;
    bool changeExpected;
    const char* name;
    QStringList layers;
    const char* scene;  // "" the edited scene, else the scene by name
    const char* undoText;  // none: no undo
    const char* undoScene;
};

QString sceneNamed(const State& run, const char* name) {
    const QString wanted = QString::fromUtf8(name);
    if (wanted == QLatin1String("Folder")) {
        return run->folderScene;
    }
    if (wanted == QLatin1String("Nest")) {
        return run->nestScene;
    }
    return run->editScene;
}

const std::vector<ListStep>& listSteps() {
    static const std::vector<ListStep> steps{
        {{"C"}, false, "C", "A", ReorderList::Above, true, "C dragged up, above A", {"C"}, "", "C dragged up", ""},
        {{"A"}, false, "A", "Bottom", ReorderList::Below, true, "A dragged down, below Bottom", {"A"}, "",
         "A dragged down", ""},
        {{"B"}, false, "B", "A", ReorderList::Above, false, "B dropped back where it was", {"B"}, "", nullptr, ""},
        {{"D"}, false, "D", "Folder", ReorderList::Onto, true, "D dragged into Folder (open)", {"D"}, "Folder",
         "D into Folder", ""},
        {{"In 1"}, false, "In 1", "A", ReorderList::Above, true, "In 1 dragged out of Folder, above A", {"In 1"}, "",
         "In 1 out of Folder", "Folder"},
        {{"In 1"}, false, "In 1", "In 2", ReorderList::Above, true, "In 1 dragged up inside Folder", {"In 1"}, "Folder",
         "In 1 up inside Folder", "Folder"},
        {{"A"}, false, "A", "Nest", ReorderList::Onto, true, "A dragged onto Nest (closed: opens)", {"A"}, "Nest",
         "A onto Nest", ""},
        {{"B"}, false, "B", "", ReorderList::Empty, true, "B dragged below the rows", {"B"}, "", "B below the rows", ""},
        {{"A", "C"}, false, "C", "D", ReorderList::Above, true, "A and C dragged up together, above D", {"A", "C"}, "",
         "A and C up together", ""},
        {{"A", "B"}, false, "A", "Folder", ReorderList::Onto, true, "A and B dragged into Folder together", {"A", "B"},
         "Folder", "A and B into Folder", ""},
        {{"D"}, true, "D", "Bottom", ReorderList::Above, true, "Folder closed: D dragged down, above Bottom", {"D"}, "",
         "Folder closed: D down", ""},
        {{"D"}, false, "D", "Folder", ReorderList::Onto, true, "Folder closed: D dragged onto it (opens)", {"D"},
         "Folder", "Folder closed: D into it", ""},
        {{"A", "B"}, true, "B", "Folder", ReorderList::Onto, true,
         "Folder closed: A and B dragged onto it together (opens)", {"A", "B"}, "Folder",
         "Folder closed: A and B into it", ""},
    };
    return steps;
}

void runListStep(const State& run, const ListStep& step) {
    if (step.closeFolderFirst) {
        clickToggle(run, idOf(run, "Folder"));
    }
    for (qsizetype i = 0; i < step.picks.size(); ++i) {
        pick(run, step.picks.at(i), i == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
    const QString target = QString::fromUtf8(step.target);
    dragRow(run, idOf(run, QString::fromUtf8(step.dragged)), target.isEmpty() ? QString() : idOf(run, target),
            step.where, step.changeExpected);
    const QStringList layers = idsOf(run, step.layers);
    checkRows(run, QString::fromUtf8(step.name), layers, sceneNamed(run, step.scene));
    if (step.undoText != nullptr) {
        undoAndCheck(run, QString::fromUtf8(step.undoText), layers, sceneNamed(run, step.undoScene));
    }
}

// Preview steps: canvas pixels of the edited canvas on the preview widget.
QSizeF canvasPixels(const State& run) {
    const QJsonArray resolution = readers(run).editCanvas().value("resolution").toArray();
    const double width = resolution.at(0).toDouble();
    const double height = resolution.at(1).toDouble();
    return width > 0 && height > 0 ? QSizeF(width, height) : QSizeF(1920, 1080);
}

QPointF canvasPoint(const State& run, double x, double y) {
    const QRectF rect = run->preview->canvasRect();
    const QSizeF canvas = canvasPixels(run);
    return {rect.left() + rect.width() * x / canvas.width(), rect.top() + rect.height() * y / canvas.height()};
}

void sendToPreview(const State& run, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
                   Qt::KeyboardModifiers modifiers) {
    QMouseEvent event(type, at, run->preview->mapToGlobal(at), button, held, modifiers,
                      QPointingDevice::primaryPointingDevice());
    QCoreApplication::sendEvent(run->preview, &event);
}

void dragOnPreview(const State& run, QPointF from, QPointF to, Qt::KeyboardModifiers modifiers) {
    sendToPreview(run, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    for (int i = 1; i <= kPreviewMoves; ++i) {
        sendToPreview(run, QEvent::MouseMove, from + (to - from) * (double(i) / kPreviewMoves), Qt::NoButton,
                      Qt::LeftButton, modifiers);
    }
    sendToPreview(run, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
    QCoreApplication::processEvents();
}

QJsonArray layerPos(const State& run, const QString& layer) {
    const SceneGeometry geometry(readers(run), kEditedCanvas);
    QJsonObject item;
    if (!geometry.pathTo(run->editScene, layer, nullptr, nullptr, &item)) {
        return {};
    }
    return item.value("placement").toObject().value("transform").toObject().value("pos").toArray();
}

QList<QJsonArray> positions(const State& run, const QStringList& layers) {
    QList<QJsonArray> all;
    for (const QString& layer : layers) {
        all << layerPos(run, layer);
    }
    return all;
}

void checkMoved(const State& run, const QString& label, const QStringList& layers, const QList<QJsonArray>& before) {
    for (qsizetype i = 0; i < layers.size(); ++i) {
        if (layerPos(run, layers.at(i)) == before.value(i)) {
            qWarning().noquote() << "layers-drag:" << label << "| FAILED | didn't move";
            run->ok = false;
            break;
        }
    }
    checkRows(run, label, layers, run->editScene);
}

// The first double spin box in the field of the Inspector's "Position" row.
QDoubleSpinBox* inspectorPosition(const State& run) {
    auto* inspector = run->window->findChild<InspectorPanel*>();
    if (inspector == nullptr) {
        return nullptr;
    }
    for (QFormLayout* form : inspector->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            const QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
            const auto* label = labelItem != nullptr ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
            if (label == nullptr || label->text() != QLatin1String("Position")) {
                continue;
            }
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            if (field == nullptr) {
                continue;
            }
            if (QWidget* widget = field->widget()) {
                if (auto* spin = qobject_cast<QDoubleSpinBox*>(widget)) {
                    return spin;
                }
                if (auto* spin = widget->findChild<QDoubleSpinBox*>()) {
                    return spin;
                }
            } else if (QLayout* layout = field->layout()) {
                for (int i = 0; i < layout->count(); ++i) {
                    if (auto* spin = qobject_cast<QDoubleSpinBox*>(layout->itemAt(i)->widget())) {
                        return spin;
                    }
                }
            }
        }
    }
    return nullptr;
}

void previewSteps(const State& run) {
    const QString a = idOf(run, "A");
    const QString c = idOf(run, "C");
    const QString b = idOf(run, "B");
    {
        pick(run, "A");
        const QList<QJsonArray> before = positions(run, {a});
        dragOnPreview(run, canvasPoint(run, 230, 180), canvasPoint(run, 330, 260), Qt::NoModifier);
        checkMoved(run, "A dragged on the preview (snapping)", {a}, before);
        undoAndCheck(run, "A dragged on the preview (snapping)", {a}, run->editScene);
    }
    {
        const QList<QJsonArray> before = positions(run, {a});
        dragOnPreview(run, canvasPoint(run, 230, 180), canvasPoint(run, 317, 251), Qt::ControlModifier);
        checkMoved(run, "A dragged on the preview (no snapping)", {a}, before);
        undoAndCheck(run, "A dragged on the preview (no snapping)", {a}, run->editScene);
    }
    {
        const QList<QJsonArray> before = positions(run, {a});
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(run->preview, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(run->preview, &release);
        checkMoved(run, "A nudged with the arrow key", {a}, before);
        undoAndCheck(run, "A nudged", {a}, run->editScene);
    }
    {
        pick(run, "A");
        pick(run, "C", Qt::ControlModifier);
        const QList<QJsonArray> before = positions(run, {a, c});
        dragOnPreview(run, canvasPoint(run, 1030, 180), canvasPoint(run, 1080, 300), Qt::NoModifier);
        checkMoved(run, "A and C moved together on the preview", {a, c}, before);
        undoAndCheck(run, "A and C moved together", {a, c}, run->editScene);
    }
    {
        pick(run, "B");
        flushEvents();
        const QList<QJsonArray> before = positions(run, {b});
        if (QDoubleSpinBox* position = inspectorPosition(run)) {
            position->setValue(position->value() + kInspectorStep);
        }
        checkMoved(run, "B placed from the Inspector's Position", {b}, before);
        undoAndCheck(run, "B placed from the Inspector", {b}, run->editScene);
    }
}

void script(const State& run) {
    if (run->window == nullptr) {
        endRun(kNoWidgets);
        return;
    }
    run->panel = run->window->findChild<LayersPanel*>();
    run->list = run->panel != nullptr ? run->panel->findChild<ReorderList*>() : nullptr;
    run->preview = run->main != nullptr ? run->main->mainPreview() : run->window->findChild<PreviewWidget*>();
    run->native = run->window->windowHandle();
    if (run->list == nullptr || !run->list->isVisible() || run->preview == nullptr || run->native == nullptr) {
        qWarning().noquote() << "layers-drag: no Layers list, preview or window";
        endRun(kNoWidgets);
        return;
    }
    // What the panel holds open already (nothing on a fresh start), then every change it reports.
    run->open = run->panel->expandedScenes();
    const std::weak_ptr<Run> weak = run;
    QObject::connect(run->panel, &LayersPanel::expandedChanged, qApp, [weak](QSet<QString> open) {
        if (const State held = weak.lock()) {
            held->open = std::move(open);
        }
    });
    run->editScene = readers(run).editScene();
    for (const char* label : {"A", "B", "C", "D", "Bottom", "Folder", "Nest", "In 1", "In 2"}) {
        run->ids.insert(QString::fromUtf8(label), layerIdByLabel(readers(run), QString::fromUtf8(label)));
    }
    clickToggle(run, idOf(run, "Folder"));
    checkRows(run, "start (Folder open)", {}, {});
    for (const ListStep& step : listSteps()) {
        runListStep(run, step);
    }
    previewSteps(run);
    qInfo().noquote() << "layers-drag:" << (run->ok ? "every step held" : "FAILED");
    endRun(run->ok ? 0 : kStepFailed);
}

// A colour block of 300 x 200 canvas pixels: at (x, y) in the edited scene, or where the core
// puts it in the scene given.
bool addTestLayer(CoreClient& client, double canvasHeight, const QString& name, const QString& scene, double x,
                  double y) {
    const QJsonObject values{{"size", typedVec2(kLayerWidth / canvasHeight, kLayerHeight / canvasHeight)}};
    const QJsonArray made = newSourceValues(client, QStringLiteral("tandra.color"),
                                            uniqueName(client.readers(), name), values, false, {});
    QJsonArray commands;
    if (!scene.isEmpty()) {
        for (const QJsonValue& layout : client.ensureLayoutCommand(scene)) {
            commands.append(layout);
        }
    }
    for (const QJsonValue& value : made) {
        QJsonObject command = value.toObject();
        if (command.value("cmd").toString() == QLatin1String("add_item")) {
            if (scene.isEmpty()) {
                QJsonObject item = command.value("item").toObject();
                item.insert("placement", freePlacementAt(x / canvasHeight, y / canvasHeight));
                command.insert("item", item);
            } else {
                command.insert("scene", scene);
            }
        }
        commands.append(command);
    }
    return client.transact(QStringLiteral("Add ") + name, commands);
}

QString createTestScene(CoreClient& client, const QString& name) {
    const QString id = CoreClient::newId();
    client.transact(QStringLiteral("Add scene"),
                    QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", id}, {"name", name}}});
    return id;
}

bool nestScene(CoreClient& client, const QString& scene) {
    return client.transact(QStringLiteral("Nest"), placementCommands(client, QStringLiteral("scene"), scene, {}));
}

void endSoon(QApplication* app, int code) {
    QTimer::singleShot(0, app, [code] { endRun(code); });
}

void arm(HookFrame& frame, const QString& folder) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        qWarning().noquote() << "layers-drag: run with QT_QPA_PLATFORM=minimal, or on a display (the offscreen "
                                "platform has no drag and drop)";
        endSoon(frame.app, kOffscreen);
        return;
    }
    QDir().mkpath(folder);
    CoreClient& client = *frame.client;
    reportRefusals(client, frame.app, QStringLiteral("layers-drag"));
    const double height = editedCanvasHeight(client);
    auto run = std::make_shared<Run>();
    run->window = frame.window;
    run->main = frame.main;
    run->client = frame.client;
    run->folder = folder;
    run->folderScene = createTestScene(client, QStringLiteral("Folder"));
    run->nestScene = createTestScene(client, QStringLiteral("Nest"));
    const QString edited;
    const bool made = addTestLayer(client, height, QStringLiteral("In 1"), run->folderScene, 0, 0) &&
                      addTestLayer(client, height, QStringLiteral("In 2"), run->folderScene, 0, 0) &&
                      addTestLayer(client, height, QStringLiteral("N 1"), run->nestScene, 0, 0) &&
                      addTestLayer(client, height, QStringLiteral("Bottom"), edited, 40, 700) &&
                      addTestLayer(client, height, QStringLiteral("A"), edited, 80, 80) &&
                      addTestLayer(client, height, QStringLiteral("B"), edited, 480, 80) &&
                      nestScene(client, run->folderScene) &&
                      addTestLayer(client, height, QStringLiteral("C"), edited, 880, 80) &&
                      addTestLayer(client, height, QStringLiteral("D"), edited, 1280, 80) &&
                      nestScene(client, run->nestScene);
    if (!made) {
        endSoon(frame.app, kSetUpRefused);
        return;
    }
    frame.window->show();
    QTimer::singleShot(kFirstStepMs, frame.window, [run] { script(run); });
}

}  // namespace layers_drag
}  // namespace

HookRow layersDragHook() {
    HookRow row;
    row.name = QStringLiteral("--layers-drag");
    row.value = ValueKind::Path;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, layers_drag::kOffscreen, layers_drag::kSetUpRefused, layers_drag::kNoWidgets,
                     layers_drag::kStepFailed};
    row.arm = [](HookFrame& frame, const QString& folder) { layers_drag::arm(frame, folder); };
    return row;
}

}  // namespace tandra::selftest
