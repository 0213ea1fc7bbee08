// The fixed orders of the mixer's channels, the default-audio batch, capture sources, the
// sources examined for duplicates and the rules of usage reports.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/usage/sort_order.h"

namespace tandra {
namespace {

struct Channel {
    std::string name;
    std::string type_id;
    int32_t sort_order = 0;
};

std::vector<std::string> names_of(const auto& entries) {
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        names.push_back(entry.name);
    }
    return names;
}

void sort_channels(std::vector<Channel>& channels) {
    sort_mixer_channels(channels, [](const Channel& c) {
        const uint8_t group =
            c.type_id == "transitions" ? transitions_channel_group : mixer_group_of_type(c.type_id);
        return MixerChannelOrder{c.sort_order, group, c.name};
    });
}

TEST(SortOrder, MixerGroupsOfTypes) {
    struct Case {
        std::string_view type_id;
        uint8_t group;
    };
    const Case cases[] = {
        {"tandra.audio_input", 0},    {"tandra.audio_", 0},
        {"tandra.audio", 1},          {"tandra.camera", 1},
        {"tandra.browser", 2},        {"tandra.browser2", 2},
        {"tandra.web_page", 2},       {"tandra.chat", 2},
        {"tandra.chat.x", 1},         {"tandra.media", 3},
        {"tandra.media.playlist", 3}, {"tandra.mediax", 1},
        {"tandra.slideshow", 3},      {"", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mixer_group_of_type(c.type_id), c.group) << c.type_id;
    }
}

TEST(SortOrder, MixerChannelsPlacedFirstThenGroupThenName) {
    std::vector<Channel> channels = {
        {"zero", "tandra.camera", 0},      {"five", "tandra.camera", 5},
        {"three", "tandra.camera", 3},     {"minus", "tandra.camera", -2},
        {"one", "tandra.camera", 1},       {"Alpha", "tandra.camera", 0},
        {"Zed", "tandra.audio_input", 0},  {"max", "tandra.camera", 2147483647},
        {"music", "tandra.media", 0},      {"Intro", "tandra.media", 0},
        {"Transitions", "transitions", 0}, {"Alpha", "tandra.camera", -7},
    };
    sort_channels(channels);
    EXPECT_EQ(names_of(channels),
              (std::vector<std::string>{"one", "three", "five", "Zed", "Alpha", "Alpha", "max",
                                        "minus", "zero", "Intro", "Transitions", "music"}));
    // The two Alphas tie on every key and keep their gathering order.
    EXPECT_EQ(channels[4].sort_order, 0);
    EXPECT_EQ(channels[5].sort_order, -7);
    EXPECT_TRUE(mixer_channel_before({5, 1, "b"}, {0, 0, "a"}));
    EXPECT_FALSE(mixer_channel_before({-2, 1, "a"}, {0, 1, "a"}));
    EXPECT_FALSE(mixer_channel_before({0, 1, "a"}, {-2, 1, "a"}));
    EXPECT_EQ(uuid_text(transitions_channel_id), "0192f3a0-7a5e-7000-8000-7472616e7369");
}

TEST(SortOrder, GroupCreationsComeFirstInTheirOrder) {
    std::vector<std::string> batch = {"set_audio A", "create_audio_group G1", "set_audio B",
                                      "create_audio_group G2"};
    put_group_creations_first(batch, [](const std::string& command) {
        return command.starts_with("create_audio_group");
    });
    EXPECT_EQ(batch, (std::vector<std::string>{"create_audio_group G1", "create_audio_group G2",
                                               "set_audio A", "set_audio B"}));
}

struct Named {
    std::string name;
    Uuid id;
};

Named named(std::string name, uint8_t id) {
    Named entry{std::move(name), {}};
    entry.id.bytes[0] = id;
    return entry;
}

TEST(SortOrder, CaptureSourcesByFoldedNameThenId) {
    // Gathered in ascending id, as the collection's map gives them.
    std::vector<Named> sources = {named("desk cam", 1), named("C", 2), named("b", 3),
                                  named("Desk Cam", 0)};
    sort_capture_sources(
        sources, [](const Named& s) { return s.name; }, [](const Named& s) { return s.id; });
    EXPECT_EQ(names_of(sources), (std::vector<std::string>{"b", "C", "Desk Cam", "desk cam"}));
}

TEST(SortOrder, DuplicatesByFoldedNameAlone) {
    std::vector<Named> sources = {
        named("cam", 1), named("\u00C4rger", 2),         named("Zebra", 3),
        named("Cam", 4), named("\u03A3\u039F\u03A3", 5), named("\u03C3\u03BF\u03C2", 6)};
    sort_by_folded_name(sources, [](const Named& s) { return s.name; });
    // Final sigma: the capital word folds to the small word with its final form.
    EXPECT_EQ(names_of(sources),
              (std::vector<std::string>{"cam", "Cam", "Zebra", "\u00C4rger", "\u03A3\u039F\u03A3",
                                        "\u03C3\u03BF\u03C2"}));
    EXPECT_EQ(case_folded_key("\u0130"), "i\u0307");
}

TEST(SortOrder, RulesByNameBytes) {
    std::vector<Named> rules = {named("alert", 1), named("Zap", 2), named("alert", 3),
                                named("al", 4)};
    sort_by_name_bytes(rules, [](const Named& r) { return r.name; });
    EXPECT_EQ(names_of(rules), (std::vector<std::string>{"Zap", "al", "alert", "alert"}));
    EXPECT_EQ(rules[2].id.bytes[0], 1);
    std::vector<Named> empty;
    sort_by_name_bytes(empty, [](const Named& r) { return r.name; });
    EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace tandra
