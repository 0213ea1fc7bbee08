// Pointer editing on the preview (offscreen platform, the widget drawing the canvas itself, a
// client in memory): what a drag sends, how snapping pulls it, the rubber band and crop mode.

#include <gtest/gtest.h>

#include "testing/qt_eventually.h"
#include "testing/qt_printers.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/core_client.h"
#include "ffi/tandra_core.h"
#include "preview/editing/layer_edit_helpers.h"
#include "preview/widget/preview_widget.h"
#include "testing/popup_menu.h"
#include "testing/studio_fixture.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

const QString red = testing_support::redSource;
const QString layerA = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b1");
const QString layerB = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b2");
const QString picture = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0b3");

QJsonObject freeLayer(const QString& id, const QString& source, QPointF pos, double scale) {
    return {{"id", id},
            {"scene_item_id", 7},
            {"content", QJsonObject{{"kind", "source"}, {"source", source}}},
            {"visible", true},
            {"locked", false},
            {"placement", testing_support::freePlacement(pos, scale)},
            {"crop", QJsonObject{{"left", 0}, {"right", 0}, {"top", 0}, {"bottom", 0}}},
            {"blend", "normal"},
            {"pin_top", false}};
}

class PointerEditing : public testing::Test {
  protected:
    void SetUp() override {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        setSnapping(false, false);
        ids = testing_support::openTwoScenes(client);
        canvas = client.readers().mainCanvas().value("id").toString();
        // Scene One holds only a free layer A of the red colour (a layer filling the canvas
        // would stay on top of it).
        ASSERT_TRUE(client.transact(
            "Clear",
            QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", testing_support::redLayer}}}));
        addLayer(freeLayer(layerA, red, {0.3, 0.15}, 0.4));
        preview.resize(800, 470);
        preview.show();
        ASSERT_TRUE(testing_support::exposed(&preview));
    }
    void TearDown() override { QSettings().clear(); }

    void setSnapping(bool snap, bool grid) {
        QSettings settings;
        settings.setValue("canvas/snap", snap);
        settings.setValue("canvas/snapToGrid", grid);
        settings.remove("canvas/snapDistance");
    }
    // On top of the scene's layers.
    void addLayer(const QJsonObject& item) {
        ASSERT_TRUE(client.transact(
            "Add",
            QJsonArray{QJsonObject{
                {"cmd", "add_item"}, {"scene", ids.one}, {"canvas", canvas}, {"item", item}}}));
    }
    QJsonObject layer(const QString& id) const {
        for (const QJsonValue& value : client.readers().layoutItems(canvas, ids.one)) {
            if (value.toObject().value("id").toString() == id) {
                return value.toObject();
            }
        }
        return {};
    }
    QJsonObject transform(const QString& id) const {
        return layer(id).value("placement").toObject().value("transform").toObject();
    }
    QPointF pos(const QString& id) const {
        const QJsonArray p = transform(id).value("pos").toArray();
        return {p.at(0).toDouble(), p.at(1).toDouble()};
    }
    QPointF scale(const QString& id) const {
        const QJsonArray s = transform(id).value("scale").toArray();
        return {s.at(0).toDouble(), s.at(1).toDouble()};
    }
    // Widget pixels for a point in canvas heights.
    QPointF at(QPointF scene) const { return preview.canvasTransform().map(scene); }
    double pixelsPerUnit() const { return preview.canvasRect().height(); }

    // A left-button drag in steps of at most 2 pixels, the modifiers held throughout; `before`
    // runs just before the release.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {},
              const std::function<void()>& before = {}) {
        QTest::mousePress(&preview, Qt::LeftButton, modifiers, from.toPoint());
        const QPointF step = to - from;
        const int steps = std::max(1, static_cast<int>(QLineF(from, to).length() / 2));
        for (int i = 1; i <= steps; ++i) {
            const QPoint p = (from + step * i / steps).toPoint();
            QMouseEvent move(QEvent::MouseMove, p, preview.mapToGlobal(p), Qt::NoButton,
                             Qt::LeftButton, modifiers);
            QApplication::sendEvent(&preview, &move);
        }
        if (before) {
            before();
        }
        QTest::mouseRelease(&preview, Qt::LeftButton, modifiers, to.toPoint());
    }

    QTemporaryDir settingsFolder;
    CoreClient client;
    testing_support::TwoScenes ids;
    QString canvas;
    PreviewWidget preview{client};
};

TEST_F(PointerEditing, ADragMovesTheLayerAsOneUndoStep) {
    const QPointF start = pos(layerA);
    const QPointF middle = at(start + QPointF(0.3, 0.2));
    drag(middle, middle + QPointF(60, 30));
    EXPECT_EQ(preview.selectedItem(), layerA);
    EXPECT_NEAR(pos(layerA).x(), start.x() + 60 / pixelsPerUnit(), 1e-9);
    EXPECT_NEAR(pos(layerA).y(), start.y() + 30 / pixelsPerUnit(), 1e-9);
    EXPECT_EQ(client.undoLabel(), "Move Red");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(pos(layerA), start);
}

// Steps a drag's 16 ms apart reach the core while it lasts; the window pulls the state only at
// the release, and undo takes the whole drag back at once.
TEST_F(PointerEditing, ADragOfManyStepsIsOneUndoEntryPulledOnceAtItsRelease) {
    const QPointF start = pos(layerA);
    const QString before = client.undoLabel();
    const QPointF from = at(start + QPointF(0.3, 0.2));
    const QPointF to = from + QPointF(40, 24);
    QSignalSpy changed(&client, &CoreClient::changed);
    QTest::mousePress(&preview, Qt::LeftButton, {}, from.toPoint());
    const int steps = 10;
    for (int i = 1; i <= steps; ++i) {
        QTest::qWait(20);
        const QPoint p = (from + (to - from) * i / steps).toPoint();
        QMouseEvent move(QEvent::MouseMove, p, preview.mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                         {});
        QApplication::sendEvent(&preview, &move);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 0);
    // The core holds a step already (the window's copy is the one from before the drag).
    EXPECT_EQ(pos(layerA), start);
    char* state = core_state(client.handle());
    const QJsonObject core = QJsonDocument::fromJson(QByteArray(state)).object();
    core_free_string(state);
    EXPECT_GT(core.value("rev").toInteger(0), client.readers().revision());
    // While the drag lasts the layer is drawn where the pointer puts it.
    const QColor redColour(255, 0, 0);
    const QImage during = preview.grab().toImage();
    // Just right of where the layer's right edge was.
    const QPointF landed = at(start + QPointF(0.4 * 16.0 / 9.0, 0.2)) + QPointF(20, 12);
    EXPECT_EQ(during.pixelColor((landed * during.devicePixelRatio()).toPoint()), redColour);
    QTest::mouseRelease(&preview, Qt::LeftButton, {}, to.toPoint());
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_NEAR(pos(layerA).x(), start.x() + 40 / pixelsPerUnit(), 1e-9);
    EXPECT_NEAR(pos(layerA).y(), start.y() + 24 / pixelsPerUnit(), 1e-9);
    EXPECT_EQ(client.undoLabel(), "Move Red");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(pos(layerA), start);
    EXPECT_EQ(client.undoLabel(), before);
}

// The pointer resting mid-drag longer than the core keeps an edit open for merging: the drag
// is still one gesture, and one undo takes all of it back.
TEST_F(PointerEditing, ADragPausedMidwayIsStillOneUndoStep) {
    const QPointF start = pos(layerA);
    const QString before = client.undoLabel();
    const QPointF from = at(start + QPointF(0.3, 0.2));
    auto moveTo = [&](QPointF p) {
        QMouseEvent move(QEvent::MouseMove, p.toPoint(), preview.mapToGlobal(p.toPoint()), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&preview, &move);
    };
    QTest::mousePress(&preview, Qt::LeftButton, {}, from.toPoint());
    QTest::qWait(20);
    moveTo(from + QPointF(20, 10));
    QTest::qWait(800);
    moveTo(from + QPointF(40, 20));
    QTest::qWait(20);
    moveTo(from + QPointF(50, 24));
    QTest::mouseRelease(&preview, Qt::LeftButton, {}, (from + QPointF(50, 24)).toPoint());
    EXPECT_NEAR(pos(layerA).x(), start.x() + 50 / pixelsPerUnit(), 1e-9);
    EXPECT_EQ(client.undoLabel(), "Move Red");
    ASSERT_TRUE(client.undo());
    EXPECT_EQ(pos(layerA), start);
    EXPECT_EQ(client.undoLabel(), before);
}

TEST_F(PointerEditing, APressMovedLessThanThreePixelsSendsNothing) {
    const QPointF middle = at(pos(layerA) + QPointF(0.3, 0.2));
    preview.setSelectedItem(layerA);
    const QString before = client.undoLabel();
    drag(middle, middle + QPointF(2, 1));
    EXPECT_EQ(client.undoLabel(), before);
    EXPECT_EQ(pos(layerA), QPointF(0.3, 0.15));
}

// The layer's centre brought near the canvas's vertical centre line: within the distance it
// lands on the line and a guide runs through the whole canvas while the drag lasts.
TEST_F(PointerEditing, ACentreNearTheCanvasCentreLineSnapsOntoIt) {
    const double layerWidth = 0.4 * 16.0 / 9.0;
    const double centreLine = 16.0 / 9.0 / 2;
    const struct {
        const char* name;
        bool snap;
        Qt::KeyboardModifiers modifiers;
        double offsetPx;  // where the pointer leaves the layer's centre, right of the line
        bool snapped;
    } cases[] = {
        // The pointer moves by whole pixels: each offset lands within half a pixel of its value.
        {"4 pixels away", true, {}, 4, true},
        {"5 pixels away, left of the line", true, {}, -5, true},
        {"8 pixels away", true, {}, 8, false},
        {"with Ctrl held", true, Qt::ControlModifier, 4, false},
        {"snapping off", false, {}, 4, false},
    };
    for (const auto& c : cases) {
        setSnapping(c.snap, false);
        const QPointF start = pos(layerA);
        const double startCentre = start.x() + layerWidth / 2;
        const QPointF grab = at(QPointF(startCentre, start.y() + 0.2));
        const double wanted = centreLine + c.offsetPx / pixelsPerUnit();
        QList<QLineF> guides;
        drag(grab, grab + QPointF((wanted - startCentre) * pixelsPerUnit(), 0), c.modifiers,
             [&] { guides = preview.snapGuides(); });
        const double centre = pos(layerA).x() + layerWidth / 2;
        if (c.snapped) {
            EXPECT_NEAR(centre, centreLine, 1e-9) << c.name;
            ASSERT_EQ(guides.size(), 1) << c.name;
            EXPECT_DOUBLE_EQ(guides.first().x1(), preview.canvasRect().center().x()) << c.name;
            EXPECT_DOUBLE_EQ(guides.first().y1(), preview.canvasRect().top()) << c.name;
            EXPECT_DOUBLE_EQ(guides.first().y2(), preview.canvasRect().bottom()) << c.name;
        } else {
            EXPECT_NEAR(centre, wanted, 1.0 / pixelsPerUnit()) << c.name;
            EXPECT_TRUE(guides.isEmpty()) << c.name;
        }
        EXPECT_TRUE(preview.snapGuides().isEmpty()) << c.name;
        ASSERT_TRUE(client.undo());
    }
}

TEST_F(PointerEditing, TheGuideAndTheGridAreDrawnWhileTheDragLasts) {
    setSnapping(true, true);
    const double layerWidth = 0.4 * 16.0 / 9.0;
    const QPointF start = pos(layerA);
    const QPointF grab = at(QPointF(start.x() + layerWidth / 2, start.y() + 0.2));
    const double centreLine = 16.0 / 9.0 / 2;
    const QColor guide = ThemeManager::instance().color("color.preview.guide");
    QImage during;
    drag(grab, grab + QPointF((centreLine - start.x() - layerWidth / 2) * pixelsPerUnit() + 3, 0),
         {}, [&] { during = preview.grab().toImage(); });
    const int x = static_cast<int>(preview.canvasRect().center().x());
    // Above the layer, on the guide through the canvas's centre.
    const int y = static_cast<int>(preview.canvasRect().top()) + 4;
    EXPECT_EQ(during.pixelColor(x, y), guide);
    EXPECT_NE(preview.grab().toImage().pixelColor(x, y), guide);
    // A grid line an eighteenth of the canvas's height in from its left edge.
    const int gridX = static_cast<int>(preview.canvasRect().left() + preview.gridStep());
    EXPECT_NE(during.pixelColor(gridX, y), preview.grab().toImage().pixelColor(gridX, y));
}

TEST_F(PointerEditing, ACornerResizesFreelyOrKeepingTheAspectAndAnEdgeScalesOneAxis) {
    const double w = 0.4 * 16.0 / 9.0 * pixelsPerUnit();
    const double h = 0.4 * pixelsPerUnit();
    const struct {
        const char* name;
        bool keepsAspect;  // the layer's own choice; a colour layer resizes freely by default
        QPointF handle;    // in the layer's own size, from its top-left corner
        QPointF by;
        Qt::KeyboardModifiers modifiers;
        QPointF scale;
    } cases[] = {
        {"bottom-right corner, freely", false, {1, 1}, {0.125 * w, 0.25 * h}, {}, {0.45, 0.5}},
        // Shift turns the layer's own aspect keeping round: on a free layer it keeps the aspect.
        {"bottom-right corner, aspect kept with Shift",
         false,
         {1, 1},
         {0.125 * w, 0.25 * h},
         Qt::ShiftModifier,
         {0.5, 0.5}},
        {"a layer keeping its aspect", true, {1, 1}, {0.125 * w, 0.25 * h}, {}, {0.5, 0.5}},
        {"a layer keeping its aspect, freed by Shift",
         true,
         {1, 1},
         {0.125 * w, 0.25 * h},
         Qt::ShiftModifier,
         {0.45, 0.5}},
        {"right edge", false, {1, 0.5}, {0.25 * w, 0.25 * h}, {}, {0.5, 0.4}},
        {"bottom edge", false, {0.5, 1}, {0.25 * w, 0.5 * h}, {}, {0.4, 0.6}},
        {"an edge of a layer keeping its aspect", true, {1, 0.5}, {0.25 * w, 0.25 * h}, {}, {0.5, 0.4}},
    };
    for (const auto& c : cases) {
        if (c.keepsAspect) {
            ASSERT_TRUE(client.transact(
                "Keep aspect",
                QJsonArray{QJsonObject{
                    {"cmd", "set_item_keep_aspect"}, {"item", layerA}, {"keep_aspect", true}}}));
        }
        preview.setSelectedItem(layerA);
        const QPointF topLeft = at(pos(layerA));
        const QPointF handle = topLeft + QPointF(c.handle.x() * w, c.handle.y() * h);
        drag(handle, handle + c.by, c.modifiers);
        EXPECT_NEAR(scale(layerA).x(), c.scale.x(), 2e-3) << c.name;
        EXPECT_NEAR(scale(layerA).y(), c.scale.y(), 2e-3) << c.name;
        // The opposite corner stays where it was.
        EXPECT_NEAR(pos(layerA).x(), 0.3, 1e-9) << c.name;
        EXPECT_NEAR(pos(layerA).y(), 0.15, 1e-9) << c.name;
        EXPECT_EQ(client.undoLabel(), "Resize Red") << c.name;
        ASSERT_TRUE(client.undo());
        if (c.keepsAspect) {
            ASSERT_TRUE(client.undo());
        }
    }
}

// A picture fitted in a larger box: an edge drag stretches the picture itself (its box becomes
// the picture's own first), where scaling the box alone would leave the fitted picture as it was.
TEST_F(PointerEditing, AnEdgeOfAPictureFittedInItsBoxMovesThePicturesEdge) {
    // The canvas-wide colour fitted in a 0.8 x 0.8 box at (0.3, 0.15): the picture is 0.8 x 0.45,
    // from 0.325 to 0.775 down.
    const QJsonObject fitted{
        {"pos", QJsonArray{0.3, 0.15}},
        {"anchor", QJsonArray{0, 0}},
        {"scale", QJsonArray{1, 1}},
        {"rotation", 0},
        {"bounds", QJsonObject{{"kind", "fit"},
                               {"size", QJsonArray{0.8, 0.8}},
                               {"align", QJsonArray{0.5, 0.5}},
                               {"crop_to_bounds", false}}}};
    const struct {
        const char* name;
        QPointF handle;  // on the picture, in canvas heights
        QPointF by;      // canvas heights
        QPointF pos;     // the stretching box's top-left corner after the drag
        QPointF size;
    } cases[] = {
        {"bottom edge down", {0.7, 0.775}, {0, 0.1}, {0.3, 0.325}, {0.8, 0.55}},
        {"top edge up", {0.7, 0.325}, {0, -0.125}, {0.3, 0.2}, {0.8, 0.575}},
        {"right edge out", {1.1, 0.55}, {0.2, 0}, {0.3, 0.325}, {1.0, 0.45}},
        // A colour layer's corner resizes freely too: both edges follow the pointer.
        {"bottom-right corner", {1.1, 0.775}, {0.1, 0.05}, {0.3, 0.325}, {0.9, 0.5}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(client.transact(
            "Fit", QJsonArray{QJsonObject{{"cmd", "set_transform"}, {"item", layerA}, {"transform", fitted}}}));
        preview.setSelectedItem(layerA);
        drag(at(c.handle), at(c.handle + c.by));
        const QJsonObject bounds = transform(layerA).value("bounds").toObject();
        EXPECT_EQ(bounds.value("kind").toString(), "stretch") << c.name;
        const QJsonArray size = bounds.value("size").toArray();
        EXPECT_NEAR(size.at(0).toDouble(), c.size.x(), 3e-3) << c.name;
        EXPECT_NEAR(size.at(1).toDouble(), c.size.y(), 3e-3) << c.name;
        EXPECT_NEAR(pos(layerA).x(), c.pos.x(), 3e-3) << c.name;
        EXPECT_NEAR(pos(layerA).y(), c.pos.y(), 3e-3) << c.name;
        EXPECT_EQ(client.undoLabel(), "Resize Red") << c.name;
        ASSERT_TRUE(client.undo());
        ASSERT_TRUE(client.undo());
    }
}

// A turned, skewed box that fills and crops to itself, its corner dragged freely (a colour
// layer keeps no aspect of its own): the box's far corner stays and its dragged corner lands on the pointer, though
// its picture scales by the larger side.
TEST_F(PointerEditing, ACroppingBoxsCornerFollowsThePointerAndItsFarCornerStays) {
    const QJsonObject box{{"pos", QJsonArray{0.9, 0.5}},
                          {"anchor", QJsonArray{0.5, 0.5}},
                          {"scale", QJsonArray{1, 1}},
                          {"rotation", 15},
                          {"skew", 10},
                          {"bounds", QJsonObject{{"kind", "fill"},
                                                 {"size", QJsonArray{0.3, 0.3}},
                                                 {"align", QJsonArray{0.2, 0.5}},
                                                 {"crop_to_bounds", true}}}};
    ASSERT_TRUE(client.transact(
        "Box", QJsonArray{QJsonObject{{"cmd", "set_transform"}, {"item", layerA}, {"transform", box}}}));
    preview.setSelectedItem(layerA);
    const QPointF far = layeredit::boundsBoxMap(box).map(QPointF(0, 0));
    const QPointF from = at(layeredit::boundsBoxMap(box).map(QPointF(1, 1)));
    const QPoint to = (from + QPointF(37, 21)).toPoint();
    drag(from, to);
    const QJsonObject after = transform(layerA);
    EXPECT_EQ(after.value("bounds").toObject().value("kind").toString(), "fill");
    const QPointF farAfter = layeredit::boundsBoxMap(after).map(QPointF(0, 0));
    EXPECT_NEAR(farAfter.x(), far.x(), 1e-9);
    EXPECT_NEAR(farAfter.y(), far.y(), 1e-9);
    const QPointF dragged = at(layeredit::boundsBoxMap(after).map(QPointF(1, 1)));
    EXPECT_NEAR(dragged.x(), to.x(), 1e-6);
    EXPECT_NEAR(dragged.y(), to.y(), 1e-6);
    EXPECT_EQ(client.undoLabel(), "Resize Red");
}

TEST_F(PointerEditing, ARubberBandSelectsTheLayersItMeetsAndAClickOnEmptyCanvasNone) {
    addLayer(freeLayer(layerB, red, {1.2, 0.6}, 0.2));
    const QPointF corner = at(QPointF(0.05, 0.05));
    drag(corner, at(QPointF(1.3, 0.7)));
    EXPECT_EQ(client.layerSelection(), (QStringList{layerB, layerA}));
    EXPECT_EQ(preview.selectedItem(), layerB);
    drag(corner, at(QPointF(0.5, 0.3)));
    EXPECT_EQ(client.layerSelection(), QStringList{layerA});
    drag(corner, corner);
    EXPECT_EQ(client.layerSelection(), QStringList());
    EXPECT_EQ(preview.selectedItem(), QString());
}

TEST_F(PointerEditing, APressOnOneOfAGroupMovesTheWholeGroup) {
    addLayer(freeLayer(layerB, red, {1.2, 0.6}, 0.2));
    client.setLayerSelection({layerA, layerB});
    const QPointF b = pos(layerB);
    const QPointF grab = at(b + QPointF(0.1, 0.1));
    drag(grab, grab + QPointF(-40, 20));
    EXPECT_NEAR(pos(layerA).x(), 0.3 - 40 / pixelsPerUnit(), 1e-9);
    EXPECT_NEAR(pos(layerB).x(), b.x() - 40 / pixelsPerUnit(), 1e-9);
    EXPECT_NEAR(pos(layerB).y(), b.y() + 20 / pixelsPerUnit(), 1e-9);
    EXPECT_EQ(client.undoLabel(), "Move 2 layers");
    EXPECT_EQ(client.layerSelection(), (QStringList{layerA, layerB}));
}

TEST_F(PointerEditing, ShiftClicksAddALayerToTheSelectionAndTakeItOut) {
    addLayer(freeLayer(layerB, red, {1.2, 0.6}, 0.2));
    const QPointF onA = at(QPointF(0.5, 0.3));
    const QPointF onB = at(QPointF(1.3, 0.7));
    drag(onA, onA);
    drag(onB, onB, Qt::ShiftModifier);
    EXPECT_EQ(client.layerSelection(), (QStringList{layerB, layerA}));
    EXPECT_EQ(preview.selectedItem(), layerB);
    drag(onB, onB, Qt::ShiftModifier);
    EXPECT_EQ(client.layerSelection(), QStringList{layerA});
    EXPECT_EQ(preview.selectedItem(), layerA);
    // Shift over empty canvas starts a rubber band that adds to the selection.
    drag(at(QPointF(1.1, 0.5)), at(QPointF(1.5, 0.9)), Qt::ShiftModifier);
    EXPECT_EQ(client.layerSelection(), (QStringList{layerA, layerB}));
}

// A band drawn from a backdrop as large as the canvas picks the layers it meets, never the
// backdrop it started on and also meets.
TEST_F(PointerEditing, ABandStartedOnABackdropPicksTheLayersItMeetsButNotTheBackdrop) {
    QJsonObject background = freeLayer(layerB, red, {0, 0}, 1.0);
    background["scene_item_id"] = 8;
    ASSERT_TRUE(client.transact("Background", QJsonArray{QJsonObject{{"cmd", "add_item"},
                                                                      {"scene", ids.one},
                                                                      {"canvas", canvas},
                                                                      {"item", background},
                                                                      {"index", 0}}}));
    drag(at(QPointF(1.6, 0.9)), at(QPointF(0.2, 0.1)));
    EXPECT_EQ(client.layerSelection(), QStringList{layerA});
    EXPECT_EQ(preview.selectedItem(), layerA);
}

// A backdrop is a layer whose box covers the whole canvas, whatever its placement kind (the add
// menu's colour is a free box of the canvas's size): picked, a drag over a picture above it moves
// that picture and leaves the backdrop; a drag where it lies alone draws a band; its corner
// handle still resizes it.
TEST_F(PointerEditing, APickedBackdropStaysPutUnderADragAndOnlyItsHandlesResizeIt) {
    QJsonObject background = freeLayer(layerB, red, {0, 0}, 1.0);
    background["scene_item_id"] = 8;
    ASSERT_TRUE(client.transact("Background", QJsonArray{QJsonObject{{"cmd", "add_item"},
                                                                      {"scene", ids.one},
                                                                      {"canvas", canvas},
                                                                      {"item", background},
                                                                      {"index", 0}}}));
    const QPointF bare = at(QPointF(1.6, 0.9));  // the background alone
    drag(bare, bare);
    ASSERT_EQ(preview.selectedItem(), layerB);
    const QPointF aBefore = pos(layerA);
    const QPointF onA = at(QPointF(0.5, 0.3));
    drag(onA, onA + QPointF(40, 20));
    EXPECT_EQ(pos(layerB), QPointF(0, 0)) << "the backdrop stays";
    EXPECT_EQ(preview.selectedItem(), layerA);
    EXPECT_NEAR(pos(layerA).x(), aBefore.x() + 40 / pixelsPerUnit(), 1e-9);
    EXPECT_NEAR(pos(layerA).y(), aBefore.y() + 20 / pixelsPerUnit(), 1e-9);

    // Clicks repeated on A's spot go down to the backdrop and round to A again.
    drag(onA, onA);
    ASSERT_EQ(preview.selectedItem(), layerA);
    drag(onA, onA);
    EXPECT_EQ(preview.selectedItem(), layerB) << "the second click goes down to the backdrop";
    drag(onA, onA);
    EXPECT_EQ(preview.selectedItem(), layerA) << "the third comes round to the top";
    EXPECT_EQ(pos(layerB), QPointF(0, 0));

    drag(bare, bare);
    ASSERT_EQ(preview.selectedItem(), layerB);
    drag(bare, bare - QPointF(60, 40));
    EXPECT_EQ(pos(layerB), QPointF(0, 0)) << "a band, not a move";

    drag(bare, bare);
    ASSERT_EQ(preview.selectedItem(), layerB);
    const QPointF corner = at(QPointF(preview.canvasRect().width() / pixelsPerUnit(), 1.0));
    drag(corner, corner - QPointF(40, 40));
    EXPECT_EQ(preview.selectedItem(), layerB);
    EXPECT_LT(scale(layerB).x(), 1.0) << "its corner handle resizes it";
}

// A press on the selected layer where a smaller layer lies over it: released without moving it
// selects the smaller layer; dragged, it moves the selected layer and leaves the other where it
// is. The selected layer's handles are its own wherever another layer lies.
TEST_F(PointerEditing, APressOnALayerOverTheSelectionPicksItWhenClickedAndMovesTheSelectionWhenDragged) {
    const QString layerC = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b4");
    // C lies over A's top-left corner: with A selected, the corner's handle resizes A ...
    const QPointF corner = pos(layerA);
    QJsonObject small = freeLayer(layerC, red, corner - QPointF(0.05, 0.05), 0.1);
    small["scene_item_id"] = 9;
    addLayer(small);
    const QPointF inA = at(corner + QPointF(0.3, 0.2));
    drag(inA, inA);
    ASSERT_EQ(preview.selectedItem(), layerA);
    const QPointF startScale = scale(layerA);
    drag(at(corner), at(corner) - QPointF(20, 20));
    EXPECT_EQ(preview.selectedItem(), layerA);
    EXPECT_GT(scale(layerA).x(), startScale.x());
    EXPECT_EQ(pos(layerC), corner - QPointF(0.05, 0.05));
    // ... a drag from C where it lies over A moves A, and a click there picks C.
    const QPointF aMoved = pos(layerA);
    const QPointF onC = at(corner + QPointF(0.1, 0.03));
    drag(onC, onC + QPointF(30, 0));
    EXPECT_EQ(preview.selectedItem(), layerA);
    EXPECT_NEAR(pos(layerA).x(), aMoved.x() + 30 / pixelsPerUnit(), 1e-9);
    EXPECT_EQ(pos(layerC), corner - QPointF(0.05, 0.05));
    drag(onC, onC);
    EXPECT_EQ(preview.selectedItem(), layerC);
}

TEST_F(PointerEditing, ClickingAgainOnTheSameSpotGoesDownThroughStackedLayers) {
    const QString layerC = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0b4");
    addLayer(freeLayer(layerB, red, {0.4, 0.2}, 0.3));
    addLayer(freeLayer(layerC, red, {0.5, 0.25}, 0.2));
    const QPointF spot = at(QPointF(0.6, 0.3));
    QStringList picked;
    for (int click = 0; click < 4; ++click) {
        drag(spot, spot);
        picked << preview.selectedItem();
    }
    EXPECT_EQ(picked, (QStringList{layerC, layerB, layerA, layerC}));
    // A click elsewhere and back starts from the top again.
    drag(at(QPointF(0.35, 0.5)), at(QPointF(0.35, 0.5)));
    drag(spot, spot);
    EXPECT_EQ(preview.selectedItem(), layerC);
}

// The radius handle of the top-left corner sits 14 pixels in along both edges while the corner
// is square; dragging it sets the radius in canvas pixels (here 0.4 widget pixels each).
TEST_F(PointerEditing, DraggingARadiusHandleRoundsTheCornerAndSquaresItBelowTwoPixels) {
    // The layer's corner on whole widget pixels, so the pointer's whole-pixel steps are exact.
    QJsonObject moved = transform(layerA);
    moved.insert("pos", QJsonArray{0.25, 0.25});
    ASSERT_TRUE(client.transact(
        "Place",
        QJsonArray{QJsonObject{{"cmd", "set_transform"}, {"item", layerA}, {"transform", moved}}}));
    ASSERT_DOUBLE_EQ(pixelsPerUnit() / 1080.0, 0.4);
    const struct {
        const char* name;
        QPointF by;
        double radius;
    } cases[] = {
        {"inwards along the diagonal", {6, 6}, 50},   // 20 pixels in: 50 canvas pixels
        {"a little over two pixels", {-12, -14}, 3},  // 1 pixel in: 2.5, rounded
        {"under two pixels", {-13, -14}, 0},          // half a pixel in: 1.25
        {"past the corner", {-20, -20}, 0},
    };
    for (const auto& c : cases) {
        preview.setSelectedItem(layerA);
        const QPointF handle = at(pos(layerA)) + QPointF(14, 14);
        ASSERT_EQ(preview.radiusHandleAt(handle), 0) << c.name;
        drag(handle, handle + c.by);
        const QJsonObject look = layer(layerA).value("look").toObject();
        EXPECT_EQ(look.value("shape").toString(), "rounded") << c.name;
        EXPECT_DOUBLE_EQ(look.value("radius").toDouble(-1), c.radius) << c.name;
        EXPECT_EQ(client.undoLabel(), "Round corners") << c.name;
        ASSERT_TRUE(client.undo());
    }
}

TEST_F(PointerEditing, AGroupCornerScalesTheGroupAboutTheOppositeCorner) {
    addLayer(freeLayer(layerB, red, {1.2, 0.6}, 0.2));
    client.setLayerSelection({layerA, layerB});
    const QRectF group = preview.selectionBounds();
    ASSERT_EQ(preview.groupHandleAt(group.bottomRight()), 2);
    // Twice as far from the top-left corner along x, a bit further along y: x decides.
    drag(group.bottomRight(), group.topLeft() + QPointF(group.width() * 1.5, group.height() * 1.2));
    const QPointF anchor = preview.canvasTransform().inverted().map(group.topLeft());
    EXPECT_NEAR(scale(layerA).x(), 0.4 * 1.5, 0.01);
    EXPECT_NEAR(scale(layerB).y(), 0.2 * 1.5, 0.01);
    EXPECT_NEAR(pos(layerB).x(), anchor.x() + (1.2 - anchor.x()) * 1.5, 0.01);
    EXPECT_NEAR(pos(layerA).y(), anchor.y() + (0.15 - anchor.y()) * 1.5, 0.01);
    EXPECT_EQ(client.undoLabel(), "Resize 2 layers");
}

TEST_F(PointerEditing, TheCursorTellsWhatAPressWouldGrab) {
    preview.setSelectedItem(layerA);
    const QPolygonF outline = preview.canvasTransform().map(
        QPolygonF(QRectF(pos(layerA), QSizeF(0.4 * 16.0 / 9.0, 0.4))));
    const struct {
        const char* name;
        QPointF at;
        Qt::CursorShape shape;
    } cases[] = {
        {"top-left corner", outline[0], Qt::SizeFDiagCursor},
        {"top-right corner", outline[1], Qt::SizeBDiagCursor},
        {"bottom-right corner", outline[2], Qt::SizeFDiagCursor},
        {"top edge", (outline[0] + outline[1]) / 2, Qt::SizeVerCursor},
        {"right edge", (outline[1] + outline[2]) / 2, Qt::SizeHorCursor},
        {"radius handle", outline[0] + QPointF(14, 14), Qt::PointingHandCursor},
        {"inside", (outline[0] + outline[2]) / 2, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        QTest::mouseMove(&preview, c.at.toPoint());
        EXPECT_EQ(preview.cursor().shape(), c.shape) << c.name;
    }
}

TEST_F(PointerEditing, ALockedLayerIsClickedThroughUnlessThatIsTurnedOff) {
    QJsonObject upper = freeLayer(layerB, red, {0.4, 0.2}, 0.3);
    upper.insert("locked", true);
    addLayer(upper);
    const QPointF spot = at(QPointF(0.6, 0.3));
    const struct {
        bool through;
        QString picked;
    } cases[] = {{true, layerA}, {false, layerB}, {true, layerA}};
    for (const auto& c : cases) {
        PreviewWidget::setClickThroughLocked(c.through);
        EXPECT_EQ(QSettings().value("preview/clickThroughLocked").toBool(), c.through);
        preview.setSelectedItem(QString());
        drag(spot, spot);
        EXPECT_EQ(preview.selectedItem(), c.picked) << c.through;
    }
}

// A chat overlay lays its messages out in a box of its own: a corner drag of its layer resizes
// the box (stored on the source, in whole output pixels) and leaves the layer's scale alone; in
// a bounds box the layer's box is what resizes. One undo takes back the box and the place.
TEST_F(PointerEditing, ACornerOfAChatOverlayResizesItsBoxNotItsScale) {
    const QString chat = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c0c4");
    const QString chatLayer = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000d0c5");
    const QJsonObject box{{"t", "vec2"}, {"v", QJsonArray{0.5, 0.75}}};
    ASSERT_TRUE(client.transact(
        "Chat", QJsonArray{QJsonObject{{"cmd", "create_source"},
                                       {"id", chat},
                                       {"type_id", "tandra.chat"},
                                       {"name", "Chat"},
                                       {"props", QJsonObject{{"values", QJsonObject{{"size", box}}}}}}}));
    auto boxNow = [&] {
        const QJsonArray v = client.readers()
                                 .source(chat)
                                 .value("props")
                                 .toObject()
                                 .value("values")
                                 .toObject()
                                 .value("size")
                                 .toObject()
                                 .value("v")
                                 .toArray();
        return QPointF(v.at(0).toDouble(), v.at(1).toDouble());
    };
    const double ppu = pixelsPerUnit();
    const QPointF by(0.125 * ppu, -0.25 * ppu);
    const struct {
        const char* name;
        bool bounded;
    } cases[] = {{"without a bounds box", false}, {"in a bounds box", true}};
    for (const auto& c : cases) {
        QJsonObject placement = testing_support::freePlacement({0.3, 0.15}, 1);
        if (c.bounded) {
            QJsonObject transform = placement.value("transform").toObject();
            transform.insert("bounds", QJsonObject{{"kind", "stretch"},
                                                   {"size", QJsonArray{0.5, 0.75}},
                                                   {"align", QJsonArray{0, 0}},
                                                   {"crop_to_bounds", false}});
            placement.insert("transform", transform);
        }
        QJsonObject item = freeLayer(chatLayer, chat, {0.3, 0.15}, 1);
        item.insert("placement", placement);
        addLayer(item);
        preview.setSelectedItem(chatLayer);
        const QJsonObject before = transform(chatLayer);
        const QString undoBefore = client.undoLabel();
        // The bottom-right corner of the 540 x 810 box, dragged right and up.
        const QPointF corner = at(QPointF(0.3 + 0.5, 0.15 + 0.75));
        drag(corner, corner + by);
        const QPointF pointer = (corner + by).toPoint();
        const QPointF asked = (pointer - at({0.3, 0.15})) / ppu;
        EXPECT_EQ(client.undoLabel(), "Resize Chat") << c.name;
        EXPECT_NEAR(pos(chatLayer).x(), 0.3, 1e-9) << c.name;
        EXPECT_NEAR(pos(chatLayer).y(), 0.15, 1e-9) << c.name;
        if (c.bounded) {
            EXPECT_EQ(boxNow(), QPointF(0.5, 0.75)) << c.name;
            const QJsonArray size = transform(chatLayer).value("bounds").toObject().value("size").toArray();
            EXPECT_NEAR(size.at(0).toDouble(), asked.x(), 1.5 / ppu) << c.name;
            EXPECT_NEAR(size.at(1).toDouble(), asked.y(), 1.5 / ppu) << c.name;
        } else {
            EXPECT_EQ(scale(chatLayer), QPointF(1, 1)) << c.name;
            const QPointF now = boxNow();
            EXPECT_NEAR(now.x(), asked.x(), 1.5 / ppu) << c.name;
            EXPECT_NEAR(now.y(), asked.y(), 1.5 / ppu) << c.name;
            // Whole pixels of the 1080-pixel canvas.
            EXPECT_NEAR(now.x() * 1080, std::round(now.x() * 1080), 1e-6) << c.name;
            EXPECT_NEAR(now.y() * 1080, std::round(now.y() * 1080), 1e-6) << c.name;
            EXPECT_GT(now.x(), 0.5) << c.name;
            EXPECT_LT(now.y(), 0.75) << c.name;
        }
        ASSERT_TRUE(client.undo());
        EXPECT_EQ(boxNow(), QPointF(0.5, 0.75)) << c.name;
        EXPECT_EQ(transform(chatLayer), before) << c.name;
        EXPECT_EQ(client.undoLabel(), undoBefore) << c.name;
        ASSERT_TRUE(client.transact(
            "Remove", QJsonArray{QJsonObject{{"cmd", "remove_item"}, {"item", chatLayer}}}));
    }
}

class CropMode : public PointerEditing {
  protected:
    void SetUp() override {
        PointerEditing::SetUp();
        // A 200 x 100 picture whose pixels fall one to one on the widget's, its corners on whole
        // widget pixels.
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString file = pictures.filePath("green.png");
        ASSERT_TRUE(image.save(file));
        ASSERT_TRUE(client.transact(
            "Picture",
            QJsonArray{QJsonObject{
                {"cmd", "create_source"},
                {"id", picture},
                {"type_id", "tandra.image"},
                {"name", "Green"},
                {"props",
                 QJsonObject{{"values",
                              QJsonObject{{"file", QJsonObject{{"t", "path"}, {"v", file}}}}}}}}}));
        addLayer(freeLayer(layerB, picture, {0.25, 0.25}, 2.5));
        preview.setSelectedItem(layerB);
    }
    // The layer's outline on the widget, corners from the top-left clockwise.
    QPolygonF outline() const {
        const QJsonObject item = layer(layerB);
        const QJsonObject crop = item.value("crop").toObject();
        const double unit = 2.5 / 1080.0;  // a picture pixel, in canvas heights
        const QPointF p = pos(layerB);
        const QRectF r(
            p, QSizeF((200 - crop.value("left").toInt() - crop.value("right").toInt()) * unit,
                      (100 - crop.value("top").toInt() - crop.value("bottom").toInt()) * unit));
        return preview.canvasTransform().map(QPolygonF(r));
    }

    QTemporaryDir pictures;
};

TEST_F(CropMode, TurnsOnOnlyForAPictureAndEndsWithTheSelection) {
    preview.setSelectedItem(layerA);
    preview.setCropMode(true);
    EXPECT_FALSE(preview.cropMode());  // a colour has no picture to cut
    preview.setSelectedItem(layerB);
    preview.setCropMode(true);
    EXPECT_TRUE(preview.cropMode());
    // No context menu while cropping.
    EXPECT_TRUE(testing_support::showsNoPopupMenu([&] {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                preview.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&preview, &event);
    }));
    preview.setSelectedItem(layerA);
    EXPECT_FALSE(preview.cropMode());
}

TEST_F(CropMode, DraggingAnEdgeCutsThePictureAndKeepsTheOppositeEdgeInPlace) {
    ASSERT_DOUBLE_EQ(2.5 / 1080.0 * pixelsPerUnit(), 1.0);  // a picture pixel is a widget pixel
    const struct {
        const char* name;
        int handle;  // the outline's point to grab: 0-3 corners, 4-7 edge midpoints
        QPointF by;  // in picture pixels
        QJsonObject crop;
        int fixedCorner;  // the corner that stays in place
    } cases[] = {
        {"the left edge inwards",
         7,
         {30, 0},
         {{"left", 30}, {"top", 0}, {"right", 0}, {"bottom", 0}},
         1},
        {"the left edge past the right",
         7,
         {250, 0},
         {{"left", 192}, {"top", 0}, {"right", 0}, {"bottom", 0}},
         1},
        {"the left edge outwards",
         7,
         {-40, 0},
         {{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}},
         1},
        {"the top edge", 4, {0, 20}, {{"left", 0}, {"top", 20}, {"right", 0}, {"bottom", 0}}, 2},
        {"the bottom-right corner",
         2,
         {-50, -10},
         {{"left", 0}, {"top", 0}, {"right", 50}, {"bottom", 10}},
         0},
    };
    for (const auto& c : cases) {
        preview.setCropMode(true);
        ASSERT_TRUE(preview.cropMode()) << c.name;
        const QPolygonF before = outline();
        const QPointF grab = c.handle < 4 ? before[c.handle]
                                          : (before[c.handle - 4] + before[(c.handle - 3) % 4]) / 2;
        drag(grab, grab + c.by);
        EXPECT_EQ(layer(layerB).value("crop").toObject(), c.crop) << c.name;
        const QPolygonF after = outline();
        EXPECT_NEAR(after[c.fixedCorner].x(), before[c.fixedCorner].x(), 0.01) << c.name;
        EXPECT_NEAR(after[c.fixedCorner].y(), before[c.fixedCorner].y(), 0.01) << c.name;
        if (c.crop.value("left").toInt() + c.crop.value("top").toInt() +
                c.crop.value("right").toInt() + c.crop.value("bottom").toInt() >
            0) {
            EXPECT_EQ(client.undoLabel(), "Crop") << c.name;
            ASSERT_TRUE(client.undo());
        }
        EXPECT_EQ(layer(layerB).value("crop").toObject(),
                  (QJsonObject{{"left", 0}, {"top", 0}, {"right", 0}, {"bottom", 0}}))
            << c.name;
    }
}

}  // namespace
}  // namespace tandra
