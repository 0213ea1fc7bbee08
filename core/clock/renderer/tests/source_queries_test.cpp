#include "clock/renderer/source_queries.h"

#include <gtest/gtest.h>

namespace tandra {
namespace {

const Uuid camera{{0x11, 0x22}};

TEST(SourceQueries, IdsInEveryStandardSpelling) {
    const char* spellings[] = {
        "11220000-0000-0000-0000-000000000000", "11220000000000000000000000000000",
        "{11220000-0000-0000-0000-000000000000}", "urn:uuid:11220000-0000-0000-0000-000000000000"};
    for (const char* text : spellings) {
        EXPECT_EQ(source_id_argument(text), camera) << text;
    }
    EXPECT_EQ(source_id_argument(nullptr), std::nullopt);
    EXPECT_EQ(source_id_argument("\xff"), std::nullopt);
    EXPECT_EQ(source_id_argument("camera"), std::nullopt);
}

TEST(SourceQueries, RecordedFactsCopiedOut) {
    clock::ClockShared shared;
    uint32_t width = 7;
    uint32_t height = 7;
    EXPECT_EQ(source_size_answer(shared, camera, &width, &height), 0);
    EXPECT_EQ(width, 7u);
    {
        auto info = shared.info.strict();
        info->sizes[camera] = {1920, 1080};
        info->following[camera] = "Editor";
        info->notes[camera] = "sends 30 frames a second";
        info->colours[camera] = {0.5f, 0.25f, 1.0f, 3.0f};
    }
    EXPECT_EQ(source_size_answer(shared, camera, &width, nullptr), 0);
    EXPECT_EQ(source_size_answer(shared, camera, &width, &height), 1);
    EXPECT_EQ(width, 1920u);
    EXPECT_EQ(height, 1080u);
    EXPECT_EQ(source_text_answer(shared, camera, SourceTextFact::following), "Editor");
    EXPECT_EQ(source_text_answer(shared, camera, SourceTextFact::note), "sends 30 frames a second");
    EXPECT_EQ(source_text_answer(shared, camera, SourceTextFact::message), std::nullopt);
    float colour[4] = {};
    EXPECT_EQ(source_colour_answer(shared, camera, colour), 1);
    EXPECT_EQ(colour[0], 0.5f);
    EXPECT_EQ(colour[3], 3.0f);
    EXPECT_EQ(source_colour_answer(shared, Uuid{}, colour), 0);
}

TEST(SourceQueries, AmbientAndAuroraMeasures) {
    clock::ClockShared shared;
    const Uuid layer{{7}};
    float colour[4] = {9, 9, 9, 9};
    EXPECT_EQ(ambient_colour_answer(shared, layer, colour), 0);
    EXPECT_EQ(colour[0], 9.0f) << "untouched without an entry";
    int32_t count = -5;
    EXPECT_EQ(aurora_colours_answer(shared, layer, nullptr, 0, &count), 0);
    EXPECT_EQ(count, 0);
    {
        auto info = shared.info.strict();
        info->ambient[layer] = {{0.1f, 0.2f, 0.3f, 0.4f}, 1};
        info->aurora[layer] = {{{1, 0, 0, 0.5f}, {0, 1, 0, 0.25f}, {0, 0, 1, 0.25f}}, 1};
    }
    EXPECT_EQ(ambient_colour_answer(shared, layer, colour), 1);
    EXPECT_EQ(colour[3], 0.4f);
    float two[8] = {};
    EXPECT_EQ(aurora_colours_answer(shared, layer, two, 2, &count), 1);
    EXPECT_EQ(count, 3) << "the whole number, though only two fit";
    EXPECT_EQ(two[4 + 1], 1.0f);
    EXPECT_EQ(two[4 + 3], 0.25f);
    EXPECT_EQ(aurora_colours_answer(shared, layer, nullptr, 0, &count), 1);
    EXPECT_EQ(count, 3);
}

}  // namespace
}  // namespace tandra
