#include <gtest/gtest.h>

#include <string>

#include "model/records/layers/border.h"
#include "model/records/layers/crop.h"
#include "model/records/layers/item_motion.h"
#include "model/records/layers/layer_transition.h"
#include "model/records/layers/item.h"
#include "model/records/layers/transform.h"
#include "model/records/scenes/frame_size.h"
#include "model/records/sources/audio_presence.h"
#include "values/tests/package_records_support.h"

namespace tandra::bundle {
namespace {

using testing::expect_package_reads;
using testing::expect_package_round_trip;
using testing::package_record;
using testing::expect_same_record;
using testing::package_text;

// The member names of a compact object text at its top level, in order.
std::string top_level_names(const std::string& text) {
    std::string names;
    int depth = 0;
    bool in_string = false;
    bool at_key = false;
    std::string current;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                current += text[++i];
            } else if (c == '"') {
                in_string = false;
                if (at_key) {
                    names += (names.empty() ? "" : " ") + current;
                }
            } else {
                current += c;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
            current.clear();
            at_key = depth == 1 && (text[i - 1] == '{' || text[i - 1] == ',');
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return names;
}

TEST(PackageScenes, ALayerWritesOnlyWhatItHolds) {
    Item item;
    EXPECT_EQ(top_level_names(package_text(item)),
              "blend content crop id label locked pin_top placement scene_item_id visible");
    item.opacity = 0.5;
    item.keep_aspect = false;
    EXPECT_EQ(top_level_names(package_text(item)),
              "blend content crop id keep_aspect label locked opacity pin_top placement "
              "scene_item_id visible");
    expect_package_round_trip(item);
}

TEST(PackageScenes, TurnsFrameSizesAndAudioPresence) {
    Transform transform;
    EXPECT_EQ(package_text(transform).find("three_d"), std::string::npos);
    transform.three_d.yaw = 5;
    const std::string turned = package_text(transform);
    EXPECT_NE(turned.find(R"("three_d":{"yaw":5.0})"), std::string::npos) << turned;

    EXPECT_EQ(package_text(FrameSize(frame_sizes::Custom{1920, 1080})),
              R"({"h":1080.0,"kind":"custom","w":1920.0})");
    const std::string silent =
        package_text(package_record<AudioPresence>(R"({"kind":"detected_silent","detail":"x"})"));
    EXPECT_EQ(silent, R"({"detail":"x","kind":"detected_silent"})");
}

TEST(PackageScenes, BorderDefaultsAreLeftOut) {
    Border border;
    border.colors = {Rgba{1, 0, 0, 1}};
    const std::string plain = package_text(border);
    for (const char* member : {"thickness", "core", "style", "align", "idle_flicker"}) {
        EXPECT_EQ(plain.find(std::string("\"") + member + "\""), std::string::npos) << member;
    }
    border.thickness = 3.5;
    const std::string thicker = package_text(border);
    EXPECT_NE(thicker.find(R"("thickness":3.5)"), std::string::npos) << thicker;
    EXPECT_EQ(thicker.find("\"core\""), std::string::npos);
    expect_package_round_trip(border);
}

TEST(PackageScenes, LayersReadInEitherForm) {
    expect_package_reads<Item>({
        {"7", "invalid type: integer `7`, expected struct Item"},
        {"[]", "invalid length 0, expected struct Item with 20 elements"},
    });
}

TEST(PackageScenes, CropsMotionsAndReveals) {
    expect_same_record<CropPx>(R"({"left":0,"top":10,"right":0,"bottom":10})", "[0,10,0,10]");
    expect_package_reads<CropPx>({
        {"[0,10,0]", "invalid length 3, expected struct CropPx with 4 elements"},
        {R"({"left":-1,"top":0,"right":0,"bottom":0})", "invalid value: integer `-1`, expected u32"},
    });
    const std::string motion_head =
        R"("from_placement":{"kind":"full_canvas"},"from_crop":[0,0,0,0],"started_ms":5,)"
        R"("duration_ms":300,"easing":["linear","in"])";
    expect_same_record<Motion>("{" + motion_head + "}", "{" + motion_head + R"(,"from_opacity":null})");
    const Motion positional = package_record<Motion>(
        R"([{"kind":"full_canvas"},[0,0,0,0],null,5,300,["linear","in"]])");
    EXPECT_FALSE(positional.from_opacity.has_value());
    EXPECT_EQ(positional, package_record<Motion>("{" + motion_head + "}"));
    expect_package_reads<Motion>({
        {R"([{"kind":"full_canvas"},[0,0,0,0],null,5,300])",
         "invalid length 5, expected struct Motion with 6 elements"},
    });
    const std::string reveal_transition = R"("transition":{"effect":"fade","duration_ms":200})";
    EXPECT_EQ(package_record<Reveal>(R"({"showing":true,"started_ms":-5,)" + reveal_transition + "}").started_ms,
              -5);
    expect_package_reads<Reveal>({
        {R"({"showing":1,"started_ms":0,)" + reveal_transition + "}",
         "invalid type: integer `1`, expected a boolean"},
    });
}

}  // namespace
}  // namespace tandra::bundle
