// An NDI source's receiving settings from its property bag: the sender trimmed from a text or a
// path, the bandwidth's spellings, the channel pair and the sound switch with their defaults.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/records/values/property_value.h"
#include "render/sources/ndi_receive/ndi_receive_settings.h"

namespace tandra::render {
namespace {

PropertyBag bag_of(std::vector<std::pair<std::string, Value>> values) {
    PropertyBag bag;
    for (auto& [name, value] : values) {
        bag.values.emplace(name, std::move(value));
    }
    return bag;
}

TEST(NdiReceiveSettings, ReadFromTheBagWithTheirDefaults) {
    struct Case {
        const char* name;
        PropertyBag props;
        NdiReceiveSettings expected;
    };
    const std::vector<Case> cases = {
        {"nothing set", bag_of({}), {"", NdiBandwidth::full, {1, 2}, true}},
        {"a text sender trimmed, lowest, 3-4, sound off",
         bag_of({{"ndi_name", Value{PropertyText{"  STUDIO (Cam 1)\t"}}},
                 {"bandwidth", Value{PropertyEnum{"lowest"}}},
                 {"audio_channels", Value{PropertyText{" 3-4 "}}},
                 {"audio", Value{false}}}),
         {"STUDIO (Cam 1)", NdiBandwidth::lowest, {3, 4}, false}},
        {"a path sender, low, audio",
         bag_of({{"ndi_name", Value{PropertyPath{" HOST (Out) "}}},
                 {"bandwidth", Value{PropertyText{"low"}}},
                 {"audio_channels", Value{PropertyEnum{"7-8"}}}}),
         {"HOST (Out)", NdiBandwidth::lowest, {7, 8}, true}},
        {"audio only, both spellings",
         bag_of(
             {{"ndi_name", Value{PropertyText{"A"}}}, {"bandwidth", Value{PropertyText{"audio"}}}}),
         {"A", NdiBandwidth::audio_only, {1, 2}, true}},
        {"audio_only",
         bag_of({{"bandwidth", Value{PropertyEnum{"audio_only"}}}}),
         {"", NdiBandwidth::audio_only, {1, 2}, true}},
        {"other bandwidth texts are full quality",
         bag_of({{"bandwidth", Value{PropertyText{"Lowest"}}}}),
         {"", NdiBandwidth::full, {1, 2}, true}},
        {"a sender of another kind and a sound switch of another kind read as unset",
         bag_of({{"ndi_name", Value{2.0}}, {"audio", Value{PropertyText{"false"}}}}),
         {"", NdiBandwidth::full, {1, 2}, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read_ndi_receive_settings(c.props), c.expected);
    }
}

TEST(NdiReceiveSettings, AChannelPairThatDoesNotReadIsTheFirstTwo) {
    struct Case {
        const char* text;
        NdiChannelPair expected;
    };
    const Case cases[] = {
        {"1-2", {1, 2}}, {"5-6", {5, 6}},   {" 2-1 ", {2, 1}}, {"64-63", {64, 63}},
        {"3", {1, 2}},   {"0-1", {1, 2}},   {"65-66", {1, 2}}, {"3-", {1, 2}},
        {"-4", {1, 2}},  {"3-4-5", {1, 2}}, {"a-b", {1, 2}},   {"3 - 4", {1, 2}},
        {"", {1, 2}},    {"-1-2", {1, 2}},  {"+3-4", {1, 2}},  {"99999-1", {1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_channel_pair(c.text), c.expected) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace tandra::render
