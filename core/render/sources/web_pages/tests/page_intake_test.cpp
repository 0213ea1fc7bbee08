// A page's newest frame taken into the source's picture: whole, by its own changed rectangles,
// by the page's record of the frames skipped, a short frame dropped and a list with one bad
// rectangle refused whole; hidden and off-air sources taking frames less often.

#include <gtest/gtest.h>

#include "render/sources/web_pages/tests/page_fakes.h"

namespace tandra::render {
namespace {

using namespace page_testing;

struct IntakeRig : PageRig {
    IntakeRig() { step(); }
    PageScript& page() { return engine.script(); }
    // The page's frame `frame` taken by a shown source; the uploads it made.
    std::vector<NotedUploads::Upload> take(web::PageFrame frame, bool shown = true) {
        page().frame = std::move(frame);
        uploads.uploads.clear();
        step(shown);
        return uploads.uploads;
    }
};

TEST(WebPageIntake, WholeFramesThenOnlyTheChanges) {
    IntakeRig rig;
    auto taken = rig.take(memory_frame(7, 32, 16, {{0, 0, 4, 4}}));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_FALSE(taken[0].rects) << "nothing was taken before: the whole picture";
    EXPECT_EQ(rig.last_frame(), 7u);
    EXPECT_EQ(rig.part().intake_count, 1u);
    EXPECT_EQ(rig.stats.page_intake.at(rig.source.id).upload_bytes, 32u * 16 * 4);

    taken = rig.take(memory_frame(8, 32, 16, {{1, 2, 3, 4}, {10, 0, 2, 2}}));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].rects, (std::vector<DamageRect>{{1, 2, 3, 4}, {10, 0, 2, 2}}));
    EXPECT_TRUE(rig.page().changes_asked.empty()) << "the next frame carries its own changes";

    taken = rig.take(memory_frame(9, 32, 16));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_FALSE(taken[0].rects) << "a whole frame right after the last one";

    // The same frame again is not taken.
    EXPECT_TRUE(rig.take(memory_frame(9, 32, 16)).empty());
}

TEST(WebPageIntake, SkippedFramesUseThePagesRecordOfTheirChanges) {
    IntakeRig rig;
    rig.take(memory_frame(7, 32, 16));
    rig.page().changes = std::vector<web::PageDirtyRect>{{2, 2, 5, 5}};
    auto taken = rig.take(memory_frame(9, 32, 16, {{0, 0, 1, 1}}));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(rig.page().changes_asked, (std::vector<std::pair<uint64_t, uint64_t>>{{7, 9}}));
    EXPECT_EQ(taken[0].rects, (std::vector<DamageRect>{{2, 2, 5, 5}}));

    rig.page().changes = std::nullopt;  // 9 to 17: too far back for the page's record
    taken = rig.take(memory_frame(17, 32, 16, {{0, 0, 1, 1}}));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_FALSE(taken[0].rects);

    // A new size: the picture does not fit, the whole frame.
    taken = rig.take(memory_frame(18, 64, 16, {{0, 0, 1, 1}}));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_FALSE(taken[0].rects);
}

