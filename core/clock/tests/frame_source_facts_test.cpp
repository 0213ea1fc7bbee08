// What a drawn program frame hands on about the sources it drew: the renderer's facts replace
// the shared "info" record, the front end hears of each picture size that appeared, changed or
// went, and the model link hears of the live pictures' sizes once the renderer is free again.

#include <gtest/gtest.h>

#include "clock/clock_tick.h"
#include "clock/sources/source_info_publication.h"
#include "clock/tests/clock_fakes.h"
#include "clock/tests/output_group_fixtures.h"

namespace tandra::clock {
namespace {

using namespace tandra::clock::testing;

const Uuid camera{{0xca}};
const Uuid window{{0x77}};

struct FactsRig : ClockRig {
    FactsRig() {
        pacing = fresh_pacing(clock);
        renderer->live_pictures = {{camera, 640, 360}, {window, 1280, 720}};
        feed->on_frame_drawn = [this](std::span<const CapturePicture> pictures) {
            heard.emplace_back(pictures.begin(), pictures.end());
            renderer_free_when_heard = shared.renderer_slot.try_lenient().has_value();
        };
        link();
    }
    ClockPacing pacing;
    std::vector<std::vector<CapturePicture>> heard;
    bool renderer_free_when_heard = false;
};

TEST(FrameSourceFacts, ADrawnFrameFillsTheInfoTablesAndTellsTheLinkAfterTheRenderer) {
    FactsRig rig;
    run_clock_tick(rig.shared, rig.pacing, rig.clock);
    ASSERT_EQ(rig.renderer->draws, 1);
    ASSERT_EQ(rig.heard.size(), 1u);
    EXPECT_EQ(rig.heard[0], rig.renderer->live_pictures);
    EXPECT_TRUE(rig.renderer_free_when_heard) << "the link is told with the renderer still held";
    auto info = rig.shared.info.strict();
    EXPECT_EQ(info->sizes.at(camera), (SourcePictureSize{640, 360}));
    EXPECT_EQ(info->sizes.at(window), (SourcePictureSize{1280, 720}));
}

TEST(FrameSourceFacts, AFailedFrameStillRefreshesTheFactsButNotTheStatistics) {
    FactsRig rig;
    run_clock_tick(rig.shared, rig.pacing, rig.clock);
    const uint64_t timed = rig.shared.stats.strict()->timed;
    rig.renderer->failure = "the card went away";
    rig.renderer->live_pictures = {{window, 1920, 1080}};
    rig.clock.advance_ns(40'000'000);
    rig.feed->snapshot.program_marker += 1;  // a new picture is due
    run_clock_tick(rig.shared, rig.pacing, rig.clock);
    EXPECT_EQ(rig.renderer->draws, 2);
    ASSERT_EQ(rig.heard.size(), 2u);
    EXPECT_EQ(rig.heard[1], rig.renderer->live_pictures);
    EXPECT_EQ(rig.shared.info.strict()->sizes,
              (std::map<Uuid, SourcePictureSize>{{window, {1920, 1080}}}));
    EXPECT_EQ(rig.shared.stats.strict()->timed, timed);
    EXPECT_EQ(*rig.shared.error_text.strict(), "the card went away");
}

void note_id(void* context, const char* id) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(id);
}

struct SizeNotices : FactsRig {
    SizeNotices() { *shared.live_size_callback.strict() = SourceCallback{note_id, &ids}; }
    void frame() {
        feed->snapshot.program_marker += 1;
        clock.advance_ns(40'000'000);
        run_clock_tick(shared, pacing, clock);
    }
    std::vector<std::string> ids;
};

TEST(LiveSizeNotices, OnceForEachSizeThatAppearsChangesOrGoes) {
    SizeNotices rig;
    rig.renderer->live_pictures = {{window, 1280, 720}};
    rig.frame();
    EXPECT_EQ(rig.ids, std::vector<std::string>{uuid_text(window)});
    rig.frame();
    EXPECT_EQ(rig.ids.size(), 1u) << "no size changed";
    rig.renderer->live_pictures = {{window, 1920, 1080}};
    rig.frame();
    rig.frame();
    EXPECT_EQ(rig.ids, (std::vector<std::string>{uuid_text(window), uuid_text(window)}));
    rig.renderer->live_pictures = {};
    rig.frame();
    EXPECT_EQ(rig.ids.size(), 3u) << "a source gone is said once";
    EXPECT_TRUE(rig.shared.info.strict()->sizes.empty());
}

TEST(LiveSizeNotices, SeveralInAscendingIdOrderAndNoneRememberedWithoutACallback) {
    SizeNotices rig;
    rig.renderer->live_pictures = {{camera, 640, 360}, {window, 800, 600}};
    rig.frame();
    ASSERT_LT(window, camera);
    EXPECT_EQ(rig.ids, (std::vector<std::string>{uuid_text(window), uuid_text(camera)}));
    *rig.shared.live_size_callback.strict() = SourceCallback{};
    rig.renderer->live_pictures = {{camera, 1280, 720}};
    rig.frame();
    *rig.shared.live_size_callback.strict() = SourceCallback{note_id, &rig.ids};
    rig.frame();
    EXPECT_EQ(rig.ids.size(), 2u) << "changes seen while nobody listened are not kept for later";
}

TEST(LiveSizeNotices, ChangedSizesAgainstThePublishedRecord) {
    SourceInfoTables published;
    published.sizes = {{camera, {1, 1}}, {window, {2, 2}}};
    SourceInfoTables fresh;
    fresh.sizes = {{window, {2, 2}}, {Uuid{{0x01}}, {3, 3}}};
    EXPECT_EQ(changed_picture_sizes(published, fresh), (std::vector<Uuid>{Uuid{{0x01}}, camera}));
    EXPECT_TRUE(changed_picture_sizes(fresh, fresh).empty());
}

}  // namespace
}  // namespace tandra::clock
