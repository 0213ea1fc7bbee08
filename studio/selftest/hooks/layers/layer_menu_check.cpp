#include "selftest/hooks/layers/layer_menu_check.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QMenu>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <memory>

#include "core/core_client.h"
#include "core/state_readers.h"
#include "panels/layers_panel.h"
#include "theme/reorder_list.h"
#include "preview/geometry/content_crop.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/widget/layer_menu_filler.h"
#include "preview/widget/preview_widget.h"
#include "selftest/harness/collection_readers.h"
#include "selftest/harness/fixture_commands.h"
#include "selftest/harness/geometry_probes.h"
#include "selftest/harness/pointer_input.h"
#include "selftest/harness/report.h"
#include "selftest/harness/routines.h"
#include "selftest/harness/steps.h"
#include "sources/typed_values.h"
#include "window/main_window.h"

namespace tandra::selftest {
namespace {
// Named within, so that a unity batch's other files' local names never meet these.
namespace menu_check {

constexpr int kFirstPhaseMs = 600;
constexpr int kSecondPhaseMs = 800;
constexpr int kAnswerMs = 300;
constexpr int kRenamePollMs = 100;
const QString kCaptureType = QStringLiteral("obs.pipewire-screen-capture-source");
const QString kCaptureName = QStringLiteral("Screen Capture (PipeWire)");

QString t(const char* text) {
    return QObject::tr(text);
}

struct LayerMenuCheck {
    QApplication* app = nullptr;
    MainWindow* main = nullptr;
    CoreClient* client = nullptr;
    PlaceInto into;
    QString backdropSource;
    QString backdropLayer;
    QString captureSource;
    QString captureLayer;
    QStringList failures;
    // "Replace source…": the layer before, its place in the order and the kinds offered.
    QJsonObject before;
    qsizetype position = -1;
    QStringList seen;
    bool answered = false;
};
using State = std::shared_ptr<LayerMenuCheck>;

QJsonObject itemOf(const State& check, const QString& layerId) {
    return itemById(check->client->readers(), layerId);
}

QString sourceOf(const QJsonObject& item) {
    return item.value("content").toObject().value("source").toString();
}

QJsonObject sourceRecord(const State& check, const QString& sourceId) {
    return check->client->readers().source(sourceId);
}

QStringList filterNames(const QJsonObject& source) {
    QStringList names;
    for (const QJsonValue& filter : source.value("filters").toArray()) {
        names << filter.toObject().value("name").toString();
    }
    return names;
}

// A paste selects the layer it adds in the window's preview.
QString firstSelected(const State& check) {
    const QString picked = check->main->selectedItem();
    return picked.isEmpty() ? check->client->layerSelection().value(0) : picked;
}

void expectHeld(const State& check, bool held, const QString& step) {
    expect(check->failures, held, step);
}

bool offered(const QAction* action) {
    return action != nullptr && action->isEnabled();
}

// A user's pick never acts in the turn that opened the menu: what the pick changed (the
// selection the window's clipboards read) is delivered before the next step.
void triggerIfThere(QAction* action) {
    if (action != nullptr) {
        action->trigger();
        flushEvents();
    }
}

// The window's clipboards copy from and paste onto the layer its preview has selected, which
// the shared layer selection alone does not move: both are set, as a click on the layer does.
void selectOnly(const State& check, const QString& layerId) {
    check->client->setLayerSelection(layerId.isEmpty() ? QStringList() : QStringList{layerId});
    if (PreviewWidget* preview = check->main->mainPreview()) {
        preview->setSelectedItem(layerId);
    }
    flushEvents();
}

QJsonObject addFilterCommand(const QString& sourceId, const QString& typeId, const QString& name, int index) {
    return QJsonObject{{"cmd", "add_filter"},    {"source", sourceId}, {"id", CoreClient::newId()},
                       {"type_id", typeId},      {"name", name},       {"index", index},
                       {"enabled", true},        {"props", QJsonObject{{"values", QJsonObject{}}}}};
}

bool sameMembers(const QJsonObject& a, const QJsonObject& b, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (a.value(QLatin1String(key)) != b.value(QLatin1String(key))) {
            return false;
        }
    }
    return true;
}

// The canvas as wide as its aspect and one high.
double canvasAspect(const State& check) {
    const QJsonArray resolution = check->client->readers().mainCanvas().value("resolution").toArray();
    const double width = resolution.at(0).toDouble();
    const double height = resolution.at(1).toDouble();
    return width > 0 && height > 0 ? width / height : 16.0 / 9.0;
}

double canvasPixelsHigh(const State& check) {
    const QJsonArray resolution = check->client->readers().mainCanvas().value("resolution").toArray();
    const double height = resolution.at(1).toDouble();
    return height > 0 ? height : 1080;
}

QString boxText(const QRectF& box) {
    return QStringLiteral("%1,%2 %3x%4").arg(box.left()).arg(box.top()).arg(box.width()).arg(box.height());
}

bool pairIs(const QJsonValue& value, double a, double b) {
    const QJsonArray pair = value.toArray();
    return pair.size() == 2 && near(pair.at(0).toDouble(), a) && near(pair.at(1).toDouble(), b);
}

// The fixture: the two sources, the capture's two filters in one step, each placed by its own.
void buildFixture(const State& check) {
    CoreClient& client = *check->client;
    check->into = editedSceneOnMainCanvas(client);
    check->backdropSource =
        createSource(client, "tandra.color", "Backdrop",
                     QJsonObject{{"color", typedColor(QColor(20, 22, 28, 255))}, {"size", typedVec2(0.5, 0.5)}});
    check->captureSource = createSource(client, kCaptureType, kCaptureName, QJsonObject{});
    client.transact(QStringLiteral("Filters"),
                    QJsonArray{addFilterCommand(check->captureSource, "tandra.filter.color_correction",
                                                "Color Correction", 0),
                               addFilterCommand(check->captureSource, "tandra.filter.gain", "Gain", 1)});
    check->backdropLayer = placeSource(client, check->into, check->backdropSource, 0.05, 0.05, 1.0, 0, 0);
    check->captureLayer = placeSource(client, check->into, check->captureSource, 0.4, 0.3, 0.6, 7.5, 24);
}

// Rename and replace offered; the transform and filter clipboards, pasted and undone.
void checkClipboards(const State& check) {
    CoreClient& client = *check->client;
    selectOnly(check, check->captureLayer);
    {
        QMenu menu;
        const QHash<QString, QAction*> entries = layerMenuActions(&menu, check->captureLayer);
        const QAction* rename = entries.value(t("Rename…"));
        expectHeld(check, rename != nullptr && rename->shortcut() == QKeySequence(Qt::Key_F2),
                   "Rename… shows the rename key");
        expectHeld(check, entries.contains(t("Replace source…")), "Replace source… is offered");
        QAction* copyTransform = entries.value(t("Copy transform"));
        expectHeld(check,
                   copyTransform != nullptr &&
                       copyTransform->shortcut() == QKeySequence(QStringLiteral("Ctrl+Shift+C")),
                   "Copy transform with Ctrl+Shift+C");
        const QAction* pasteTransform = entries.value(t("Paste transform"));
        expectHeld(check, pasteTransform != nullptr && !pasteTransform->isEnabled(),
                   "Paste transform greyed out before a copy");
        QAction* copyFilters = entries.value(t("Copy filters"));
        expectHeld(check, offered(copyFilters), "Copy filters on a source with filters");
        const QAction* pasteFilters = entries.value(t("Paste filters"));
        expectHeld(check, pasteFilters != nullptr && !pasteFilters->isEnabled(),
                   "Paste filters greyed out before a copy");
        triggerIfThere(copyTransform);
        triggerIfThere(copyFilters);
    }
    const QJsonObject remembered = itemOf(check, check->backdropLayer);
    // The backdrop's menu is opened over the backdrop, which a right-click selects.
    selectOnly(check, check->backdropLayer);
    {
        QMenu menu;
        QAction* paste = layerMenuActions(&menu, check->backdropLayer).value(t("Paste transform"));
        expectHeld(check, offered(paste), "Paste transform after a copy");
        triggerIfThere(paste);
        const bool pasted = itemOf(check, check->backdropLayer) != remembered;
        expectHeld(check,
                   sameMembers(itemOf(check, check->backdropLayer), itemOf(check, check->captureLayer),
                               {"placement", "crop"}),
                   "the transform and crop pasted");
        // Nothing pasted, nothing to undo: an undo then would take back the fixture's own steps.
        expectHeld(check, pasted && client.undo() && itemOf(check, check->backdropLayer) == remembered,
                   "Paste transform is one undo step");
    }
    {
        QMenu menu;
        QAction* paste = layerMenuActions(&menu, check->backdropLayer).value(t("Paste filters"));
        expectHeld(check, offered(paste), "Paste filters after a copy");
        triggerIfThere(paste);
        const QStringList names = filterNames(sourceRecord(check, check->backdropSource));
        expectHeld(check, names == QStringList{"Color Correction"},
                   "the picture filter pasted, the sound one left out: " + names.join(", "));
        expectHeld(check,
                   !names.isEmpty() && client.undo() &&
                       sourceRecord(check, check->backdropSource).value("filters").toArray().isEmpty(),
                   "Paste filters is one undo step");
    }
}

// "Fit to canvas" of a flipped, turned layer in a fill box, then the source's size changing under it.
void checkFitToCanvas(const State& check) {
    CoreClient& client = *check->client;
    const double aspect = canvasAspect(check);
    const double pixelsHigh = canvasPixelsHigh(check);
    const QString source = createSource(client, kCaptureType, "Game Capture",
                                        QJsonObject{{"size_hint", sizeHintValue(pixelsHigh, 2560, 1440)}});
    const QString layer = placeSource(client, check->into, source, 0.1, 0.2, 0.3, 12, 0);
    const QJsonObject box{{"pos", QJsonArray{0.1, 0.2}},
                          {"anchor", QJsonArray{0, 0}},
                          {"scale", QJsonArray{-1, 1}},
                          {"rotation", 12},
                          {"bounds", QJsonObject{{"kind", "fill"},
                                                 {"size", QJsonArray{0.4, 0.4}},
                                                 {"align", QJsonArray{0, 0}},
                                                 {"crop_to_bounds", true}}}};
    client.transact(QStringLiteral("Box"),
                    QJsonArray{QJsonObject{{"cmd", "set_transform"}, {"item", layer}, {"transform", box}}});
    const QJsonObject remembered = itemOf(check, layer);
    {
        QMenu menu;
        QAction* fit = layerMenuActions(&menu, layer).value(t("Fit to canvas"));
        expectHeld(check, offered(fit), "Fit to canvas is offered");
        triggerIfThere(fit);
    }
    const QJsonObject fitted = itemTransform(client, layer);
    reportLine("layer-menu: Fit to canvas -> " +
               QString::fromUtf8(QJsonDocument(fitted).toJson(QJsonDocument::Compact)));
    const QJsonObject bounds = fitted.value("bounds").toObject();
    expectHeld(check,
               bounds.value("kind").toString() == "fit" && pairIs(bounds.value("size"), aspect, 1) &&
                   pairIs(bounds.value("align"), 0.5, 0.5) && !bounds.value("crop_to_bounds").toBool(),
               "Fit to canvas gives a canvas-sized Fit box");
    expectHeld(check,
               pairIs(fitted.value("pos"), aspect / 2, 0.5) && pairIs(fitted.value("anchor"), 0.5, 0.5) &&
                   pairIs(fitted.value("scale"), 1, 1) && near(fitted.value("rotation").toDouble(), 0),
               "Fit to canvas centers it, unflipped and unrotated");
    const QRectF canvas(0, 0, aspect, 1);
    const QRectF drawn = layerBounds(client, layer);
    expectHeld(check, sameRect(drawn, canvas), "a 16:9 picture fills the canvas: " + boxText(drawn));
    const auto resize = [&](double width, double height) {
        client.transact(QStringLiteral("Resolution"),
                        QJsonArray{QJsonObject{{"cmd", "set_property"},
                                               {"node", source},
                                               {"key", "size_hint"},
                                               {"value", sizeHintValue(pixelsHigh, width, height)}}});
        return layerBounds(client, layer);
    };
    const QRectF lower = resize(1920, 1080);
    expectHeld(check, sameRect(lower, drawn),
               "the source going 2560x1440 -> 1920x1080 keeps its drawn box: " + boxText(lower));
    const QRectF square = resize(1280, 1024);
    expectHeld(check,
               near(square.height(), 1) && near(square.width(), 1.25) &&
                   near(square.center().x(), aspect / 2) && near(square.center().y(), 0.5),
               "a 5:4 picture still fits the canvas, centered");
    resize(2560, 1440);
    bool undone = true;
    for (int i = 0; i < 4; ++i) {
        undone = client.undo() && undone;
    }
    expectHeld(check, undone && itemOf(check, layer) == remembered, "Fit to canvas is one undo step");
}

// What the display's mode is while the check runs: it drops, and comes back.
struct HeldDisplaySize {
    QString sourceId;
    QSize size{2560, 1440};
};

// The part of a cropped capture's picture left at its live size, in live pixels.
QSizeF visiblePart(const QJsonObject& source, const QJsonObject& crop, QSize live) {
    const QPointF scale = captureLiveScale(source, live);
    return {live.width() - (crop.value("left").toDouble() + crop.value("right").toDouble()) * scale.x(),
            live.height() - (crop.value("top").toDouble() + crop.value("bottom").toDouble()) * scale.y()};
}

QString sizeText(QSizeF size) {
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

// The display capture picked in the main preview, then its left edge cut 30 px by an Alt-drag
// through the window system while its picture is 1920x1080 and its crop is counted in 2560x1440's
// pixels (`visibleRows`: the picture rows the drawn box shows now).
void checkAltCropInPreview(const State& check, const QString& layer, double visibleRows) {
    CoreClient& client = *check->client;
    PreviewWidget* preview = check->main->mainPreview();
    const bool picked = preview != nullptr && check->main->selectLayerNamed(QStringLiteral("Odyssey G95SC")) &&
                        preview->selectedItem() == layer;
    const QRectF drawn = picked ? preview->canvasTransform().mapRect(layerBounds(client, layer)) : QRectF();
    expectHeld(check, picked && !drawn.isEmpty(), "the display capture's layer is picked in the preview");
    QWindow* window = picked && preview->window() != nullptr ? preview->window()->windowHandle() : nullptr;
    if (drawn.isEmpty() || window == nullptr) {
        return;
    }
    // The preview cuts only the picture layers it knows the size of, a screen capture not among
    // them: the drag would be a move, so it is told and left out.
    if (!preview->canCrop(itemOf(check, layer))) {
        reportLine(QStringLiteral("layer-menu: Alt-crop left out: the preview doesn't crop a display capture"));
        return;
    }
    const QPointF edge(drawn.left(), drawn.center().y());
    const QPointF inWindow = preview->mapTo(preview->window(), QPointF(0, 0));
    const QPointF step(30.0 / 4, 0);
    int clock = 0;
    injectMouseEvent(window, clock, QEvent::MouseButtonPress, edge + inWindow, Qt::LeftButton, Qt::LeftButton,
                     Qt::AltModifier);
    for (int i = 0; i <= 4; ++i) {
        injectMouseEvent(window, clock, QEvent::MouseMove, edge + step * i + inWindow, Qt::LeftButton, Qt::NoButton,
                         Qt::AltModifier);
    }
    injectMouseEvent(window, clock, QEvent::MouseButtonRelease, edge + step * 4 + inWindow, Qt::NoButton,
                     Qt::LeftButton, Qt::AltModifier);
    flushEvents();
    const QJsonObject crop = itemOf(check, layer).value("crop").toObject();
    const QRectF after = preview->canvasTransform().mapRect(layerBounds(client, layer));
    // 30 screen pixels in the 1920x1080 picture's pixels, then in 2560x1440's.
    const double want = 200 + 30.0 * visibleRows / drawn.height() / 0.75;
    const double edgeMoved = after.left() - drawn.left();
    const double cornerMoved = QLineF(after.bottomRight(), drawn.bottomRight()).length();
    reportLine(QStringLiteral("layer-menu: Alt-crop 30 px on a 1920x1080 picture measured at 2560x1440 -> %1 "
                              "want left %2 edge moved %3 far corner moved %4")
                   .arg(QString::fromUtf8(QJsonDocument(crop).toJson(QJsonDocument::Compact)))
                   .arg(want)
                   .arg(edgeMoved)
                   .arg(cornerMoved));
    const double left = crop.value("left").toDouble();
    expectHeld(check,
               within(left, want, 2) && near(crop.value("right").toDouble(), 200) &&
                   near(crop.value("bottom").toDouble(), 0),
               QStringLiteral("the Alt-crop is stored in 2560x1440's pixels: left %1, want %2").arg(left).arg(want));
    expectHeld(check, cornerMoved < 1.5, QStringLiteral("the far corner stays put: moved %1 px").arg(cornerMoved));
    expectHeld(check, within(edgeMoved, 30, 1.5),
               QStringLiteral("the cut edge follows the mouse: %1 px of 30").arg(edgeMoved));
}

// A display capture whose mode drops from 2560x1440 to 1920x1080 under its fitted, cropped layer:
// the drawn box stays, the crop keeps the same share of the picture.
void checkDisplayModeDrop(const State& check) {
    CoreClient& client = *check->client;
    auto held = std::make_shared<HeldDisplaySize>();
    // The display's live size is the check's while the guard lives; every other source's is what
    // the provider before it answers.
    auto guard = std::make_unique<QObject>();
    const LiveSizeProvider before = liveSizeProvider();
    SceneGeometry::setLiveSizeProvider(guard.get(), [held, before](const QString& sourceId, QSize* size) {
        if (!held->sourceId.isEmpty() && sourceId == held->sourceId) {
            if (size != nullptr) {
                *size = held->size;
            }
            return true;
        }
        return before ? before(sourceId, size) : false;
    });
    held->sourceId = createSource(client, "tandra.display_capture", "Odyssey G95SC",
                                  QJsonObject{{"layout_size", typedText(QStringLiteral("2560x1440"))}});
    const QString layer = placeSource(client, check->into, held->sourceId, 0, 0, 1.0, 0, 200);
    {
        QMenu menu;
        triggerIfThere(layerMenuActions(&menu, layer).value(t("Fit to canvas")));
    }
    const QJsonObject crop{{"left", 200}, {"top", 40}, {"right", 200}, {"bottom", 0}};
    client.transact(QStringLiteral("Crop"),
                    QJsonArray{QJsonObject{{"cmd", "set_crop"}, {"item", layer}, {"crop", crop}}});
    const QRectF first = layerBounds(client, layer);
    reportLine("layer-menu: display capture cropped 200/40 of 2560x1440: drawn " + boxText(first));
    const QJsonObject source = sourceRecord(check, held->sourceId);
    const QJsonObject stored = itemOf(check, layer).value("crop").toObject();
    const QSizeF atFull = visiblePart(source, stored, {2560, 1440});
    held->size = {1920, 1080};
    const QRectF lower = layerBounds(client, layer);
    expectHeld(check, sameRect(first, lower),
               "a display capture's mode dropping keeps its drawn box: " + boxText(first) + " -> " + boxText(lower));
    expectHeld(check, within(atFull.width(), 2160, 1e-6) && within(atFull.height(), 1400, 1e-6),
               "cropped at 2560x1440: " + sizeText(atFull));
    const QSizeF atLower = visiblePart(source, stored, {1920, 1080});
    expectHeld(check, within(atLower.width(), 1620, 1e-6) && within(atLower.height(), 1050, 1e-6),
               "the same share of 1920x1080: " + sizeText(atLower));
    const QPointF scale = captureLiveScale(source, {1920, 1080});
    expectHeld(check, near(scale.x(), 0.75) && near(scale.y(), 0.75),
               "crop pixels scale to the picture sent: " + QStringLiteral("%1x%2").arg(scale.x()).arg(scale.y()));
    checkAltCropInPreview(check, layer, atLower.height());
    // The crop before the drag, for the mode coming back.
    client.transact(QStringLiteral("Crop"),
                    QJsonArray{QJsonObject{{"cmd", "set_crop"}, {"item", layer}, {"crop", stored}}});
    held->size = {2560, 1440};
    expectHeld(check, sameRect(layerBounds(client, layer), first), "back at 2560x1440, the same box");
    // The provider before the check's answers again once the guard is gone.
    SceneGeometry::setLiveSizeProvider(check->app, before);
    guard.reset();
}

// The popup of source kinds "Replace source…" opened: its entries read, then "Color" picked.
void pickColorFromSourceMenu(const State& check) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) {
        return;
    }
    QAction* colour = nullptr;
    for (QAction* action : menu->actions()) {
        // A hidden entry is not offered: the add menu hides what cannot replace a source.
        if (action->isSeparator() || !action->isVisible()) {
            continue;
        }
        check->seen << action->text();
        if (action->text() == t("Color")) {
            colour = action;
        }
    }
    menu->close();
    triggerIfThere(colour);
}

void checkReplaced(const State& check) {
    const QJsonObject after = itemOf(check, check->captureLayer);
    const QString replacement = sourceOf(after);
    expectHeld(check,
               !check->seen.isEmpty() && !check->seen.contains(t("Divider")) && !check->seen.contains(t("Scene")),
               "the Add menu, for a source only: " + check->seen.join(" | "));
    expectHeld(check,
               !replacement.isEmpty() && replacement != check->captureSource &&
                   sourceRecord(check, replacement).value("type_id").toString() == "tandra.color",
               "the layer shows a new Color");
    expectHeld(check, sameMembers(check->before, after, {"id", "scene_item_id"}),
               "the layer's id and OBS item number kept");
    expectHeld(check, sameMembers(check->before, after, {"placement", "crop", "visible"}),
               "its place, crop and visibility kept");
    const QStringList names = filterNames(sourceRecord(check, replacement));
    expectHeld(check, names == QStringList{"Color Correction"}, "its picture filter came along: " + names.join(", "));
    const QString name = check->client->readers().displayName(replacement);
    expectHeld(check, name == kCaptureName, "the new source took the old name: " + name);
    const QJsonArray items = check->client->readers().editItems(check->into.scene);
    qsizetype now = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).toObject().value("id").toString() == check->captureLayer) {
            now = i;
        }
    }
    expectHeld(check, check->position >= 0 && check->position == now, "its place in the order kept");
    const bool undone = check->client->undo();
    expectHeld(check,
               undone && itemOf(check, check->captureLayer) == check->before &&
                   check->client->readers().displayName(check->captureSource) == kCaptureName &&
                   sourceRecord(check, replacement).isEmpty(),
               "Replace source is one undo step");
}

