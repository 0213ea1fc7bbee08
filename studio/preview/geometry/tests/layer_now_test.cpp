// A layer on its way and a layer turned in three dimensions, placed through the core's own
// computations (no collection, no display).

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include "core/state_readers.h"
#include "ffi/tandra_core.h"
#include "preview/geometry/layer_now.h"
#include "preview/geometry/scene_geometry.h"
#include "preview/geometry/shown_text.h"

namespace tandra {
namespace {

QJsonObject source(const char* type, const QJsonObject& values);

QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

QJsonObject freePlacement(double x, double y) {
    return QJsonObject{{"kind", "free"},
                       {"transform", QJsonObject{{"pos", QJsonArray{x, y}},
                                                 {"anchor", QJsonArray{0.0, 0.0}},
                                                 {"scale", QJsonArray{1.0, 1.0}},
                                                 {"rotation", 0.0},
                                                 {"bounds", QJsonValue()}}}};
}

QJsonObject cropLeft(int left) {
    return QJsonObject{{"left", left}, {"top", 0}, {"right", 0}, {"bottom", 0}};
}

// A layer, in the core's own item form, that ends its way at (1, 0.5) with 100 pixels cut off
// its left, and began it at the origin uncropped.
QJsonObject movingLayer(qint64 startedMs, qint64 durationMs) {
    return QJsonObject{
        {"id", "0192f3a0-7a5e-7000-8000-000000000011"},
        {"scene_item_id", 1},
        {"content",
         QJsonObject{{"kind", "source"}, {"source", "0192f3a0-7a5e-7000-8000-000000000012"}}},
        {"label", "Moving"},
        {"visible", true},
        {"locked", false},
        {"placement", freePlacement(1, 0.5)},
        {"crop", cropLeft(100)},
        {"blend", "normal"},
        {"pin_top", false},
        {"opacity", 0.5},
        {"motion", QJsonObject{{"from_placement", freePlacement(0, 0)},
                               {"from_crop", cropLeft(0)},
                               {"started_ms", startedMs},
                               {"duration_ms", durationMs},
                               {"easing", QJsonObject{{"curve", "linear"}, {"mode", "in"}}}}}};
}

qint64 now() {
    return QDateTime::currentMSecsSinceEpoch();
}

TEST(LayerNow, ALayerAtRestOrPastItsMoveComesBackAsStored) {
    QJsonObject noMotion = movingLayer(0, 0);
    noMotion.remove("motion");
    QJsonObject notAnObject = noMotion;
    notAnObject.insert("motion", 5);
    QJsonObject emptyMotion = noMotion;
    emptyMotion.insert("motion", QJsonObject());
    const struct {
        const char* what;
        QJsonObject item;
    } cases[] = {
        {"no motion", noMotion},
        {"a motion that is no object", notAnObject},
        {"an empty motion", emptyMotion},
        // Over: its stale motion stays, and the stored placement is where the move ended.
        {"a move that ended", movingLayer(1000, 500)},
        {"a move that ends this very millisecond or before", movingLayer(now() - 1000, 1000)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(itemNow(c.item), c.item) << c.what;
    }
}

TEST(LayerNow, AMovingLayerIsPlacedWhereItsMoveIsNowNotWhereItEnds) {
    // Started an hour ahead (a clock step): running, and the core reports the start of its way.
    const QJsonObject moving = movingLayer(now() + 3'600'000, 1000);
    const QJsonObject at = itemNow(moving);
    EXPECT_FALSE(at.contains("motion"));
    EXPECT_EQ(at.value("crop").toObject(), cropLeft(0));
    EXPECT_EQ(at.value("placement").toObject().value("transform").toObject().value("pos"),
              (QJsonArray{0.0, 0.0}));
    // Every other member is the layer's own.
    for (const char* key : {"id", "content", "label", "visible", "opacity", "blend"}) {
        EXPECT_EQ(at.value(key), moving.value(key)) << key;
    }

    const StateReaders state(QJsonObject{
        {"collection", QJsonObject{{"canvases", QJsonArray{QJsonObject{
                                                    {"id", "m"},
                                                    {"role", "main"},
                                                    {"resolution", QJsonArray{1920, 1080}}}}}}}});
    const SceneGeometry geometry(state, 1);
    const QPointF origin =
        geometry.placementTransform(moving, {16.0 / 9.0, 1}).transform.map(QPointF(0, 0));
    EXPECT_EQ(origin, QPointF(0, 0));

    // A layer the core cannot read stays where it is stored.
    QJsonObject unreadable = moving;
    unreadable.remove("scene_item_id");
    EXPECT_EQ(itemNow(unreadable), unreadable);
    EXPECT_EQ(geometry.placementTransform(unreadable, {16.0 / 9.0, 1}).transform.map(QPointF(0, 0)),
              QPointF(1, 0.5));
}

TEST(LayerNow, TellsWhetherAMoveOrAShowOrHideStillRuns) {
    const QJsonObject reveal = json(
        R"({"reveal":{"showing":true,"started_ms":1000,"transition":{"duration_ms":300,"delay_ms":200}}})");
    const struct {
        const char* what;
        QJsonObject item;
        qint64 at;
        bool animating;
    } cases[] = {
        {"at rest", json(R"({"id":"a"})"), 1000, false},
        {"a move before its end", movingLayer(1000, 500), 1499, true},
        {"a move at its end", movingLayer(1000, 500), 1500, false},
        {"a move that has not begun", movingLayer(5000, 500), 1000, true},
        {"a show during its delay", reveal, 1100, true},
        {"a show before its end", reveal, 1499, true},
        {"a show at its end", reveal, 1500, false},
        {"a move from a file that would wrap around",
         movingLayer(std::numeric_limits<qint64>::max() - 10, 500), 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(itemAnimating(c.item, c.at), c.animating) << c.what;
    }
}

// Scene "s" holds `items` and scene "inner" `innerItems`, over `sources`.
StateReaders scenes(const QJsonArray& items, const QJsonArray& innerItems,
                    const QJsonArray& sources) {
    auto scene = [](const char* id, const QJsonArray& held) {
        return QJsonObject{
            {"id", id},
            {"layouts", QJsonObject{{"m", QJsonObject{{"frame", QJsonObject{{"kind", "canvas"}}},
                                                      {"items", held}}}}}};
    };
    return StateReaders(QJsonObject{
        {"collection",
         QJsonObject{{"canvases", QJsonArray{QJsonObject{{"id", "m"}, {"role", "main"}}}},
                     {"scenes", QJsonArray{scene("s", items), scene("inner", innerItems)}},
                     {"sources", sources}}}});
}

TEST(SceneGeometry, TellsWhetherTheScenesPictureMovesByItself) {
    const qint64 later = now() + 3'600'000;
    const QJsonObject rest{{"id", "r"}};
    QJsonObject moving = movingLayer(later, 1000);
    QJsonObject hiding = json(R"({"id":"h","visible":false})");
    hiding.insert("reveal", QJsonObject{{"showing", false},
                                        {"started_ms", later},
                                        {"transition", QJsonObject{{"duration_ms", 300}}}});
    const QJsonObject nested = json(R"({"id":"n","content":{"kind":"scene","scene":"inner"}})");
    const QJsonObject hiddenNested =
        json(R"({"id":"n","visible":false,"content":{"kind":"scene","scene":"inner"}})");
    const QJsonObject clock = json(
        R"({"id":"k","content":{"kind":"source","source":"0192f3a0-7a5e-7000-8000-000000000021"}})");
    auto timer = [later](bool running) {
        QJsonObject state{{"running", running}};
        state.insert(running ? "anchor_ms" : "value_ms", running ? later : 5000);
        QJsonObject record =
            source("tandra.timer", {{"timer_state", QJsonObject{{"t", "opaque"}, {"v", state}}}});
        return record;
    };
    const struct {
        const char* what;
        QJsonArray items;
        QJsonArray inner;
        QJsonArray sources;
        bool moves;
    } cases[] = {
        {"layers at rest", {rest}, {}, {}, false},
        {"a layer on its way", {rest, moving}, {}, {}, true},
        {"a layer being hidden", {hiding}, {}, {}, true},
        {"a nested scene with a layer on its way", {nested}, {moving}, {}, true},
        {"a hidden nested scene", {hiddenNested}, {moving}, {}, false},
        {"a running countdown", {clock}, {}, {timer(true)}, true},
        {"a paused countdown", {clock}, {}, {timer(false)}, false},
    };
    for (const auto& c : cases) {
        const StateReaders state = scenes(c.items, c.inner, c.sources);
        EXPECT_EQ(SceneGeometry(state, 1).pictureMoving("s"), c.moves) << c.what;
    }
}

// Content 1 x 1 (a source the snapshot does not know is as big as its canvas, so the canvas here
// is square), anchored at its middle on (0.5, 0.5).
QJsonObject turnedLayer(const char* threeD) {
    QJsonObject transform = json(R"({"pos":[0.5,0.5],"anchor":[0.5,0.5]})");
    if (threeD != nullptr) {
        transform.insert("three_d", json(threeD));
    }
    return QJsonObject{{"id", "t"},
                       {"content", QJsonObject{{"kind", "source"}, {"source", "none"}}},
                       {"placement", QJsonObject{{"kind", "free"}, {"transform", transform}}}};
}

TEST(SceneGeometry, TurnsALayerInThreeDimensionsAsTheCoreComputesIt) {
    const StateReaders state(QJsonObject{
        {"collection", QJsonObject{{"canvases", QJsonArray{QJsonObject{
                                                    {"id", "m"},
                                                    {"role", "main"},
                                                    {"resolution", QJsonArray{1000, 1000}}}}}}}});
    const SceneGeometry geometry(state, 1);
    const struct {
        const char* what;
        QJsonObject item;
    } flat[] = {
        {"no three_d", turnedLayer(nullptr)},
        {"an empty three_d", turnedLayer("{}")},
        {"only a field of view", turnedLayer(R"({"fov":80})")},
        {"every angle and the depth 0", turnedLayer(R"({"yaw":0,"pitch":0,"roll":0,"depth":0})")},
        {"full canvas ignores the transform",
         QJsonObject{{"id", "t"},
                     {"placement", QJsonObject{{"kind", "full_canvas"},
                                               {"transform", turnedLayer(R"({"yaw":40})")
                                                                 .value("placement")
                                                                 .toObject()
                                                                 .value("transform")}}}}},
    };
    for (const auto& c : flat) {
        const LayerPlacement p = geometry.placementTransform(c.item, {1, 1});
        EXPECT_TRUE(p.perspective.isIdentity()) << c.what;
        EXPECT_EQ(p.transform, p.flatTransform) << c.what;
    }

    const LayerPlacement turned =
        geometry.placementTransform(turnedLayer(R"({"yaw":40,"fov":45})"), {1, 1});
    ASSERT_FALSE(turned.perspective.isIdentity());
    EXPECT_EQ(turned.transform, turned.flatTransform * turned.perspective);
    // The core's matrix acts on column vectors: each corner lands where its formula puts it.
    const double corners[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    double h[9];
    ASSERT_EQ(core_item_three_d_transform(40, 0, 0, 45, 0, 0.5, 0.5, corners, 4, h), 1);
    for (int i = 0; i < 4; ++i) {
        const double x = corners[2 * i];
        const double y = corners[2 * i + 1];
        const double w = h[6] * x + h[7] * y + h[8];
        const QPointF at = turned.transform.map(QPointF(x, y));
        EXPECT_NEAR(at.x(), (h[0] * x + h[1] * y + h[2]) / w, 1e-9) << i;
        EXPECT_NEAR(at.y(), (h[3] * x + h[4] * y + h[5]) / w, 1e-9) << i;
    }
    // It turns about its position, and a turn about the upright axis narrows it.
    const QPointF pivot = turned.transform.map(QPointF(0.5, 0.5));
    EXPECT_NEAR(pivot.x(), 0.5, 1e-9);
    EXPECT_NEAR(pivot.y(), 0.5, 1e-9);
    const QRectF outline = turned.transform.map(QPolygonF(QRectF(0, 0, 1, 1))).boundingRect();
    EXPECT_LT(outline.width(), 0.95);
}

// A source in the core's own form with these typed values.
QJsonObject source(const char* type, const QJsonObject& values) {
    return QJsonObject{{"id", "0192f3a0-7a5e-7000-8000-000000000021"},
                       {"name", "Shown"},
                       {"type_id", type},
                       {"type_version", 1},
                       {"props", QJsonObject{{"values", values}}}};
}

QJsonObject textValue(const char* text) {
    return QJsonObject{{"t", "text"}, {"v", text}};
}

TEST(ShownText, ATimerShowsWhereItStandsAndATextShowsItsValue) {
    // A countdown of an hour that never started stands at its start.
    const QJsonObject countdown =
        source("tandra.timer", QJsonObject{{"text", textValue("not shown")}});
    QJsonObject unreadable = countdown;
    unreadable.remove("type_version");
    const struct {
        const char* what;
        QJsonObject source;
        QString shown;
    } cases[] = {
        {"a timer", countdown, "1:00:00"},
        {"a timer the core cannot read", unreadable, ""},
        {"a plain text", source("tandra.text", {{"text", textValue("Back soon")}}), "Back soon"},
        {"a text without a text value", source("tandra.text", {}), ""},
        // Placeholders are filled in by the core: doubled braces stand for one, a variable
        // nobody set reads as nothing.
        {"a text with placeholders",
         source("tandra.text", {{"text", textValue("{{live}} {var:nobody}now")}}), "{live} now"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sourceDisplayText(c.source), c.shown) << c.what;
    }
    EXPECT_FALSE(timerState(countdown).value("running").toBool(true));
    EXPECT_TRUE(timerState(unreadable).isEmpty());
}

TEST(ShownText, TheGeometryMeasuresWhatATimerShows) {
    // The same timer, its shown text measured rather than its stored "text" value.
    const QJsonObject timer = source("tandra.timer", {{"text", textValue("a long stored text")}});
    QJsonObject text = timer;
    text.insert("type_id", "tandra.text");
    QJsonObject shortText = text;
    shortText.insert("props", QJsonObject{{"values", QJsonObject{{"text", textValue("1:00:00")}}}});
    auto widthOf = [](const QJsonObject& record) {
        const StateReaders state(QJsonObject{
            {"collection", QJsonObject{{"canvases", QJsonArray{QJsonObject{
                                                        {"id", "m"},
                                                        {"role", "main"},
                                                        {"resolution", QJsonArray{1920, 1080}}}}},
                                       {"sources", QJsonArray{record}}}}});
        const QJsonObject item{
            {"id", "i"},
            {"content", QJsonObject{{"kind", "source"}, {"source", record.value("id")}}}};
        return SceneGeometry(state, 1).contentSize(item, {16.0 / 9.0, 1}).width();
    };
    EXPECT_DOUBLE_EQ(widthOf(timer), widthOf(shortText));
    EXPECT_GT(widthOf(text), widthOf(timer));
}

}  // namespace
}  // namespace tandra
