// The layers dock's rows and their fingerprint over a snapshot.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/state_readers.h"
#include "panels/rows/layer_rows.h"

namespace tandra {
namespace {

QJsonObject sourceLayer(const QString& id, const QString& source, bool visible = true) {
    return {{"id", id},
            {"content", QJsonObject{{"kind", "source"}, {"source", source}}},
            {"visible", visible},
            {"locked", false}};
}

QJsonObject sceneLayer(const QString& id, const QString& scene) {
    return {{"id", id}, {"content", QJsonObject{{"kind", "scene"}, {"scene", scene}}}};
}

QJsonObject scene(const QString& id, const QString& name, const QJsonArray& items) {
    return {{"id", id},
            {"name", name},
            {"layouts", QJsonObject{{"c1", QJsonObject{{"items", items}}}}}};
}

// "Main" holds a text, a nested "Inner" and on top a clipped colour; "Inner" holds a picture
// and shows itself again (a loop).
StateReaders snapshot(const QString& innerName = "Inner") {
    const QJsonArray mainItems{
        sourceLayer("text", "s-text"), sceneLayer("nest", "inner"),
        QJsonObject{{"id", "tint"},
                    {"content", QJsonObject{{"kind", "source"}, {"source", "s-color"}}},
                    {"clip", QJsonObject{{"to_below", true}}},
                    {"visible", false},
                    {"locked", true}}};
    const QJsonArray innerItems{sourceLayer("pic", "s-pic"), sceneLayer("loop", "inner")};
    return StateReaders(QJsonObject{
        {"collection",
         QJsonObject{
             {"canvases",
              QJsonArray{QJsonObject{
                  {"id", "c1"}, {"role", "main"}, {"resolution", QJsonArray{1920, 1080}}}}},
             {"program", QJsonObject{{"c1", "main"}}},
             {"sources",
              QJsonArray{
                  QJsonObject{{"id", "s-text"}, {"name", "Title"}, {"type_id", "tandra.text"}},
                  QJsonObject{{"id", "s-color"}, {"name", "Tint"}, {"type_id", "tandra.color"}},
                  QJsonObject{{"id", "s-pic"}, {"name", "Logo"}, {"type_id", "tandra.image"}}}},
             {"scenes", QJsonArray{scene("main", "Main", mainItems),
                                   scene("inner", innerName, innerItems)}}}}});
}

QStringList ids(const QList<LayerRow>& rows) {
    QStringList out;
    for (const LayerRow& row : rows) {
        out << QStringLiteral("%1@%2").arg(row.id).arg(row.depth);
    }
    return out;
}

TEST(LayerRows, TopMostFirstWithTheirLook) {
    const StateReaders state = snapshot();
    const QList<LayerRow> rows = layerRows(state, "main", state.editItems("main"), {});
    ASSERT_EQ(ids(rows), (QStringList{"tint@0", "nest@0", "text@0"}));
    EXPECT_EQ(rows.at(0).text, "Tint");
    EXPECT_FALSE(rows.at(0).visible);
    EXPECT_TRUE(rows.at(0).locked);
    EXPECT_TRUE(rows.at(0).clipped);
    EXPECT_EQ(rows.at(1).typeId, "scene");
    EXPECT_EQ(rows.at(1).text, "Inner");
    EXPECT_EQ(rows.at(1).sceneState, 0);
    EXPECT_EQ(rows.at(2).typeId, "tandra.text");
    EXPECT_EQ(rows.at(2).sceneState, -1);
    EXPECT_EQ(rows.at(2).parentScene, "main");
}

TEST(LayerRows, AnExpandedSceneShowsItsLayersBelowIt) {
    const StateReaders state = snapshot();
    const QList<LayerRow> rows = layerRows(state, "main", state.editItems("main"), {"nest"});
    ASSERT_EQ(ids(rows), (QStringList{"tint@0", "nest@0", "loop@1", "pic@1", "text@0"}));
    EXPECT_EQ(rows.at(2).parentScene, "inner");
    EXPECT_EQ(rows.at(2).path, QStringList{"nest"});
    EXPECT_EQ(rows.at(2).sceneState, 0);
}

// A scene that shows itself stops at the nesting limit instead of growing without end.
TEST(LayerRows, ALoopStopsAtTheNestingLimit) {
    const StateReaders state = snapshot();
    const QList<LayerRow> rows =
        layerRows(state, "main", state.editItems("main"), {"nest", "loop"});
    int deepest = 0;
    for (const LayerRow& row : rows) {
        deepest = std::max(deepest, row.depth);
    }
    EXPECT_EQ(deepest, kNestingLimit);
    EXPECT_EQ(rows.size(), 3 + 2 * kNestingLimit);
    EXPECT_EQ(ids(rows).at(1 + kNestingLimit), QStringLiteral("loop@%1").arg(kNestingLimit));
    EXPECT_EQ(rows.at(1 + kNestingLimit).sceneState, 0);
}

TEST(LayerRows, TheFingerprintFollowsWhatTheRowsShow) {
    const StateReaders state = snapshot();
    const QByteArray before = layerRowInputs(state, "main", state.editItems("main"), {});
    EXPECT_EQ(layerRowInputs(state, "main", state.editItems("main"), {}), before);
    // A rename of a shown scene changes it; so does opening a scene layer.
    const StateReaders renamed = snapshot("Renamed");
    EXPECT_NE(layerRowInputs(renamed, "main", renamed.editItems("main"), {}), before);
    EXPECT_NE(layerRowInputs(state, "main", state.editItems("main"), {"nest"}), before);
}

TEST(LayerRows, ClippedNeedsALayerBelow) {
    const QJsonArray items{QJsonObject{{"clip", QJsonObject{{"to_below", false}}}},
                           QJsonObject{{"clip", QJsonObject{{"to_below", true}}}}};
    EXPECT_FALSE(isClippedToBelow(items, 0));
    EXPECT_TRUE(isClippedToBelow(items, 1));
    EXPECT_FALSE(isClippedToBelow(items, 2));
    // A layer that clips itself is no base: the bottom clipping layer has nothing to clip to,
    // and neither has the one over it.
    const QJsonArray both{QJsonObject{{"clip", QJsonObject{{"to_below", true}}}},
                          QJsonObject{{"clip", QJsonObject{{"to_below", true}}}}};
    EXPECT_FALSE(isClippedToBelow(both, 0));
    EXPECT_FALSE(isClippedToBelow(both, 1));
}

// The base of a clip group: it does not clip itself, and the next layer above that is not a
// divider clips to below. Dividers and clipping layers below a clipping layer are passed over.
TEST(LayerRows, ClipGroups) {
    const QJsonObject plain{{"content", QJsonObject{{"kind", "source"}}}};
    const QJsonObject divider{{"content", QJsonObject{{"kind", "divider"}}}};
    const QJsonObject clipping{{"content", QJsonObject{{"kind", "source"}}},
                               {"clip", QJsonObject{{"to_below", true}}}};
    const QJsonArray items{plain, divider, clipping, clipping, plain};
    const struct {
        int index;
        bool base;
        bool clipped;
    } cases[] = {// A divider answers as the rule reads; its row shows no mark.
                 {0, true, false},  {1, true, false},  {2, false, true},  {3, false, true},
                 {4, false, false}, {5, false, false}, {-1, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(isClipBase(items, c.index), c.base) << c.index;
        EXPECT_EQ(isClippedToBelow(items, c.index), c.clipped) << c.index;
    }
}

}  // namespace
}  // namespace tandra
