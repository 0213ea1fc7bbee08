// A card's usage summary from its engine table, case by case, and a usage sample's cards made
// from real DRM figures summarised the same way.

#include "sysmon/card_use_summary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tandra::sysmon {
namespace {

struct SummaryCase {
    const char* what;
    std::vector<EngineLoad> engines;
    double render;
    std::optional<double> video, encode, whole;
    std::vector<EngineUsage> entries;
};

TEST(CardUseSummary, EachCardSumsUpItsEngines) {
    const SummaryCase cases[] = {
        {"a drawing engine and an idle copy engine",
         {{"3D", std::nullopt, 12.5, 40}, {"Copy", std::nullopt, 0.01, 0.02}},
         12.5, std::nullopt, std::nullopt, 40,
         {{"3D", "graphics", 12.5, 40}}},
        {"two numbered decoders are told apart; a single encoder keeps its name",
         {{"VideoDecode", 1, 3, 4}, {"VideoDecode", 2, 5, 6}, {"VideoEncode", 0, 1, 1}},
         0, 5, 1, std::nullopt,
         {{"VideoDecode 2", "video", 5, 6}, {"VideoDecode 1", "video", 3, 4},
          {"VideoEncode", "video", 1, 1}}},
        {"more than 100 percent is written as 100",
         {{"3D", std::nullopt, 130, 130}}, 100, std::nullopt, std::nullopt, 100,
         {{"3D", "graphics", 100, 100}}},
        {"only copy engines", {{"Copy", std::nullopt, 2, 3}}, 0, std::nullopt, std::nullopt,
         std::nullopt, {{"Copy", "copy", 2, 3}}},
        {"equal uses are ordered by label",
         {{"Security", std::nullopt, 1, 1}, {"Copy", std::nullopt, 1, 1},
          {"3D", std::nullopt, 1, 2}},
         1, std::nullopt, std::nullopt, 2,
         {{"3D", "graphics", 1, 2}, {"Copy", "copy", 1, 1}, {"Security", "other", 1, 1}}},
        {"everyone's use of the drawing engines has no floor",
         {{"3D", std::nullopt, -1, -1}}, 0, std::nullopt, std::nullopt, -1, {}},
        {"an AMD card's DRM engines",
         {{"gfx", std::nullopt, 25, 60}, {"dec", std::nullopt, 0, 8}, {"enc", std::nullopt, 4, 4},
          {"dma", std::nullopt, 0, 0}},
         25, 4, 4, 60,
         {{"gfx", "graphics", 25, 60}, {"enc", "video", 4, 4}, {"dec", "video", 0, 8}}},
        {"an Intel card's video engine both decodes and encodes",
         {{"render", std::nullopt, 10, 30}, {"video", std::nullopt, 6, 6},
          {"video-enhance", std::nullopt, 0, 0}, {"copy", std::nullopt, 0, 1}},
         10, 6, 6, 30,
         {{"render", "graphics", 10, 30}, {"video", "video", 6, 6}, {"copy", "copy", 0, 1}}},
    };
    for (const SummaryCase& c : cases) {
        const CardUsage card = summarize_card_use("pci:01:00.0", c.engines, std::nullopt, "pdh");
        EXPECT_DOUBLE_EQ(card.render_percent, c.render) << c.what;
        EXPECT_EQ(card.video_percent, c.video) << c.what;
        EXPECT_EQ(card.encode_percent, c.encode) << c.what;
        EXPECT_EQ(card.whole_percent, c.whole) << c.what;
        EXPECT_EQ(card.engines, c.entries) << c.what;
        EXPECT_EQ(card.key, "pci:01:00.0") << c.what;
        EXPECT_EQ(card.source, "pdh") << c.what;
        EXPECT_FALSE(card.name) << c.what;
        EXPECT_FALSE(card.vendor) << c.what;
        EXPECT_FALSE(card.top_other) << c.what;
    }
}

TEST(CardUseSummary, TheBusiestOtherProcessIsCappedAndLeftUnnamed) {
    const std::vector<EngineLoad> engines = {{"3D", std::nullopt, 1, 2}};
    const CardUsage card = summarize_card_use("k", engines, PidPercent{42, 180}, "pdh");
    ASSERT_TRUE(card.top_other);
    EXPECT_EQ(*card.top_other, (OtherProcessUsage{42, "", 100}));
}

TEST(CardUseSummary, EnginesAreSortedInTheTotalOrderOfNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<EngineLoad> engines = {
        {"b", std::nullopt, 1, 1}, {"a", std::nullopt, 2, 1}, {"c", std::nullopt, nan, 1}};
    std::vector<std::string> order;
    for (const EngineUsage& e : summarize_card_use("k", engines, std::nullopt, "pdh").engines) {
        order.push_back(e.engine);
    }
    // A NaN use is not 0.05 or more, but everyone's use keeps it; a positive NaN comes first.
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b"}));
}

TEST(CardUseSummary, EngineClassesAndEncodersByName) {
    struct Case {
        const char* type;
        const char* kind;
        bool encodes;
    };
    const Case cases[] = {
        {"3D", "graphics", false},          {"GraphicsX", "graphics", false},
        {"Compute_0", "graphics", false},   {"CUDA", "graphics", false},
        {"VideoProcessing", "video", false}, {"Video Codec", "video", true},
        {"NVENC", "video", false},          {"VideoEncode", "video", true},
        {"Copy", "copy", false},            {"XGraphics", "other", false},
        {"render", "graphics", false},      {"GFX", "graphics", false},
        {"rcs", "graphics", false},         {"ccs", "graphics", false},
        {"dec", "video", false},            {"enc", "video", true},
        {"enc_1", "video", true},           {"vcs", "video", true},
        {"vecs", "video", false},           {"vpe", "video", false},
        {"vcn_unified", "video", false},    {"dma", "copy", false},
        {"bcs", "copy", false},             {"video", "video", true},
        {"renderer", "other", false},       {"umsch", "other", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine_class_word(card_engine_class(c.type)), c.kind) << c.type;
        EXPECT_EQ(is_card_encode_engine(c.type), c.encodes) << c.type;
    }
}

}  // namespace
}  // namespace tandra::sysmon
