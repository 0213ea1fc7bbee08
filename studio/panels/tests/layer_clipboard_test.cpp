// The clipboards of layers over the real core: a layer pasted as a copy, linked or as a mirror;
// a source's filters and a layer's transform given to other layers; a style pasted in part and
// a source's settings onto sources of its kind. Every paste is one batch and says what it did.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QSignalSpy>

#include "core/core_client.h"
#include "panels/layer_clipboard.h"
#include "panels/settings_clipboard.h"
#include "panels/style_clipboard.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

using testing_support::colourSource;
using testing_support::fullLayer;

QString id(int n) {
    return QStringLiteral("0192f3a0-7a5e-7000-8000-0000000f%1").arg(n, 4, 10, QChar('0'));
}

QJsonObject filterOn(const QString& source, const QString& name, int index) {
    return {{"cmd", "add_filter"},
            {"source", source},
            {"id", CoreClient::newId()},
            {"type_id", "tandra.filter.crop"},
            {"name", name},
            {"index", index},
            {"enabled", true},
            {"props", QJsonObject{{"values", QJsonObject{}}}}};
}

class Clipboards : public testing::Test {
  protected:
    void SetUp() override {
        ids = testing_support::openTwoScenes(client);
        canvas = client.readers().mainCanvas().value("id").toString();
        style::forget();
        settingsclip::forget();
        layerclip::forget();
    }
    // A layer of `source` in scene One, a quarter of the canvas at its top left.
    QJsonObject layerOf(const QString& item, const QString& source, int number) {
        QJsonObject add = fullLayer(ids.one, canvas, item, source);
        QJsonObject layer = add.value("item").toObject();
        layer.insert("scene_item_id", number);
        layer.insert("placement", testing_support::freePlacement({0.1, 0.1}, 0.5));
        add.insert("item", layer);
        return add;
    }
    QStringList commandsOf(const QJsonArray& commands) {
        QStringList names;
        for (const QJsonValue& command : commands) {
            names << command.toObject().value("cmd").toString();
        }
        return names;
    }

    CoreClient client;
    testing_support::TwoScenes ids;
    QString canvas;
};

