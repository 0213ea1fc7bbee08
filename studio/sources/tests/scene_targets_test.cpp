// Every scene as a target of a layer content, over the real core: the layers that show it
// already, the reasons a scene can't take it, and the counts the mixer shows.

#include <gtest/gtest.h>

#include <QJsonArray>

#include "core/core_client.h"
#include "sources/scene_targets.h"
#include "testing/qt_printers.h"
#include "testing/studio_fixture.h"

namespace tandra {
namespace {

QJsonObject nest(const QString& scene, const QString& canvas, const QString& item,
                 const QString& shown) {
    QJsonObject command = testing_support::fullLayer(scene, canvas, item, QString());
    QJsonObject record = command.value("item").toObject();
    record.insert("content", QJsonObject{{"kind", "scene"}, {"scene", shown}});
    command.insert("item", record);
    return command;
}

TEST(SceneTargets, ScenesInsideTheNestedSceneAndItselfCantTakeIt) {
    CoreClient client;
    const testing_support::TwoScenes scenes = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    const QString three = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000a003");
    ASSERT_TRUE(client.transact(
        "Nest", QJsonArray{QJsonObject{{"cmd", "create_scene"}, {"id", three}, {"name", "Three"}},
                           nest(scenes.one, canvas, "0192f3a0-7a5e-7000-8000-00000000d0a1", scenes.two),
                           nest(scenes.two, canvas, "0192f3a0-7a5e-7000-8000-00000000d0a2", three)}));
    const QList<SceneTarget> targets =
        sceneTargets(client, QJsonObject{{"kind", "scene"}, {"scene", scenes.one}});
    const QList<SceneTarget> expected{
        {scenes.one, "One", 0, "Can't go inside itself"},
        {scenes.two, "Two", 0, "Already inside One"},
        {three, "Three", 0, "Already inside One"},
    };
    EXPECT_EQ(targets, expected);
    // Nesting Three: One and Two show it through their layers, and neither is blocked.
    const QList<SceneTarget> three_targets =
        sceneTargets(client, QJsonObject{{"kind", "scene"}, {"scene", three}});
    ASSERT_EQ(three_targets.size(), 3);
    EXPECT_EQ(three_targets[1].layers, 1);
    EXPECT_TRUE(three_targets[1].blocked.isEmpty());
    EXPECT_EQ(three_targets[2].blocked, QStringLiteral("Can't go inside itself"));
}

TEST(SceneTargets, TheCountsSayHowManyScenesHoldASource) {
    CoreClient client;
    const testing_support::TwoScenes scenes = testing_support::openTwoScenes(client);
    const QString canvas = client.readers().mainCanvas().value("id").toString();
    ASSERT_TRUE(client.transact(
        "Twice", QJsonArray{testing_support::fullLayer(scenes.one, canvas,
                                                       "0192f3a0-7a5e-7000-8000-00000000d0b1",
                                                       testing_support::redSource)}));
    const QList<SceneTarget> targets = sceneTargets(
        client, QJsonObject{{"kind", "source"}, {"source", testing_support::redSource}});
    ASSERT_EQ(targets.size(), 2);
    EXPECT_EQ(targets[0].layers, 2);
    EXPECT_EQ(sceneLayerCounts(client, testing_support::redSource), std::make_pair(1, 2));
    EXPECT_EQ(sceneLayerCounts(client, QStringLiteral("0192f3a0-7a5e-7000-8000-00000000ffff")),
              std::make_pair(0, 2));
}

TEST(SceneTargets, AnAnswerThatIsNoListGivesNoTargets) {
    CoreClient client;
    EXPECT_TRUE(sceneTargets(client, QJsonObject{{"kind", "robot"}}).isEmpty());
    EXPECT_EQ(sceneLayerCounts(client, QStringLiteral("x")), std::make_pair(0, 0));
    EXPECT_TRUE(sceneTargetsOf(R"({"error":"bad layer content"})", client).isEmpty());
    const QList<SceneTarget> odd =
        sceneTargetsOf(R"([{"scene":"s","name":"S","blocked":{"kind":"robot"}}])", client);
    ASSERT_EQ(odd.size(), 1);
    EXPECT_TRUE(odd[0].blocked.isEmpty());
    EXPECT_EQ(odd[0].layers, 0);
    const QList<SceneTarget> unknown =
        sceneTargetsOf(R"([{"scene":"s","name":"S","layers":1,"blocked":{"kind":"inside","of":"x"}}])", client);
    EXPECT_EQ(unknown[0].blocked, QStringLiteral("Already inside "));
}

}  // namespace
}  // namespace tandra