void checkRenameKey(const State& check) {
    check->main->selectLayerNamed(QStringLiteral("Backdrop"));
    // The list renames its current layer, which follows the shared selection, not the preview's.
    selectOnly(check, check->backdropLayer);
    LayersPanel* panel = check->main->findChild<LayersPanel*>();
    ReorderList* list = panel != nullptr ? panel->findChild<ReorderList*>() : nullptr;
    expectHeld(check, list != nullptr, "the Layers list");
    if (list != nullptr) {
        check->main->activateWindow();
        // Without a window manager nothing hands the window the focus the key needs.
        QApplication::setActiveWindow(check->main);
        QApplication::processEvents();
        list->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QWindow* window = check->main->windowHandle();
        // Answered once it shows, however long the key takes to arrive; polled from inside the
        // dialog's own loop.
        waitForWindow(check->app, Opened::Modal, WindowMatch{"QInputDialog", {}}, kRenamePollMs,
                      [check](QWidget* open) {
                          auto* dialog = qobject_cast<QInputDialog*>(open);
                          if (dialog == nullptr) {
                              return;
                          }
                          check->answered = dialog->textValue() == QStringLiteral("Backdrop");
                          dialog->setTextValue(QStringLiteral("Backdrop renamed"));
                          dialog->accept();
                      });
        // The press opens the rename dialog in its own loop, which the answer above closes.
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::SynchronousDelivery>(
            window, QEvent::KeyRelease, Qt::Key_F2, Qt::NoModifier);
    }
    expectHeld(check, check->answered, "the rename key asks for the picked layer's name");
    expectHeld(check, check->client->readers().displayName(check->backdropSource) == "Backdrop renamed",
               "the rename key renamed it");
}

