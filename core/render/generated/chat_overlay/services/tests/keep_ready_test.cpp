#include <gtest/gtest.h>

#include <limits>

#include "model/state/tests/model_fixtures.h"
#include "render/generated/chat_overlay/services/keep_ready.h"

namespace tandra::chat_overlay {
namespace {

using namespace tandra::testing;

struct Collection {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid scene = *state.program.find(main_canvas_id(state));

    Uuid shown(std::string_view type) {
        Uuid id = add_source(state, "S" + std::to_string(state.sources.size()), type);
        add_layer(state, scene, item_contents::Source{id});
        return id;
    }
};

TEST(KeepReady, NothingUsedGivesZeros) {
    Collection c;
    add_source(c.state, "Unused", "tandra.media");
    EXPECT_EQ(estimate_keep_ready_memory(c.state, {}, {}), KeepReadyEstimate{});
}

TEST(KeepReady, CostsPerKindAndWhatCountsAsExtra) {
    Collection c;
    Uuid media = c.shown("tandra.media");
    Uuid loaded_media = c.shown("tandra.media");
    Uuid camera = c.shown("tandra.camera");
    Uuid browser = c.shown("tandra.browser");
    Uuid game = c.shown("tandra.game_capture");
    c.shown("tandra.color");  // not counted
    set_source_property(c.state, camera, "capture_resolution", Value(PropertyText{"auto"}));
    set_source_property(c.state, camera, "layout_size", Value(PropertyText{"1280x720"}));
    set_source_property(c.state, camera, "deactivate_when_hidden", Value(true));
    set_source_property(c.state, browser, "width", Value(0.5));
    set_source_property(c.state, browser, "height", Value(int64_t{600}));
    std::map<Uuid, PictureSize> measured{{game, {100, 50}}};
    KeepReadyEstimate e = estimate_keep_ready_memory(c.state, measured, {loaded_media});
    const uint64_t media_bytes = 16ull * 1920 * 1080 + 33554432;
    const uint64_t camera_bytes = 10ull * 1280 * 720;
    const uint64_t browser_bytes = 125829120;  // 0 px wide
    const uint64_t game_bytes = 12ull * 100 * 50;
    EXPECT_EQ(e.sources, 5u);
    EXPECT_EQ(e.measured, 1u);
    EXPECT_EQ(e.bytes, 2 * media_bytes + camera_bytes + browser_bytes + game_bytes);
    EXPECT_EQ(e.extra_bytes, media_bytes + camera_bytes);  // the loaded media adds nothing
    (void)media;
}

TEST(KeepReady, HugeSizesSaturateInsteadOfWrapping) {
    Collection c;
    Uuid browser = c.shown("tandra.browser");
    set_source_property(c.state, browser, "width", Value(1e300));
    set_source_property(c.state, browser, "height", Value(int64_t{4294967295}));
    Uuid second = c.shown("tandra.browser");
    set_source_property(c.state, second, "width", Value(int64_t{4294967295}));
    set_source_property(c.state, second, "height", Value(int64_t{4294967295}));
    KeepReadyEstimate e = estimate_keep_ready_memory(c.state, {}, {});
    EXPECT_EQ(e.bytes, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(e.sources, 2u);
    Collection media;
    Uuid m = media.shown("tandra.media");
    KeepReadyEstimate wide = estimate_keep_ready_memory(media.state, {{m, {65535, 65535}}}, {});
    EXPECT_EQ(wide.bytes, 16ull * 65535 * 65535 + 33554432);
}

TEST(ParseResolutionText, BothSidesAboveZero) {
    struct Case {
        const char* text;
        std::optional<std::pair<uint32_t, uint32_t>> size;
    };
    const Case cases[] = {
        {"1920x1080", std::pair{1920u, 1080u}},
        {" 1280 \xC3\x97 720 ", std::pair{1280u, 720u}},
        {"640X480", std::pair{640u, 480u}},
        {"+1x+1", std::pair{1u, 1u}},
        {"1920x", std::nullopt},
        {"x1080", std::nullopt},
        {"0x720", std::nullopt},
        {"1920*1080", std::nullopt},
        {"99999999999x1", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<PictureSize> got = parse_resolution_text(c.text);
        ASSERT_EQ(got.has_value(), c.size.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(got->width, c.size->first);
            EXPECT_EQ(got->height, c.size->second);
        }
    }
}

}  // namespace
}  // namespace tandra::chat_overlay
