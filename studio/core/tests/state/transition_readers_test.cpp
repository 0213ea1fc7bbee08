// The transitions, the camera's scene and the device sources, read from hand-written snapshots;
// and the chrome's names of transitions.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/state_readers.h"
#include "core/transition_labels.h"

namespace tandra {
namespace {

TEST(TransitionLabels, ANameWinsElseTheKindNamesIt) {
    const auto packName = [](const QString& id) {
        return id == "p1" ? QStringLiteral("Ink Splash") : id;
    };
    const struct {
        QJsonObject transition;
        const char* label;
    } cases[] = {
        {{}, "Cut"},
        {{{"type", "cut"}}, "Cut"},
        {{{"type", "fade"}, {"name", "Soft"}}, "Soft"},
        {{{"type", "fade"}, {"name", "  "}}, "Fade"},
        {{{"type", "fade_to_color"}}, "Fade to color"},
        {{{"type", "shader"}}, "Custom shader"},
        {{{"type", "layer_by_layer"}}, "Layer by layer"},
        {{{"type", "effect"}, {"effect", "zoom_in"}}, "Zoom in"},
        {{{"type", "effect"}, {"effect", "color_shift"}}, "Color shift"},
        {{{"type", "effect"}, {"effect", "melt"}}, "Cut"},
        {{{"type", "pack"}, {"id", "p1"}}, "Ink Splash"},
        {{{"type", "pack"}, {"id", "gone"}}, "gone"},
        {{{"type", "warp"}}, "Cut"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(transitionLabel(c.transition, packName), c.label) << c.label;
    }
}

TEST(TransitionLabels, OnlyTransitionsWithADirectionPlayBackwards) {
    const struct {
        const char* type;
        bool reversible;
    } cases[] = {{"", false},
                 {"cut", false},
                 {"stinger", false},
                 {"move", false},
                 {"layer_by_layer", false},
                 {"fade", true},
                 {"slide", true},
                 {"effect", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(transitionReversible({{"type", c.type}}), c.reversible) << c.type;
    }
}

TEST(StateReaders, ReadTheTransitionsOfTheCollectionAndItsScenes) {
    const QJsonObject fade{{"type", "fade"}, {"duration_ms", 300}};
    const QJsonObject slide{{"type", "slide"}, {"duration_ms", 500}};
    const StateReaders state(QJsonObject{
        {"collection",
         QJsonObject{{"transition", fade},
                     {"scenes", QJsonArray{QJsonObject{{"id", "a"}, {"transition_in", slide}},
                                           QJsonObject{{"id", "b"}}}},
                     {"transition_pairs",
                      QJsonArray{QJsonObject{{"from", "a"}, {"to", "b"}, {"transition", slide}},
                                 QJsonObject{{"from", "a"}, {"to", "b"}, {"transition", fade}}}},
                     {"vcam_scene", "gone"}}}});
    EXPECT_EQ(state.defaultTransition(), fade);
    EXPECT_EQ(state.sceneTransitionIn("a"), slide);
    EXPECT_TRUE(state.sceneTransitionIn("b").isEmpty());
    EXPECT_EQ(state.pairTransition("a", "b"), slide);  // the first record of the pair
    EXPECT_TRUE(state.pairTransition("b", "a").isEmpty());
    EXPECT_EQ(state.vcamScene(), QString());  // a deleted scene: what is on air

    const StateReaders empty;
    EXPECT_EQ(empty.defaultTransition(), (QJsonObject{{"type", "cut"}, {"duration_ms", 0}}));
    EXPECT_EQ(transitionLabel(empty.defaultTransition(), {}), "Cut");
}

TEST(StateReaders, CamerasAndAudioDevicesAreDeviceSources) {
    const QJsonObject application{
        {"values", QJsonObject{{"application", QJsonObject{{"t", "text"}, {"v", "game"}}}}}};
    const struct {
        const char* type;
        QJsonObject props;
        bool device;
    } cases[] = {{"tandra.camera", {}, true},
                 {"tandra.audio_input", {}, true},
                 {"tandra.audio_output", {}, true},
                 {"tandra.audio_input", application, false},
                 {"tandra.image", {}, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(StateReaders::isDeviceSource({{"type_id", c.type}, {"props", c.props}}), c.device)
            << c.type;
    }
}

}  // namespace
}  // namespace tandra