TEST(WebPageIntake, OneBadRectangleSendsTheWholeFrame) {
    struct Case {
        const char* name;
        web::PageDirtyRect bad;
    };
    const Case cases[] = {
        {"empty", {3, 3, 0, 2}},
        {"past the right edge", {30, 0, 3, 1}},
        {"past the bottom", {0, 15, 1, 2}},
        {"x + width wraps", {0xFFFFFFF0u, 0, 0x20, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntakeRig rig;
        rig.take(memory_frame(1, 32, 16));
        const auto taken = rig.take(memory_frame(2, 32, 16, {{0, 0, 2, 2}, c.bad, {4, 4, 1, 1}}));
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_FALSE(taken[0].rects) << "the list is refused whole, not trimmed";
        EXPECT_EQ(rig.stats.page_intake.at(rig.source.id).upload_bytes, 2u * 32 * 16 * 4);
    }
}

TEST(WebPageIntake, AShortFrameIsDropped) {
    IntakeRig rig;
    EXPECT_TRUE(rig.take(memory_frame(1, 32, 16, {}, 1)).empty());
    EXPECT_EQ(rig.last_frame(), 0u);
    EXPECT_FALSE(rig.live.picture);
    rig.take(memory_frame(2, 32, 16));
    // Short, with rectangles that lie inside what it holds: still dropped.
    EXPECT_TRUE(rig.take(memory_frame(3, 32, 16, {{0, 0, 1, 1}}, 4)).empty());
    EXPECT_EQ(rig.last_frame(), 2u);
    // Sizes whose byte count passes 64 bits are never complete.
    web::PageFrame huge = memory_frame(4, 1, 1);
    huge.width = UINT32_MAX;
    huge.height = UINT32_MAX;
    EXPECT_TRUE(rig.take(huge).empty());
    // The changes of the dropped frame come with the next one taken.
    rig.page().changes = std::vector<web::PageDirtyRect>{{0, 0, 8, 8}};
    const auto taken = rig.take(memory_frame(4, 32, 16, {{0, 0, 1, 1}}));
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(rig.page().changes_asked.back(), (std::pair<uint64_t, uint64_t>{2, 4}));
}

TEST(WebPageIntake, SourcesNotShownTakeAFrameASecondAndNoneWhileHidden) {
    IntakeRig rig;
    EXPECT_EQ(rig.take(memory_frame(1, 16, 16), false).size(), 1u) << "no picture yet";
    rig.now += 500ms;
    EXPECT_TRUE(rig.take(memory_frame(2, 16, 16), false).empty());
    rig.now += 500ms;
    EXPECT_EQ(rig.take(memory_frame(2, 16, 16), false).size(), 1u);
    rig.now += 100ms;
    EXPECT_EQ(rig.take(memory_frame(3, 16, 16), true).size(), 1u) << "shown: every frame";
    rig.engine.last->state().hidden = true;
    rig.now += 5s;
    EXPECT_TRUE(rig.take(memory_frame(4, 16, 16), false).empty());
}

// A filter keyed on "auto" gets the colour of the frame's border: a page green all over keys
// green; the blue and red of the page's byte order are not mixed up on the way.
TEST(WebPageIntake, AnAutoKeyFromTheFramesBorder) {
    IntakeRig rig;
    web::PageFrame frame = memory_frame(1, 32, 32);
    auto pixels = std::make_shared<std::vector<uint8_t>>(32 * 32 * 4);
    for (size_t i = 0; i < pixels->size(); i += 4) {
        (*pixels)[i] = 255;  // blue, in the page's blue, green, red, alpha order
        (*pixels)[i + 3] = 255;
    }
    frame.pixels = pixels;
    rig.take(frame);
    EXPECT_EQ(rig.live.auto_key, std::nullopt) << "no filter keys on auto";

    Filter key;
    key.type_id = "tandra.filter.chroma_key";
    key.props.values.insert_or_assign("key", Value(PropertyText{"auto"}));
    rig.source.filters.push_back(key);
    frame.number = 2;
    rig.take(frame);
    ASSERT_TRUE(rig.live.auto_key);
    EXPECT_EQ(rig.live.auto_key->blue, 1.0f);
    EXPECT_EQ(rig.live.auto_key->red, 0.0f);
}

TEST(WebPageIntake, SoundGoesToTheSourceOnlyWhenItTakesSound) {
    PageRig rig;
    std::vector<float> heard;
    auto step = [&] {
        WebPageServices services = rig.services();
        services.sound = [&](const Uuid& id, std::span<const float> stereo) {
            EXPECT_EQ(id, rig.source.id);
            heard.assign(stereo.begin(), stereo.end());
        };
        update_web_page({rig.source, rig.runtime, rig.live, true, 60, rig.watched, rig.stats},
                        services);
    };
    step();
    rig.engine.script().sound = {0.5f, -0.5f};
    step();
    EXPECT_TRUE(heard.empty()) << "a source without sound settings takes none";
    EXPECT_EQ(rig.engine.script().sound.size(), 2u);

    rig.source.audio.emplace();
    step();  // opened again: the page takes sound now
    ASSERT_EQ(rig.engine.pages.size(), 2u);
    EXPECT_TRUE(rig.engine.asked.back().request.takes_sound);
    rig.engine.script().sound = {0.25f, -0.25f};
    step();
    EXPECT_EQ(heard, (std::vector<float>{0.25f, -0.25f}));
}

}  // namespace
}  // namespace tandra::render
