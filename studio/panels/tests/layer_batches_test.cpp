// The layer actions' batches as tables.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/state_readers.h"
#include "panels/layer_batches.h"

namespace tandra {
namespace {

QString compact(const QJsonArray& array) {
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QJsonObject layer(const QString& id, const QString& source) {
    return {{"id", id},
            {"scene_item_id", 1},
            {"content", QJsonObject{{"kind", "source"}, {"source", source}}},
            {"label", "kept"}};
}

TEST(LayerBatches, VisibilityFollowsTheClickedLayer) {
    struct {
        QStringList targets;
        bool wasVisible;
        const char* label;
    } rows[] = {{{"a"}, true, "Hide layer"},
                {{"a"}, false, "Show layer"},
                {{"a", "b", "c"}, true, "Hide 3 layers"},
                {{"a", "b"}, false, "Show 2 layers"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const Batch batch = visibilityBatch(row.targets, row.wasVisible);
        EXPECT_EQ(batch.label, row.label);
        ASSERT_EQ(batch.commands.size(), row.targets.size());
        for (qsizetype i = 0; i < row.targets.size(); ++i) {
            const QJsonObject command = batch.commands.at(i).toObject();
            EXPECT_EQ(command.value("cmd"), "set_item_visible");
            EXPECT_EQ(command.value("item"), row.targets.at(i));
            EXPECT_EQ(command.value("visible").toBool(), !row.wasVisible);
            EXPECT_EQ(command.value("animate").toBool(true), false);
        }
    }
}

TEST(LayerBatches, LockIsOneLayer) {
    EXPECT_EQ(lockBatch("a", false),
              (Batch{"Lock layer",
                     {QJsonObject{{"cmd", "set_item_locked"}, {"item", "a"}, {"locked", true}}}}));
    EXPECT_EQ(lockBatch("a", true).label, "Unlock layer");
}

TEST(LayerBatches, OrderMoves) {
    const QJsonArray items{layer("a", "s"), layer("b", "s"), layer("c", "s")};
    struct {
        const char* item;
        OrderMove move;
        int to;  // -1: nothing to send
        const char* label;
    } rows[] = {{"a", OrderMove::Top, 2, "Move layer to top"},
                {"a", OrderMove::Up, 1, "Move layer up"},
                {"a", OrderMove::Down, -1, ""},
                {"a", OrderMove::Bottom, -1, ""},
                {"c", OrderMove::Up, -1, ""},
                {"c", OrderMove::Down, 1, "Move layer down"},
                {"b", OrderMove::Bottom, 0, "Move layer to bottom"},
                {"x", OrderMove::Top, -1, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.item) + " " + row.label);
        const Batch batch = orderBatch(items, row.item, row.move);
        if (row.to < 0) {
            EXPECT_TRUE(batch.commands.isEmpty());
            continue;
        }
        EXPECT_EQ(batch.label, row.label);
        EXPECT_EQ(compact(batch.commands),
                  QStringLiteral(R"([{"cmd":"reorder_item","item":"%1","to_index":%2}])")
                      .arg(row.item)
                      .arg(row.to));
    }
}

TEST(LayerBatches, DividerGoesAboveTheCurrentRow) {
    const Batch onTop = dividerBatch("d", "scene", "canvas", -1);
    EXPECT_EQ(onTop.label, "Add divider");
    ASSERT_EQ(onTop.commands.size(), 1);
    EXPECT_FALSE(onTop.commands.at(0).toObject().contains("index"));
    const QJsonObject item = onTop.commands.at(0).toObject().value("item").toObject();
    EXPECT_EQ(item.value("content").toObject().value("kind"), "divider");
    EXPECT_TRUE(item.value("label").isNull());
    EXPECT_EQ(dividerBatch("d", "scene", "canvas", 3).commands.at(0).toObject().value("index"), 3);
}

TEST(LayerBatches, DuplicateCopiesTheSourceAndItsFilters) {
    const StateReaders state(QJsonObject{
        {"collection",
         QJsonObject{{"sources", QJsonArray{QJsonObject{
                                     {"id", "s"},
                                     {"name", "Logo"},
                                     {"type_id", "tandra.image"},
                                     {"props", QJsonObject{{"values", QJsonObject{}}}},
                                     {"filters", QJsonArray{QJsonObject{{"type_id", "blur"},
                                                                        {"name", "Blur"}}}}}}}}}});
    const QJsonArray items{layer("a", "s"), layer("b", "s")};
    int next = 0;
    const Batch batch = duplicateBatch(
        state, items, "a", [&next] { return QStringLiteral("n%1").arg(++next); }, "scene",
        "canvas");
    EXPECT_EQ(batch.label, "Duplicate layer");
    EXPECT_EQ(
        compact(batch.commands),
        QStringLiteral(
            R"([{"cmd":"create_source","id":"n1","name":"Logo 2","props":{"values":{}},"type_id":"tandra.image"},)"
            R"({"cmd":"add_filter","enabled":true,"id":"n2","index":0,"name":"Blur","source":"n1","type_id":"blur"},)"
            R"({"canvas":"canvas","cmd":"add_item","index":1,"item":{"content":{"kind":"source","source":"n1"},"id":"n3","scene_item_id":1},"scene":"scene"}])"));
    EXPECT_TRUE(duplicateBatch(
                    state, items, "x", [] { return QString("n"); }, "s", "c")
                    .commands.isEmpty());
}

// A copy's name counts on from the last number of the name, past every name taken by a source
// or a scene in any letter case.
TEST(LayerBatches, NumberedNamesCountOnFromTheLastNumber) {
    auto named = [](const QStringList& sources, const QStringList& scenes) {
        QJsonArray sourceRecords;
        for (const QString& name : sources) {
            sourceRecords.append(QJsonObject{{"id", name}, {"name", name}});
        }
        QJsonArray sceneRecords;
        for (const QString& name : scenes) {
            sceneRecords.append(QJsonObject{{"id", name}, {"name", name}});
        }
        return StateReaders(QJsonObject{
            {"collection", QJsonObject{{"sources", sourceRecords}, {"scenes", sceneRecords}}}});
    };
    struct {
        const char* base;
        QStringList sources;
        QStringList scenes;
        const char* expected;
    } rows[] = {
        {"Camera 7", {"Camera 7"}, {}, "Camera 8"},
        {"Camera 7", {"Camera 7", "camera 8"}, {}, "Camera 9"},
        {"Camera", {"Camera", "camera 2"}, {}, "Camera 3"},
        {"Camera", {"Camera"}, {"CAMERA 2"}, "Camera 3"},
        // The base itself is never the answer, even when free.
        {"Logo", {}, {}, "Logo 2"},
        {"Intro 2024 take 3", {}, {}, "Intro 2024 take 4"},
        // A number too large for 32 bits counts as 0.
        {"Mic 99999999999", {}, {}, "Mic 1"},
        {"Cam2", {"Cam2"}, {}, "Cam2 2"},
        {"Camera 7 2", {}, {}, "Camera 7 3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.base);
        EXPECT_EQ(numberedName(named(row.sources, row.scenes), row.base), row.expected);
    }
}

TEST(LayerBatches, ShowAgainKeepsTheContent) {
    const QJsonArray items{layer("a", "s")};
    const Batch batch = showAgainBatch(items, "a", "n", "scene", "canvas");
    EXPECT_EQ(batch.label, "Show layer again");
    const QJsonObject command = batch.commands.at(0).toObject();
    EXPECT_EQ(command.value("index"), 1);
    EXPECT_EQ(command.value("item").toObject().value("id"), "n");
    EXPECT_EQ(command.value("item").toObject().value("label"), "kept");
    EXPECT_EQ(command.value("item").toObject().value("content").toObject().value("source"), "s");
}

TEST(LayerBatches, RenameOnlyWhenTheNameChanges) {
    const StateReaders state(QJsonObject{
        {"collection",
         QJsonObject{{"sources", QJsonArray{QJsonObject{{"id", "s"}, {"name", "Logo"}}}}}}});
    EXPECT_TRUE(renameBatch(state, layer("a", "s"), " Logo ").commands.isEmpty());
    EXPECT_TRUE(renameBatch(state, layer("a", "s"), "  ").commands.isEmpty());
    EXPECT_EQ(compact(renameBatch(state, layer("a", "s"), " Brand ").commands),
              R"([{"cmd":"rename","id":"s","name":"Brand"}])");
    const QJsonObject divider{
        {"id", "d"}, {"content", QJsonObject{{"kind", "divider"}}}, {"label", "Top"}};
    EXPECT_TRUE(renameBatch(state, divider, "Top").commands.isEmpty());
    const Batch plain = renameBatch(state, divider, "");
    EXPECT_EQ(plain.label, "Rename divider");
    EXPECT_EQ(compact(plain.commands), R"([{"cmd":"set_item_label","item":"d","label":null}])");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(LayerBatches, ClipKeepsTheInset) {
    const QJsonObject item{{"id", "a"}, {"clip", QJsonObject{{"keep_inside", 4}}}};
    EXPECT_EQ(compact(clipBatch(item, true).commands),
              R"([{"clip":{"keep_inside":4,"to_below":true},"cmd":"set_item_clip","item":"a"}])");
    EXPECT_EQ(clipBatch(item, true).label, "Clip to layer below");
    EXPECT_EQ(compact(clipBatch(QJsonObject{{"id", "b"}}, false).commands),
              R"([{"clip":{"keep_inside":0,"to_below":false},"cmd":"set_item_clip","item":"b"}])");
    EXPECT_EQ(clipBatch(item, false).label, "Stop clipping");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

// Items bottom first: a, b, c; the rows show c, b, a.
TEST(LayerBatches, ADropPutsTheLayerBesideItsTarget) {
    const QJsonArray items{QJsonObject{{"id", "a"}}, QJsonObject{{"id", "b"}},
                           QJsonObject{{"id", "c"}}};
    struct {
        const char* item;
        const char* target;
        int where;
        int to;  // -1: nothing moves
    } rows[] = {{"a", "c", 1, 2}, {"a", "c", 2, 1},  {"a", "b", 1, 1},  {"a", "b", 2, -1},
                {"c", "a", 2, 0}, {"c", "a", 1, 1},  {"c", "b", 1, -1}, {"b", "", 3, 0},
                {"a", "", 3, -1}, {"a", "a", 1, -1}, {"x", "a", 1, -1}, {"a", "x", 1, -1},
                {"a", "c", 0, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.item) + " " + row.target + " " + std::to_string(row.where));
        const Batch batch = dropBatch(items, row.item, row.target, row.where);
        if (row.to < 0) {
            EXPECT_TRUE(batch.commands.isEmpty());
            continue;
        }
        EXPECT_EQ(batch.label, "Reorder layers");
        EXPECT_EQ(compact(batch.commands),
                  QStringLiteral(R"([{"cmd":"reorder_item","item":"%1","to_index":%2}])")
                      .arg(row.item)
                      .arg(row.to));
    }
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(LayerBatches, ShowAndHideTransitions) {
    const QJsonObject plain{{"id", "a"}};
    EXPECT_EQ(itemTransitionBatch(plain, true, "", "").label, "Show at once");
    EXPECT_EQ(compact(itemTransitionBatch(plain, true, "", "").commands),
              R"([{"cmd":"set_item_transition","item":"a","show":true,"transition":null}])");
    const Batch fade = itemTransitionBatch(plain, false, "fade", "Fade");
    EXPECT_EQ(fade.label, "Hide transition: Fade");
    EXPECT_EQ(
        compact(fade.commands),
        R"([{"cmd":"set_item_transition","item":"a","show":false,"transition":{"duration_ms":300,"effect":"fade"}}])");
    // The settings the layer has stay; only the effect changes.
    const QJsonObject timed{
        {"id", "a"},
        {"transitions",
         QJsonObject{
             {"show", QJsonObject{{"effect", "fade"}, {"duration_ms", 900}, {"edge", "top"}}}}}};
    EXPECT_EQ(
        compact(itemTransitionBatch(timed, true, "slide", "Slide").commands),
        R"([{"cmd":"set_item_transition","item":"a","show":true,"transition":{"duration_ms":900,"edge":"top","effect":"slide"}}])");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

// Several layers moved together: the destination's own go to the top and then to their new
// places, the others leave their scenes (their move settings cleared first) and are added at
// the places that follow, the move settings set again after them.
TEST(LayerBatches, SeveralLayersMoveAsOneBatch) {
    const QJsonObject record{{"id", "x"}, {"linked_item", "x2"}};
    MovingLayer away{"x", false, record, QJsonObject{{"kind", "slide"}}};
    MovingLayer plain{"y", false, QJsonObject{{"id", "y"}}};
    struct {
        QList<MovingLayer> layers;
        int count;
        int index;
        const char* label;
        const char* commands;
    } const rows[] = {
        {{MovingLayer{"a", true}, MovingLayer{"c", true}},
         4,
         1,
         "Move 2 layers",
         R"([{"cmd":"reorder_item","item":"a","to_index":3},)"
         R"({"cmd":"reorder_item","item":"c","to_index":3},)"
         R"({"cmd":"reorder_item","item":"a","to_index":1},)"
         R"({"cmd":"reorder_item","item":"c","to_index":2}])"},
        {{away, MovingLayer{"b", true}, plain},
         3,
         0,
         "Move 3 layers",
         R"([{"cmd":"set_move_item","item":"x","settings":null},)"
         R"({"cmd":"remove_item","item":"x"},)"
         R"({"cmd":"reorder_item","item":"b","to_index":2},)"
         R"({"cmd":"remove_item","item":"y"},)"
         R"({"canvas":"main","cmd":"add_item","index":0,"item":{"id":"x","linked_item":"x2"},"scene":"s"},)"
         R"({"cmd":"set_move_item","item":"x","settings":{"kind":"slide"}},)"
         R"({"cmd":"reorder_item","item":"b","to_index":1},)"
         R"({"canvas":"main","cmd":"add_item","index":2,"item":{"id":"y"},"scene":"s"}])"},
        {{}, 3, 0, "", "[]"},
        {{plain}, 3, -1, "", "[]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.commands);
        const Batch batch = moveLayersBatch(row.layers, row.count, row.index, "s", "main");
        EXPECT_EQ(batch.label, QString::fromUtf8(row.label));
        EXPECT_EQ(compact(batch.commands), QString::fromUtf8(row.commands));
    }
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

// One layer into another scene: its move setting cleared before and set after; a linked twin
// that follows leaves and arrives beside it; one that cannot is unlinked first.
TEST(LayerBatches, OneLayerMovesWithItsTwinOrUnlinked) {
    const QJsonObject linked{{"id", "x"}, {"linked_item", "x2"}};
    const QJsonObject twin{{"id", "x2"}, {"linked_item", "x"}};
    Batch batch = moveToSceneBatch(linked, {"n"}, "s", "main", 2, true, TwinMove{twin, "vert", 1},
                                   QJsonObject{{"kind", "slide"}});
    EXPECT_EQ(batch.label, "Move layer into scene");
    EXPECT_EQ(
        compact(batch.commands),
        QString::fromUtf8(
            R"([{"cmd":"set_move_item","item":"x","settings":null},)"
            R"({"cmd":"remove_item","item":"x"},{"cmd":"remove_item","item":"x2"},)"
            R"({"canvas":"main","cmd":"add_item","index":2,"item":{"id":"x","linked_item":"x2"},"scene":"s"},)"
            R"({"canvas":"vert","cmd":"add_item","index":1,"item":{"id":"x2","linked_item":"x"},"scene":"s"},)"
            R"({"cmd":"set_move_item","item":"x","settings":{"kind":"slide"}}])"));
    batch = moveToSceneBatch(linked, {}, "s", "main", -1, false);
    EXPECT_EQ(batch.label, "Move layer out of scene");
    EXPECT_EQ(
        compact(batch.commands),
        QString::fromUtf8(R"([{"cmd":"unlink_item","item":"x"},)"
                          R"({"cmd":"remove_item","item":"x"},)"
                          R"({"canvas":"main","cmd":"add_item","item":{"id":"x"},"scene":"s"}])"));
}

}  // namespace
}  // namespace tandra
