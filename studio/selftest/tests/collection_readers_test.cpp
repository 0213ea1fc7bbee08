// What a check reads back from a collection the real core made: layers by id and by source, a
// source's values, the order of every scene's layers; the failure list; fixture paths.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include "core/core_client.h"
#include "selftest/harness/collection_readers.h"
#include "testing/studio_fixture.h"

namespace tandra::selftest {
namespace {

using namespace testing_support;

TEST(CollectionReaders, LayersAndSourcesAreReadFromTheCoresOwnState) {
    CoreClient client;
    const TwoScenes scenes = openTwoScenes(client);
    const StateReaders& state = client.readers();
    ASSERT_EQ(state.editScene(), scenes.one);
    EXPECT_EQ(itemById(state, redLayer).value("id").toString(), redLayer);
    EXPECT_TRUE(itemById(state, redLayer.toUpper()).isEmpty()) << "ids are compared exactly";
    EXPECT_TRUE(itemById(state, blueLayer).isEmpty()) << "another scene's layer";
    EXPECT_EQ(itemForSource(state, redSource), redLayer);
    EXPECT_EQ(itemForSource(state, blueSource), "") << "no layer of the edited scene shows it";
    EXPECT_TRUE(sourceValuesOf(state, redSource).contains("color"));
    EXPECT_TRUE(sourceValuesOf(state, "no-such-source").isEmpty());
    EXPECT_EQ(layerOrderSnapshot(state), (QStringList{"|", redLayer, "|", blueLayer}));

    // A third scene with no layer adds its bar alone.
    const QString third = "0192f3a0-7a5e-7000-8000-00000000a003";
    ASSERT_TRUE(client.transact("Scene", QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", third}, {"name", "Three"}}}));
    EXPECT_EQ(layerOrderSnapshot(client.readers()), (QStringList{"|", redLayer, "|", blueLayer, "|"}));
}

TEST(CollectionReaders, ASceneCopyIsTheSceneAfterItInTheCoresOrder) {
    EXPECT_EQ(indexInJsonArray({}, "a"), -1);
    EXPECT_EQ(indexInJsonArray({"a", "b", "a"}, "a"), 0);
    EXPECT_EQ(indexInJsonArray({"a", "b"}, "c"), -1);
    EXPECT_EQ(indexInJsonArray({1, "1"}, "1"), 1);

    CoreClient client;
    const TwoScenes scenes = openTwoScenes(client);
    const QJsonObject collection = client.readers().collection();
    ASSERT_EQ(indexInJsonArray(collection.value("scene_order").toArray(), scenes.one), 0)
        << QJsonDocument(collection.value("scene_order").toArray()).toJson().toStdString();
    EXPECT_EQ(sceneAfter(collection, scenes.one), scenes.two);
    EXPECT_EQ(sceneAfter(collection, scenes.two), "") << "the last scene has no copy after it";
    EXPECT_EQ(sceneAfter(collection, "gone"), "");
}

TEST(CollectionReaders, EveryFailedStepIsKeptInOrder) {
    QStringList failures;
    expect(failures, true, "Fit to canvas is offered");
    expect(failures, false, "Rename… shows the rename key");
    expect(failures, false, "Rename… shows the rename key");
    EXPECT_EQ(failures, (QStringList{"Rename… shows the rename key", "Rename… shows the rename key"}));
}

TEST(CollectionReaders, FixturePathsResolveUnderTheFixturesFolder) {
    const QDir folder("/fixtures/raid");
    const QJsonObject entry{{"avatar", "fixture:pictures/a.png"},
                            {"viewers", 42},
                            {"more", QJsonArray{"fixture:b.png", "Fixture:c.png", QJsonValue()}}};
    const QJsonObject resolved = resolveFixturePaths(entry, folder).toObject();
    EXPECT_EQ(resolved.value("avatar").toString(),
              QUrl::fromLocalFile("/fixtures/raid/pictures/a.png").toString());
    EXPECT_EQ(resolved.value("viewers"), 42);
    const QJsonArray more = resolved.value("more").toArray();
    ASSERT_EQ(more.size(), 3);
    EXPECT_EQ(more.at(0).toString(), "file:///fixtures/raid/b.png");
    EXPECT_EQ(more.at(1).toString(), "Fixture:c.png");
    EXPECT_TRUE(more.at(2).isNull());
}

}  // namespace
}  // namespace tandra::selftest