// The "Paste layer (…)" entries the backdrop's menu offers, in a menu of the caller's.
QHash<QString, QAction*> pasteMenu(const State& check, QMenu& menu, const QString& title) {
    fillLayerMenuFor(&menu, check->backdropLayer);
    return submenuActions(&menu, title);
}

void copyLayerOf(const State& check, const QString& layerId, bool expectOffered) {
    selectOnly(check, layerId);
    QMenu menu;
    QAction* copy = layerMenuActions(&menu, layerId).value(t("Copy layer"));
    if (expectOffered) {
        expectHeld(check, offered(copy), "Copy layer is offered and enabled for a source layer");
    }
    triggerIfThere(copy);
}

bool allEnabled(const QJsonObject& source) {
    for (const QJsonValue& filter : source.value("filters").toArray()) {
        if (!filter.toObject().value("enabled").toBool(true)) {
            return false;
        }
    }
    return true;
}

void checkSeparateCopies(const State& check) {
    CoreClient& client = *check->client;
    const QJsonObject before = itemOf(check, check->captureLayer);
    copyLayerOf(check, check->captureLayer, true);
    const QString title = t("Paste layer (%1)").arg(client.readers().displayName(check->captureSource));
    {
        QMenu menu;
        QAction* separate = pasteMenu(check, menu, title).value(t("As a separate copy"));
        expectHeld(check, offered(separate), "Paste layer > As a separate copy is offered after Copy layer");
        triggerIfThere(separate);
    }
    const QString first = firstSelected(check);
    const QString firstSource = sourceOf(itemOf(check, first));
    expectHeld(check, !first.isEmpty() && first != check->captureLayer && first != check->backdropLayer,
               "the first paste makes a new item id");
    expectHeld(check, !firstSource.isEmpty() && firstSource != check->captureSource,
               "the first paste makes a new source id");
    expectHeld(check, sameMembers(before, itemOf(check, first), {"placement", "crop"}),
               "the pasted layer keeps the copied transform and crop");
    const QStringList names = filterNames(sourceRecord(check, firstSource));
    expectHeld(check, names.size() == 2 && names.contains("Color Correction") && names.contains("Gain"),
               "the pasted source's filters came along: " + names.join(", "));
    {
        QMenu menu;
        triggerIfThere(pasteMenu(check, menu, title).value(t("As a separate copy")));
    }
    const QString second = firstSelected(check);
    const QString secondSource = sourceOf(itemOf(check, second));
    expectHeld(check, !second.isEmpty() && second != first && !secondSource.isEmpty() && secondSource != firstSource,
               "pasting twice makes two separate copies, not the same one again");
    const QString firstFilter =
        sourceRecord(check, firstSource).value("filters").toArray().at(0).toObject().value("id").toString();
    client.transact(QStringLiteral("Disable"), QJsonArray{QJsonObject{
                                                   {"cmd", "set_filter_enabled"}, {"filter", firstFilter}, {"enabled", false}}});
    expectHeld(check,
               allEnabled(sourceRecord(check, secondSource)) && allEnabled(sourceRecord(check, check->captureSource)),
               "the two pastes and the original are independent: disabling one's filter leaves the others alone");
    for (int i = 0; i < 3; ++i) {
        client.undo();
    }
    selectOnly(check, check->captureLayer);
}