TEST_F(Clipboards, ASeparateCopyIsOneBatchWithItsFiltersInOrderAndANumberedName) {
    ASSERT_TRUE(client.transact(
        "Set up", {colourSource(id(1), "Camera", 1, 1, 0), colourSource(id(2), "camera 2", 0, 1, 1),
                   layerOf(id(3), id(1), 7), filterOn(id(1), "One", 0), filterOn(id(1), "Two", 1),
                   filterOn(id(1), "Three", 2)}));
    ASSERT_TRUE(layerclip::copyLayer(client, id(3)));
    EXPECT_EQ(layerclip::copiedName(), "Camera");
    EXPECT_FALSE(layerclip::copiedIsDevice());
    QSignalSpy batches(&client, &CoreClient::committed);
    QString message;
    const QString pasted = layerclip::pasteLayers(client, ids.two, canvas, 0, 0, &message);
    ASSERT_FALSE(pasted.isEmpty());
    EXPECT_EQ(message, "Pasted a copy of Camera");
    EXPECT_EQ(client.undoLabel(), "Paste layer");
    ASSERT_EQ(batches.size(), 1);
    const QJsonArray sent = batches.first().first().toJsonArray();
    EXPECT_EQ(commandsOf(sent),
              (QStringList{"create_source", "add_filter", "add_filter", "add_filter", "add_item"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sent[i + 1].toObject().value("index").toInt(), i);
    }
    const QJsonObject source = sent[0].toObject();
    EXPECT_EQ(source.value("name").toString(), "Camera 3");
    const QJsonObject layer = sent[4].toObject().value("item").toObject();
    EXPECT_EQ(layer.value("id").toString(), pasted);
    EXPECT_EQ(layer.value("content").toObject().value("source"), source.value("id"));
    EXPECT_FALSE(layer.contains("label"));
    const QJsonArray filters =
        client.readers().source(source.value("id").toString()).value("filters").toArray();
    ASSERT_EQ(filters.size(), 3);
    EXPECT_EQ(filters[2].toObject().value("name").toString(), "Three");
}

TEST_F(Clipboards, ACameraIsNeverPastedAsASeparateCopy) {
    ASSERT_TRUE(
        client.transact("Set up", {QJsonObject{{"cmd", "create_source"},
                                               {"id", id(10)},
                                               {"type_id", "tandra.camera"},
                                               {"name", "Desk cam"},
                                               {"props", QJsonObject{{"values", QJsonObject{}}}}},
                                   layerOf(id(11), id(10), 8)}));
    ASSERT_TRUE(layerclip::copyLayer(client, id(11)));
    EXPECT_TRUE(layerclip::copiedIsDevice());
    EXPECT_EQ(layerclip::pasteMode(), 1);
    QSignalSpy batches(&client, &CoreClient::committed);
    QString message;
    EXPECT_TRUE(layerclip::pasteLayers(client, ids.two, canvas, 0, 0, &message).isEmpty());
    EXPECT_EQ(message,
              "Desk cam is a camera or capture card, which can only be open once; paste "
              "it linked, or as a mirror");
    EXPECT_EQ(batches.size(), 0);

    ASSERT_FALSE(layerclip::pasteLayers(client, ids.two, canvas, 0, 1, &message).isEmpty());
    EXPECT_EQ(message, "Pasted Desk cam as another layer on the same device");
    ASSERT_FALSE(layerclip::pasteLayers(client, ids.two, canvas, 0, 2, &message).isEmpty());
    EXPECT_EQ(message, "Pasted Desk cam as a mirror");
    const QJsonObject mirror = batches.last().first().toJsonArray().first().toObject();
    EXPECT_EQ(mirror.value("name").toString(), "Desk cam mirror 2");
    EXPECT_EQ(mirror.value("audio"), QJsonValue::Null);
    EXPECT_EQ(layerclip::pasteMode(), 2);
}

TEST_F(Clipboards, ALinkedPasteFindsASourceOfTheSameNameAndKindOnceTheOriginalIsGone) {
    ASSERT_TRUE(client.transact(
        "Set up", {colourSource(id(20), "Logo", 1, 0, 0), layerOf(id(21), id(20), 9)}));
    ASSERT_TRUE(layerclip::copyLayer(client, id(21)));
    // A nested scene cannot be copied, and the layer held stays.
    QJsonObject nest = layerOf(id(22), id(20), 10);
    QJsonObject nested = nest.value("item").toObject();
    nested.insert("content", QJsonObject{{"kind", "scene"}, {"scene", ids.two}});
    nest.insert("item", nested);
    ASSERT_TRUE(client.transact("Nest", {nest}));
    QString error;
    EXPECT_FALSE(layerclip::copyLayer(client, id(22), &error));
    EXPECT_EQ(error,
              "A nested scene can't be copied as a separate layer; use \u201cShow this "
              "scene again\u201d");
    EXPECT_EQ(layerclip::copiedName(), "Logo");

    // Its last layers removed, the source goes with them.
    ASSERT_TRUE(client.transact("Remove", client.removeItemCommands({id(21), id(22)})));
    ASSERT_TRUE(client.readers().source(id(20)).isEmpty());
    QString message;
    EXPECT_TRUE(layerclip::pasteLayers(client, ids.two, canvas, 0, 1, &message).isEmpty());
    EXPECT_EQ(message, "Logo isn't in this collection anymore");
    ASSERT_TRUE(client.transact("Again", {colourSource(id(23), "Logo", 0, 0, 1)}));
    const QString pasted = layerclip::pasteLayers(client, ids.two, canvas, 0, 1, &message);
    ASSERT_FALSE(pasted.isEmpty());
    EXPECT_EQ(message, "Pasted Logo, linked to the original");
    EXPECT_EQ(layerclip::liveSourceId(client), id(23));
}

TEST_F(Clipboards, FiltersAndTransformsGoToEveryLayerThatTakesThem) {
    ASSERT_TRUE(client.transact(
        "Set up",
        {colourSource(id(30), "Owner", 1, 0, 0), colourSource(id(31), "A", 0, 1, 0),
         colourSource(id(32), "B", 0, 0, 1), filterOn(id(30), "One", 0), filterOn(id(30), "Two", 1),
         filterOn(id(30), "Three", 2), layerOf(id(33), id(31), 11), layerOf(id(34), id(32), 12),
         layerOf(id(35), id(31), 13), layerOf(id(36), id(32), 14),
         QJsonObject{{"cmd", "set_item_locked"}, {"item", id(35)}, {"locked", true}},
         QJsonObject{{"cmd", "set_item_locked"}, {"item", id(36)}, {"locked", true}}}));
    layerclip::copyFilters(id(30));
    EXPECT_EQ(layerclip::filtersSource(client), id(30));
    EXPECT_EQ(layerclip::pasteFilters(client, {id(33), id(34)}), "Pasted 6 filters");
    EXPECT_EQ(client.undoLabel(), "Paste filters");

    QString error;
    EXPECT_FALSE(layerclip::copyTransform(client, "not a layer", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(layerclip::hasCopiedTransform());
    ASSERT_TRUE(layerclip::copyTransform(client, id(33)));
    EXPECT_TRUE(layerclip::hasCopiedTransform());
    EXPECT_EQ(layerclip::pasteTransform(client, {id(33), id(34), id(35), id(36)}),
              "Pasted the transform to 2 layers; 2 locked layers left as they are");
}

TEST_F(Clipboards, AStylePastesInPartAndAFailedCopyKeepsTheOldOne) {
    ASSERT_TRUE(client.transact(
        "Set up", {colourSource(id(50), "Framed", 1, 0, 1), layerOf(id(51), id(50), 18)}));
    ASSERT_TRUE(style::copy(client, id(51), style::allParts()));
    const QJsonObject held = style::copied();
    EXPECT_TRUE(style::copiedParts().contains("border"));
    QString error;
    EXPECT_FALSE(style::copy(client, "not a layer", style::allParts(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(style::copied(), held);

    // The shape alone travels without the colours, whatever the copy held.
    const QJsonObject shape = style::restrictedTo(held, {"border_shape"});
    EXPECT_EQ(shape.value("border").toObject().value("with_colors"), false);
    EXPECT_EQ(style::restrictedTo(held, {"crop"}).keys(), (QStringList{"crop", "version"}));
    const QString status = style::paste(client, {testing_support::blueLayer}, {"border_shape"});
    EXPECT_EQ(status, "Pasted border (shape only, keep colors) to 1 layer");
    EXPECT_EQ(style::paste(client, {}, {}), "");
}

TEST_F(Clipboards, SettingsGoOnlyToSourcesOfTheirKind) {
    ASSERT_TRUE(client.transact(
        "Set up",
        {colourSource(id(40), "Paint", 0.5, 0.5, 0.5),
         QJsonObject{{"cmd", "create_source"},
                     {"id", id(41)},
                     {"type_id", "tandra.text"},
                     {"name", "Words"},
                     {"props", QJsonObject{{"values", QJsonObject{}}}}},
         layerOf(id(42), id(40), 15), layerOf(id(43), id(41), 16), layerOf(id(44), id(40), 17)}));
    EXPECT_EQ(
        settingsclip::sourcesOfLayers(client, {id(42), id(43), id(44), testing_support::redLayer}),
        (QStringList{id(40), id(41), testing_support::redSource}));
    ASSERT_TRUE(settingsclip::copy(client, id(40)));
    EXPECT_EQ(settingsclip::copiedTypeId(), "tandra.color");
    EXPECT_EQ(settingsclip::paste(
                  client, {testing_support::redSource, id(41), testing_support::blueSource}),
              "Pasted settings to 2 sources; 1 of another kind skipped");
    EXPECT_EQ(settingsclip::paste(client, {id(41)}),
              "Nothing to paste there: the copied settings are for another kind of source");
    EXPECT_EQ(settingsclip::paste(client, {}), "");
}

}  // namespace
}  // namespace tandra
