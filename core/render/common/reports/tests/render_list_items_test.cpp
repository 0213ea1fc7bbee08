#include <gtest/gtest.h>

#include <map>
#include <set>

#include "render/common/reports/picture_cache_candidates.h"
#include "render/common/reports/transition_rows.h"

namespace tandra::render {
namespace {

Uuid id_of(uint8_t first) {
    Uuid id;
    id.bytes[0] = first;
    return id;
}

TEST(TransitionRows, ProgressAndLengthFollowTheTiming) {
    const Uuid nested[] = {id_of(20), id_of(21)};
    TransitionTableEntry running[] = {
        {id_of(1),
         id_of(2),
         id_of(3),
         RunningTransitionKind::fade,
         "My fade",
         "",
         "Fade",
         FrameTimed{0, 10},
         {}},
        {id_of(4), id_of(5), id_of(6), RunningTransitionKind::shader, "  ", "Ripple", "Shader",
         DurationTimed{500.0, 0}, nested},
        {id_of(7),
         id_of(8),
         id_of(9),
         RunningTransitionKind::luma_wipe,
         "",
         "",
         "Luma wipe",
         DurationTimed{std::nullopt, 0},
         {}},
        {id_of(10),
         id_of(11),
         id_of(12),
         RunningTransitionKind::layer_by_layer,
         "",
         "",
         "Layer by layer",
         Untimed{},
         {}},
        {id_of(13),
         id_of(14),
         id_of(15),
         RunningTransitionKind::slide,
         "",
         "",
         "Slide",
         FrameTimed{4, 999},
         {}},
    };
    auto rows = transition_rows(running, 1000);
    ASSERT_EQ(rows.size(), 5u);
    // A frame count of 0 counts as one frame.
    EXPECT_EQ(rows[0], (TransitionRow{"My fade", "fade", id_of(1), id_of(2), id_of(3), 1.0, 0}));
    // A blank name gives way to the shader's name; past its duration it reports 1.
    EXPECT_EQ(rows[1],
              (TransitionRow{"Ripple", "shader", id_of(4), id_of(21), id_of(6), 1.0, 500}));
    EXPECT_EQ(rows[2],
              (TransitionRow{"Luma wipe", "luma_wipe", id_of(7), id_of(8), id_of(9), 0.0, 0}));
    EXPECT_EQ(rows[3].kind, "layer_by_layer");
    EXPECT_EQ(rows[3].progress, 0.0);
    EXPECT_EQ(rows[4].progress, 0.25);
    EXPECT_EQ(rows[4].length, 4.0);
}

TEST(TransitionRows, EveryKindHasItsName) {
    const char* names[] = {"cut",     "fade", "fade_to_color", "slide",  "swipe", "luma_wipe",
                           "stinger", "move", "effect",        "shader", "pack",  "layer_by_layer"};
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(transition_kind_name(static_cast<RunningTransitionKind>(i)), names[i]);
    }
}

TEST(PictureCacheCandidates, KeptPicturesAreLeftOutAndSizesAre64Bit) {
    std::set<std::string, std::less<>> first{"kept-a"};
    std::set<std::string, std::less<>> second{"kept-b"};
    std::set<std::string, std::less<>> third{"kept-c"};
    std::map<std::string, int64_t, std::less<>> last_use{{"used", 1234}};
    PictureTableEntry pictures[] = {{"kept-a", 1, 1},
                                    {"used", 1920, 1080},
                                    {"kept-b", 1, 1},
                                    {"never", 2, 2},
                                    {"kept-c", 1, 1},
                                    {"kept", 1, 1},
                                    {"huge", 0xFFFFFFFF, 0xFFFFFFFF}};
    auto candidates = picture_cache_candidates(
        pictures,
        [&](std::string_view key) {
            return first.contains(key) || second.contains(key) || third.contains(key);
        },
        [&](std::string_view key) -> std::optional<int64_t> {
            auto found = last_use.find(key);
            if (found == last_use.end()) {
                return std::nullopt;
            }
            return found->second;
        });
    EXPECT_EQ(candidates, (std::vector<PictureCacheCandidate>{
                              {1234, "used", 8294400},
                              {std::nullopt, "never", 16},
                              {std::nullopt, "kept", 4},  // not the same text as "kept-a"
                              {std::nullopt, "huge", 0xFFFFFFFFull * 0xFFFFFFFFull * 4}}));
    EXPECT_TRUE(picture_cache_candidates({}, {}, {}).empty());
}

}  // namespace
}  // namespace tandra::render