void checkLinkedCopy(const State& check) {
    CoreClient& client = *check->client;
    copyLayerOf(check, check->captureLayer, false);
    const QString title = t("Paste layer (%1)").arg(client.readers().displayName(check->captureSource));
    {
        QMenu menu;
        QAction* linked = pasteMenu(check, menu, title).value(t("Linked to the original"));
        expectHeld(check, offered(linked), "Paste layer > Linked to the original is offered");
        triggerIfThere(linked);
    }
    const QString pasted = firstSelected(check);
    expectHeld(check, !pasted.isEmpty() && sourceOf(itemOf(check, pasted)) == check->captureSource,
               "Linked points at the SAME source, not a new one");
    client.undo();
    selectOnly(check, check->captureLayer);
}

void checkDevicePaste(const State& check) {
    CoreClient& client = *check->client;
    const QString webcam = createSource(client, "tandra.camera", "Webcam", QJsonObject{});
    const QString webcamLayer = placeSource(client, check->into, webcam, 0, 0, 1.0, 0, 0);
    client.transact(QStringLiteral("Filters"),
                    QJsonArray{addFilterCommand(webcam, "tandra.filter.color_correction", "Color Correction", 0)});
    copyLayerOf(check, webcamLayer, false);
    const QString title = t("Paste layer (%1)").arg(QStringLiteral("Webcam"));
    const qsizetype sources = client.readers().collection().value("sources").toArray().size();
    {
        QMenu menu;
        const QHash<QString, QAction*> entries = pasteMenu(check, menu, title);
        const QAction* separate = entries.value(t("As a separate copy"));
        expectHeld(check,
                   separate != nullptr && !separate->isEnabled() && separate->toolTip().contains("only be open once"),
                   "Paste layer > As a separate copy is disabled for a device, with a tooltip");
        QAction* linked = entries.value(t("Linked to the original"));
        expectHeld(check, offered(linked), "Paste layer > Linked to the original is offered for a device");
        expectHeld(check, offered(entries.value(t("As a mirror"))),
                   "Paste layer > As a mirror is offered for a device");
        triggerIfThere(linked);
    }
    expectHeld(check, client.readers().collection().value("sources").toArray().size() == sources,
               "Linked makes no new source, only a new item");
    const QString linkedLayer = firstSelected(check);
    expectHeld(check, !linkedLayer.isEmpty() && sourceOf(itemOf(check, linkedLayer)) == webcam,
               "Linked points at the SAME device source");
    client.undo();
    {
        QMenu menu;
        triggerIfThere(pasteMenu(check, menu, title).value(t("As a mirror")));
    }
    const QString mirror = sourceOf(itemOf(check, firstSelected(check)));
    const QJsonObject record = sourceRecord(check, mirror);
    expectHeld(check, !mirror.isEmpty() && mirror != webcam, "As a mirror makes a new, separate Mirror source");
    expectHeld(check, record.value("type_id").toString() == "tandra.mirror", "the new source is a Mirror");
    expectHeld(check,
               record.value("props").toObject().value("values").toObject().value("source").toObject().value("v") ==
                   QJsonValue(webcam),
               "the mirror points at the camera");
    const QStringList names = filterNames(record);
    expectHeld(check, names == QStringList{"Color Correction"},
               "the mirror got its own copy of the camera's filters: " + names.join(", "));
    client.undo();
    client.transact(QStringLiteral("Remove"), client.removeItemCommands({webcamLayer}));
    client.transact(QStringLiteral("Remove"), QJsonArray{QJsonObject{{"cmd", "delete_node"}, {"id", webcam}}});
    selectOnly(check, check->captureLayer);
}

