// The choice lists of step fields over a snapshot, and the index of layers and filters that
// follows the snapshot's revision.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonDocument>

#include "automation/model/step_choices.h"

namespace tandra {
namespace {

// A snapshot with one scene holding a layer of each kind, a divider item, and sources of the
// kinds the lists tell apart.
QJsonObject snapshot(qint64 rev, const char* extraSources = "") {
    const QString text = QStringLiteral(R"({"rev":%1,"collection":{
      "canvases":[{"id":"main","role":"main"}],
      "scene_order":["s1","missing","s2"],
      "scenes":[
        {"id":"s1","name":"Intro","filters":[{"id":"f2","name":"Glow"}],"layouts":{"main":{"items":[
          {"id":"i1","label":"","content":{"kind":"source","source":"cam"},
           "framings":[{"id":"fr1","name":"Close"}]},
          {"id":"i2","label":"Nested","content":{"kind":"scene","scene":"s2"}},
          {"id":"d1","content":{"kind":"divider"}}]},
          "other":{"items":[{"id":"i9","label":"Side","content":{"kind":"source","source":"cam"}}]}}},
        {"id":"s2","name":"Outro","layouts":{}}],
      "sources":[
        {"id":"cam","name":"Camera","type_id":"tandra.camera","filters":[{"id":"f1","name":"Blur"}]},
        {"id":"mic","name":"Mic","type_id":"tandra.audio_input","audio":{}},
        {"id":"wall","name":"Wall","type_id":"tandra.clip_wall"},
        {"id":"pic","name":"Logo","type_id":"tandra.image"},
        {"id":"avatar","name":"Avatar","type_id":"plugin.faces/avatar"},
        {"id":"owned","name":"Inner","type_id":"tandra.image","owner":"wall"}%2]}})")
                             .arg(rev)
                             .arg(QLatin1String(extraSources));
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QStringList texts(const QList<ChoiceEntry>& entries) {
    QStringList out;
    for (const ChoiceEntry& entry : entries) out.append(entry.text + " = " + entry.value);
    return out;
}

TEST(StepChoices, ListsOfAFilledCollection) {
    const StateReaders state(snapshot(1));
    struct Case {
        const char* list;
        QStringList entries;
    };
    const Case cases[] = {
        {"layers", {"Intro \u203a Camera = i1", "Intro \u203a Nested = i2"}},
        {"waits", {"the scene switch = ", "Intro \u203a Camera = i1", "Intro \u203a Nested = i2"}},
        {"filters", {"Camera \u203a Blur = f1", "Intro \u203a Glow = f2"}},
        {"scenes", {"Intro = s1", "Outro = s2"}},
        {"shots",
         {"What's on air = program", "The capture(s) showing = captures", "Intro = scene:s1",
          "Outro = scene:s2", "The capture(s) showing in Intro = captures:s1",
          "The capture(s) showing in Outro = captures:s2", "Camera = source:cam",
          "Wall = source:wall", "Logo = source:pic", "Avatar = source:avatar"}},
        {"stillTargets",
         {"A new layer in the scene on air = new:", "A new layer in Intro = new:s1",
          "A new layer in Outro = new:s2", "Picture Logo = picture:pic"}},
        {"showables", {"Intro = s1", "Outro = s2", "Camera = cam", "Logo = pic", "Avatar = avatar"}},
        {"freezables",
         {"what a clip wall tile shows = tile", "Intro = s1", "Outro = s2", "Camera = cam",
          "Wall = wall", "Logo = pic", "Avatar = avatar"}},
        {"shown", {"the screen that saw it = ", "Camera = cam", "Wall = wall", "Logo = pic",
                   "Avatar = avatar"}},
        {"plugins", {"Avatar = avatar"}},
        {"walls", {"Wall = wall"}},
        {"neons", {"Logo = pic"}},
        {"audio", {"Mic = mic"}},
        {"media", {"No media sources yet = "}},
        {"anything else", {"No media sources yet = "}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts(stepChoices(state, c.list)), c.entries) << c.list;
    }
    const QList<ChoiceEntry> shots = stepChoices(state, "shots");
    EXPECT_EQ(shots.at(2).icon, "layers");
    EXPECT_EQ(shots.at(6).sourceType, "tandra.camera");
    EXPECT_EQ(stepChoices(state, "freezables").first().icon, "layout-grid");
}

TEST(StepChoices, AnEmptyCollectionGivesPlaceholdersAndLeadingEntries) {
    const StateReaders state(QJsonDocument::fromJson(R"({"rev":1,"collection":{}})").object());
    struct Case {
        const char* list;
        QStringList entries;
    };
    const Case cases[] = {
        {"plugins", {"No plugin sources yet (an avatar, for one) = "}},
        {"mirrors", {"No mirrors yet (Add \u203a Mirror of) = "}},
        {"texts", {"No text layers yet = "}},
        {"timers", {"No timers yet (Add \u203a Timer) = "}},
        {"walls", {"No clip walls yet (Add \u203a Clip wall) = "}},
        {"neons", {"No text or picture layers yet = "}},
        {"audio", {"No sources with sound = "}},
        {"media", {"No media sources yet = "}},
        {"layers", {}},
        {"filters", {}},
        {"scenes", {}},
        {"shots", {"What's on air = program", "The capture(s) showing = captures"}},
        {"waits", {"the scene switch = "}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(texts(stepChoices(state, c.list)), c.entries) << c.list;
    }
}

TEST(StepChoices, TheIndexFollowsTheRevision) {
    StateReaders state(snapshot(1));
    EXPECT_EQ(layerInfo(state, "i1").label, "Camera");
    EXPECT_EQ(layerInfo(state, "i1").sceneName, "Intro");
    EXPECT_TRUE(layerInfo(state, "i9").item.isEmpty());  // not on the main canvas
    EXPECT_EQ(filterName(state, "f1"), "Camera \u203a Blur");
    EXPECT_EQ(filterName(state, "f3"), "(deleted filter)");

    state.setState(snapshot(2, R"(,{"id":"cam2","name":"Second","type_id":"tandra.camera",
                                    "filters":[{"id":"f3","name":"Key"}]})"));
    EXPECT_EQ(filterName(state, "f3"), "Second \u203a Key");
}

TEST(StepChoices, FramingsAndGoneChoices) {
    const StateReaders state(snapshot(1));
    EXPECT_EQ(texts(framingChoices(state, "i1")), QStringList{"Close = fr1"});
    EXPECT_EQ(texts(framingChoices(state, "gone")),
              QStringList{"No framings on this layer yet = "});
    EXPECT_EQ(unavailableChoiceText(state, "gone-layer"), "deleted (not available)");
    EXPECT_EQ(unavailableChoiceText(state, "cam"), "Camera (not available)");
}

TEST(StepChoices, FadeSettingsAndTheirWords) {
    QStringList keys;
    for (const FadeSetting& setting : fadeSettings()) keys.append(setting.key);
    EXPECT_EQ(keys, (QStringList{"opacity", "brightness", "contrast", "saturation", "hue_shift",
                                 "gamma", "similarity", "smoothness", "spill"}));
    EXPECT_EQ(fadeSettingLabel("smoothness"), "edge softness");
    EXPECT_EQ(fadeSettingLabel("spill"), "spill cleanup");
    EXPECT_EQ(fadeSettingLabel("blur"), "blur");
}

}  // namespace
}  // namespace tandra
