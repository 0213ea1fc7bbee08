// The ladder's small lists: labels, bitrates and per-layer flags, each in the sequence's order,
// nothing merged, sorted or left out.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "whip/ladder/rung_lists.h"

namespace tandra::whip {
namespace {

TEST(RungLists, LabelsAndBitratesFollowTheRungs) {
    struct Case {
        std::vector<Rung> rungs;
        std::optional<uint32_t> leading;
        std::vector<std::string> labels;
        std::vector<uint32_t> bitrates;
    };
    const Case cases[] = {
        {{}, std::nullopt, {}, {}},
        {{}, 6000, {}, {6000}},
        {{{1920, 1080, 60, 6000}}, std::nullopt, {"1920x1080@60"}, {6000}},
        {{{1920, 1080, 60, 6000}, {1280, 720, 30, 2500}},
         9000,
         {"1920x1080@60", "1280x720@30"},
         {9000, 6000, 2500}},
        // Equal rungs stay two; a lower rung first stays first.
        {{{640, 360, 30, 800}, {1280, 720, 30, 2500}, {1280, 720, 30, 2500}},
         std::nullopt,
         {"640x360@30", "1280x720@30", "1280x720@30"},
         {800, 2500, 2500}},
        {{{0, 0, 0, 0}}, 0, {"0x0@0"}, {0, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<Rung> before = c.rungs;
        EXPECT_EQ(rung_labels(c.rungs), c.labels);
        const std::vector<uint32_t> rates = rung_bitrates(c.leading, c.rungs);
        EXPECT_EQ(rates, c.bitrates);
        EXPECT_EQ(rates.capacity(), rates.size()) << "allocated once at its size";
        EXPECT_EQ(c.rungs, before);
    }
}

TEST(RungLists, LayerFlagsAreEachRecordsFirstMember) {
    struct LayerSend {
        uint8_t active = 0;
        uint32_t kbps = 0;
    };
    const std::vector<LayerSend> none;
    EXPECT_TRUE(layer_flag_list<LayerSend>(none, &LayerSend::active).empty());
    const std::vector<LayerSend> layers = {{1, 6000}, {0, 2500}, {1, 800}, {255, 0}};
    const std::vector<uint8_t> flags = layer_flag_list<LayerSend>(layers, &LayerSend::active);
    EXPECT_EQ(flags, (std::vector<uint8_t>{1, 0, 1, 255}));
    EXPECT_EQ(flags.capacity(), flags.size());
}

}  // namespace
}  // namespace tandra::whip