void finish(const State& check) {
    checkRenameKey(check);
    checkSeparateCopies(check);
    checkLinkedCopy(check);
    checkDevicePaste(check);
    reportLine(layerMenuReport(check->failures));
    endRun(check->failures.isEmpty() ? 0 : 7);
}

// Once the window runs: "Replace source…" opens its popup of source kinds, which a timer answers
// with "Color"; the rest follows once it was answered (or found missing).
void secondPhase(const State& check) {
    check->before = itemOf(check, check->captureLayer);
    expectHeld(check, !check->before.isEmpty() && !itemOf(check, check->backdropLayer).isEmpty(),
               "the check's layers are in the edited scene");
    const QJsonArray items = check->client->readers().editItems(check->into.scene);
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items.at(i).toObject().value("id").toString() == check->captureLayer) {
            check->position = i;
        }
    }
    QMenu menu;
    QAction* replace = layerMenuActions(&menu, check->captureLayer).value(t("Replace source…"));
    QTimer::singleShot(kAnswerMs, check->app, [check] {
        pickColorFromSourceMenu(check);
        checkReplaced(check);
        finish(check);
    });
    triggerIfThere(replace);
}

void armLayerMenuCheck(HookFrame& frame, const QString&) {
    auto check = std::make_shared<LayerMenuCheck>();
    check->app = frame.app;
    check->main = frame.main;
    check->client = frame.client;
    if (check->main == nullptr || check->client == nullptr) {
        reportLine(layerMenuReport({"the main window"}));
        QTimer::singleShot(0, frame.app, [] { endRun(7); });
        return;
    }
    // The first checks wait for the window's loop: its preview keeps the selection the
    // clipboards copy from.
    QTimer::singleShot(kFirstPhaseMs, frame.app, [check] {
        buildFixture(check);
        checkClipboards(check);
        checkFitToCanvas(check);
        checkDisplayModeDrop(check);
        selectOnly(check, QString());
        QTimer::singleShot(kSecondPhaseMs, check->app, [check] { secondPhase(check); });
    });
}

}  // namespace menu_check
}  // namespace

QHash<QString, QAction*> submenuActions(const QMenu* menu, const QString& title) {
    QHash<QString, QAction*> table;
    for (const QAction* action : menu->actions()) {
        if (action->menu() == nullptr || action->text() != title) {
            continue;
        }
        for (QAction* entry : action->menu()->actions()) {
            if (!entry->isSeparator()) {
                table.insert(entry->text(), entry);
            }
        }
    }
    return table;
}

QString layerMenuReport(const QStringList& failures) {
    return failures.isEmpty() ? QStringLiteral("layer-menu: ok")
                              : QStringLiteral("layer-menu: FAIL ") + failures.join(QStringLiteral("; "));
}

HookRow layerMenuCheckHook() {
    HookRow row;
    row.name = QStringLiteral("--layer-menu-check");
    row.value = ValueKind::Flag;
    row.run = RunKind::Normal;
    row.editsCollection = true;
    row.exitCodes = {0, 7};
    row.arm = menu_check::armLayerMenuCheck;
    return row;
}

}  // namespace tandra::selftest
