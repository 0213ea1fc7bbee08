// The ready-made automations: the rules they build for a choice, and the wall, scenes and signs
// they find in a collection and guess from its scene names.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonDocument>

#include "automation/model/ready_made.h"

namespace tandra {
namespace {

using namespace readymade;

QJsonObject item(const QString& id, const QString& kind, const QString& target,
                 bool visible = true) {
    return {{"id", id},
            {"visible", visible},
            {"content", QJsonObject{{"kind", kind}, {kind, target}}}};
}

QJsonObject scene(const QString& id, const QString& name, const QJsonArray& items) {
    return {{"id", id},
            {"name", name},
            {"layouts", QJsonObject{{"main", QJsonObject{{"items", items}}}}}};
}

QJsonObject sign(const QString& id) {
    return {{"id", id},
            {"name", id},
            {"type_id", "tandra.text"},
            {"props", QJsonObject{{"values", QJsonObject{{"neon_sign", QJsonObject{{"t", "bool"}, {"v", true}}}}}}}};
}

// Starting Soon and BRB show the wall (BRB through its nested "Frame" and with the sign "Neon"
// twice) and hides the sign "Hidden"; "Frame" shows itself too; Gameplay shows the camera.
QJsonObject studio() {
    QJsonObject wall{{"id", "wall"}, {"name", "Wall"}, {"type_id", "tandra.clip_wall"}};
    QJsonObject collection;
    collection["sources"] = QJsonArray{wall, sign("neon"), sign("hidden"),
                                       QJsonObject{{"id", "cam"}, {"type_id", "tandra.color"}}};
    collection["scenes"] = QJsonArray{
        scene("start", "Starting Soon", {item("i1", "source", "wall")}),
        scene("brb", "BRB",
              {item("i2", "scene", "frame"), item("i3", "source", "neon"),
               item("i4", "source", "hidden", false)}),
        scene("frame", "Frame",
              {item("i5", "source", "wall"), item("i6", "source", "neon"),
               item("i9", "scene", "frame")}),
        scene("game", "Gameplay", {item("i7", "source", "cam")}),
    };
    collection["scene_order"] = QJsonArray{"start", "brb", "frame", "game", "missing"};
    return collection;
}

QStringList kinds(const QJsonArray& steps) {
    QStringList out;
    for (const QJsonValue& step : steps) {
        const QJsonObject s = step.toObject();
        QString k = s.value("kind").toString();
        if (k == "clip_wall" || k == "neon_sign") k += ":" + s.value("op").toString();
        if (k == "wait") k += ":" + QString::number(s.value("ms").toInteger());
        if (k == "set_item_visible") k += s.value("visible").toBool() ? ":on" : ":off";
        out << k;
    }
    return out;
}

TEST(ReadyMade, TheWallsScenesAndSignsAreFoundByWhatScenesVisiblyShow) {
    const QJsonObject c = studio();
    EXPECT_EQ(clipWalls(c), (QList<Named>{{"wall", "Wall"}}));
    EXPECT_EQ(scenesInOrder(c).size(), 4) << "an id without a scene is left out";
    EXPECT_TRUE(sceneShows(c, "main", "brb", "wall")) << "through a nested scene";
    EXPECT_FALSE(sceneShows(c, "main", "game", "wall"));
    EXPECT_FALSE(sceneShows(c, "main", "brb", "hidden")) << "a hidden layer shows nothing";
    const auto [sources, items] = signsIn(c, "main", "brb");
    EXPECT_EQ(sources, QStringList({"neon"})) << "once, however often it shows";
    EXPECT_EQ(items, QStringList({"i6", "i3"})) << "each layer showing it, depth first";
    EXPECT_EQ(sourceOfItem(c, "i6"), "neon");
    EXPECT_EQ(sourceOfItem(c, "i2"), "") << "a layer showing a scene";
}

TEST(ReadyMade, AWalkLooksIntoAtMost33Scenes) {
    QJsonObject c;
    QJsonArray scenes;
    for (int i = 0; i < 40; ++i) {
        scenes.append(scene(QString::number(i), "S",
                            {item("x" + QString::number(i), "scene", QString::number(i + 1)),
                             item("s" + QString::number(i), "source", "wall")}));
    }
    c["scenes"] = scenes;
    QSet<QString> visited;
    int layers = 0;
    walkScene(c, "main", "0", visited,
              [&](const QJsonObject&, const QString& kind, const QString&) {
                  layers += kind == "source" ? 1 : 0;
              });
    EXPECT_EQ(visited.size(), 33);
    EXPECT_EQ(layers, 33);
}

TEST(ReadyMade, DefaultsAreGuessedFromTheScenesNames) {
    const QJsonObject c = studio();
    struct Case {
        const char* key;
        const char* wallScene;
        const char* liveScene;
    };
    const Case cases[] = {
        {"go_live", "start", "game"},
        {"brb", "brb", "game"},
        {"neon_breathing", "brb", ""},
    };
    for (const Case& k : cases) {
        const ReadyMadeChoice choice = guessChoice(c, "main", "start", k.key, QString());
        EXPECT_EQ(choice.wall, "wall") << k.key;
        EXPECT_EQ(choice.wallScene, k.wallScene) << k.key;
        EXPECT_EQ(choice.liveScene, k.liveScene) << k.key;
    }
    // No scene named for it: the live scene is the one on air, a nested one only when all are.
    QJsonObject unnamed = c;
    unnamed["scenes"] = QJsonArray{scene("s1", "Scene", {}), scene("s2", "Scene 2", {})};
    unnamed["scene_order"] = QJsonArray{"s1", "s2"};
    EXPECT_EQ(guessChoice(unnamed, "main", "s2", "go_live", QString()).liveScene, "s2");
    EXPECT_EQ(guessChoice(unnamed, "main", "s2", "brb", QString()).liveScene, "s2");
    unnamed["scenes"] = QJsonArray{scene("s1", "Scene", {}),
                                   scene("s2", "Scene 2", {item("n", "scene", "s3")}),
                                   scene("s3", "Scene 3", {})};
    unnamed["scene_order"] = QJsonArray{"s1", "s2", "s3"};
    EXPECT_EQ(guessChoice(unnamed, "main", "s3", "go_live", QString()).liveScene, "s1")
        << "the scene on air is nested in another";
    EXPECT_EQ(pickScene({"a"}, {{"a", "Nested"}}, {"x"}), "a") << "every candidate nested";
    EXPECT_EQ(pickScene({}, {}, {"x"}), "");
    EXPECT_TRUE(nameHasWord("Olive", {"live"}));
}

TEST(ReadyMade, EachTemplateBuildsItsSteps) {
    QJsonObject c = studio();
    ReadyMadeChoice plain{"wall", "brb", "game", {}, {}};
    EXPECT_EQ(kinds(buildRule("go_live", c, plain).value("steps").toArray()),
              QStringList({"clip_wall:reset", "label", "clip_wall:swap", "clip_wall:highlight",
                           "clip_wall:dim_others", "wait:1500", "clip_wall:pause", "wait:400",
                           "clip_wall:focus"}));
    const QJsonArray brb = buildRule("brb", c, plain).value("steps").toArray();
    EXPECT_EQ(kinds(brb).last(), "clip_wall:resume");
    EXPECT_EQ(brb.at(5).toObject().value("ms").toInteger(), 1550) << "the landing by default";
    QJsonArray sources = c["sources"].toArray();
    QJsonObject wall = sources[0].toObject();
    wall["props"] = QJsonObject{{"values", QJsonObject{{"focus_ms", QJsonObject{{"t", "number"}, {"v", 1000.5}}}}}};
    sources[0] = wall;
    c["sources"] = sources;
    EXPECT_EQ(buildRule("brb", c, plain).value("steps").toArray().at(5).toObject().value("ms").toInteger(),
              1151);
    EXPECT_EQ(kinds(buildRule("back_from_brb", c, plain).value("steps").toArray()).first(), "freeze");

    ReadyMadeChoice signs{"wall", "brb", "game", {"neon"}, {"i6", "i3"}};
    EXPECT_EQ(kinds(buildRule("brb", c, signs).value("steps").toArray()).mid(8),
              QStringList({"set_item_visible:on", "set_item_visible:on", "wait:500",
                           "neon_sign:ignite"}));

    for (const char* key : {"", "other"}) {
        const QJsonObject rule = buildRule(key, c, plain);
        EXPECT_EQ(rule, (QJsonObject{{"name", ""},
                                     {"enabled", true},
                                     {"trigger", QJsonObject{{"kind", "manual"}}},
                                     {"steps", QJsonArray{}},
                                     {"concurrency", "skip"},
                                     {"put_back", false},
                                     {"leave_user_changes", true}}))
            << key;
    }
}

TEST(ReadyMade, ABreathingSignLetsItsLastSourceBreatheAlone) {
    const QJsonObject c = studio();
    ReadyMadeChoice two{"wall", "brb", "", {"neon", "hidden"}, {"i6", "i4"}};
    const QJsonObject rule = buildRule("neon_breathing", c, two);
    EXPECT_EQ(rule.value("trigger").toObject(),
              (QJsonObject{{"kind", "scene_on_air"}, {"scene", "brb"}, {"while_on_air", true}}));
    const QJsonArray loop = rule.value("steps").toArray().last().toObject().value("steps").toArray();
    const QStringList steps = kinds(loop);
    EXPECT_EQ(steps.count("neon_sign:power_down"), 2);
    EXPECT_EQ(steps.indexOf("wait:1400"), 1) << "the sign first";
    EXPECT_EQ(loop.at(2).toObject().value("item").toString(), "i6") << "only its own layer";
    EXPECT_TRUE(steps.contains("wait:1900")) << "then the words";
}

}  // namespace
}  // namespace tandra
