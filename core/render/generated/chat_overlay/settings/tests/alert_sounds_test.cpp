#include <gtest/gtest.h>

#include "model/state/model_state.h"
#include "render/generated/chat_overlay/settings/alert_sounds.h"
#include "render/generated/chat_overlay/settings/overlay_scale.h"
#include "settings_testing.h"

namespace tandra::chat_overlay {
namespace {

TEST(AlertSoundForKind, PerKindSoundThenTheOverlayWideOne) {
    struct Case {
        PropertyBag bag;
        ChatEventKind kind;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {bag_of({{"alert_sound.sub", text_value("sub.wav")}}), ChatEventKind::resub, "sub.wav"},
        {bag_of({{"alert_sound.raid", text_value("none")}, {"alert_sound", text_value("a.wav")}}),
         ChatEventKind::raid, std::nullopt},
        {bag_of({{"alert_sound.raid", text_value("none")}, {"alert_sound", text_value("a.wav")}}),
         ChatEventKind::follow, "a.wav"},
        {bag_of({{"alert_sound.raid", text_value("")}, {"alert_sound", text_value("a.wav")}}),
         ChatEventKind::raid, "a.wav"},
        {bag_of({{"alert_sound.raid", enum_value("r.wav")}, {"alert_sound", path_value("a.wav")}}),
         ChatEventKind::raid, "a.wav"},
        {bag_of({{"alert_sound.raid", url_value("r.wav")}, {"alert_sound", text_value(" a.wav ")}}),
         ChatEventKind::raid, "a.wav"},
        {bag_of({{"alert_sound.raid", text_value("   ")}, {"alert_sound", text_value("a.wav")}}),
         ChatEventKind::raid, "a.wav"},
        {bag_of({{"alert_sound.raid", text_value(" none ")}, {"alert_sound", text_value("a.wav")}}),
         ChatEventKind::raid, std::nullopt},
        {bag_of({{"alert_sound", text_value("none")}}), ChatEventKind::raid, "none"},
        {bag_of({{"alert_sound", text_value("a.wav")}}), ChatEventKind::message, std::nullopt},
        {bag_of({{"alert_sound", text_value("a.wav")}}), ChatEventKind::announcement, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(alert_sound_for_kind(c.bag, c.kind), c.expected);
    }
}

TEST(AlertSoundFiles, DistinctTrimmedFilesInKeyOrder) {
    PropertyBag bag = bag_of({{"alert_sound", text_value(" a.wav ")},
                              {"alert_sound.follow", path_value("b.wav")},
                              {"alert_sound.raid", text_value("none")},
                              {"alert_sound.sub", text_value("a.wav")},
                              {"alert_sound.zzz", text_value("c.wav")},
                              {"alert_soundtrack", text_value("d.wav")},
                              {"alert_sound.card", url_value("e.wav")}});
    EXPECT_EQ(alert_sound_files(bag), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
}

TEST(OverlayScale, CanvasHeightOverReferenceHeldWithinBounds) {
    struct Case {
        uint32_t height, reference;
        double scale;
    };
    const Case cases[] = {
        {2160, 1080, 2.0}, {720, 1080, 720.0 / 1080}, {4320, 1080, 4.0},
        {720, 0, 4.0},     {100, 1080, 0.25},
    };
    for (const Case& c : cases) {
        ModelState state = new_collection(1920, c.height, 60, "Scene");
        IdMap<Canvas> canvases;
        for (const auto& [id, shared] : state.canvases) {
            Canvas canvas = *shared;
            canvas.reference_height_px = c.reference;
            canvases = canvases.set(id, share(canvas));
        }
        state.canvases = canvases;
        EXPECT_DOUBLE_EQ(overlay_scale(state), c.scale) << c.height << " " << c.reference;
    }
    EXPECT_DOUBLE_EQ(overlay_scale(ModelState{}), 1.0);
    EXPECT_DOUBLE_EQ(overlay_base_length(ModelState{}), 1080.0);
}

}  // namespace
}  // namespace tandra::chat_overlay
