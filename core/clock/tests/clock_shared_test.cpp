#include "clock/clock_shared.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "clock_fakes.h"
#include "clock/clock_tick.h"
#include "clock/delivery/frame_delivery.h"
#include "clock/program_frame_step.h"
#include "output_group_fixtures.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;

MailboxPicture picture(uint64_t marker, uint32_t w, uint32_t h) {
    return {std::vector<uint8_t>(uint64_t{w} * h * 4, 1), marker, w, h};
}

TEST(ClockShared, AZeroWantEndsThePreviewsExchange) {
    ClockRig rig;
    for (const PreviewKey key : {PreviewKey::Vertical, PreviewKey::Studio}) {
        set_want(rig.shared, key, 64, 36);
        put_mailbox_picture(rig.shared, key, picture(1, 64, 36));
        set_want(rig.shared, key, 0, 0);
        EXPECT_FALSE(copy_mailbox_picture(rig.shared, key));
    }
}

TEST(ClockShared, APictureDrawnForAReleasedWantNeverReachesALaterReader) {
    struct ArrivalCase {
        const char* name;
        Want meanwhile;  // the want when the picture drawn for 64 x 36 arrives
        bool kept;
    };
    const ArrivalCase cases[] = {
        {"released while it was drawn", {0, 0}, false},
        {"wanted at another size while it was drawn", {32, 18}, false},
        {"still wanted", {64, 36}, true},
    };
    for (const PreviewKey key : {PreviewKey::Vertical, PreviewKey::Studio}) {
        for (const ArrivalCase& c : cases) {
            SCOPED_TRACE(std::string(key == PreviewKey::Vertical ? "vertical: " : "studio: ") +
                         c.name);
            ClockRig rig;
            set_want(rig.shared, key, 64, 36);  // the clock reads this want and draws for it
            set_want(rig.shared, key, c.meanwhile.width, c.meanwhile.height);
            EXPECT_EQ(put_mailbox_picture(rig.shared, key, picture(1, 64, 36)), c.kept);
            // Wanted again at the first size: only a picture drawn for this want may show.
            set_want(rig.shared, key, 64, 36);
            const std::optional<MailboxPicture> held = copy_mailbox_picture(rig.shared, key);
            EXPECT_EQ(held.has_value(), c.kept);
            ASSERT_TRUE(put_mailbox_picture(rig.shared, key, picture(2, 64, 36)));
            EXPECT_EQ(copy_mailbox_picture(rig.shared, key)->program_marker, 2u);
        }
    }
}

TEST(ClockShared, ANewCollectionEmptiesTheMainMailboxAndTheSameOneOnlySetsTheWant) {
    ClockRig rig;
    rig.link(64, 36);
    put_mailbox_picture(rig.shared, PreviewKey::Main, picture(7, 64, 36));
    rig.link(32, 18);
    EXPECT_TRUE(copy_mailbox_picture(rig.shared, PreviewKey::Main));
    EXPECT_EQ(rig.shared.wants.strict()->at(0), (Want{32, 18}));

    auto reopened = std::make_shared<testing::FakeFeed>();
    reopened->generation_value = 2;
    feed_and_want_main(rig.shared, reopened, 64, 36);
    EXPECT_FALSE(copy_mailbox_picture(rig.shared, PreviewKey::Main));
    EXPECT_TRUE(preview_needs_frame(rig.shared, PreviewKey::Main, 64, 36, 7));
}

TEST(ClockShared, PreviewNeedsAFrameUnlessMarkerAndSizeAllMatch) {
    ClockRig rig;
    EXPECT_TRUE(preview_needs_frame(rig.shared, PreviewKey::Main, 64, 36, 7));
    put_mailbox_picture(rig.shared, PreviewKey::Main, picture(7, 64, 36));
    EXPECT_FALSE(preview_needs_frame(rig.shared, PreviewKey::Main, 64, 36, 7));
    EXPECT_TRUE(preview_needs_frame(rig.shared, PreviewKey::Main, 64, 36, 8));
    EXPECT_TRUE(preview_needs_frame(rig.shared, PreviewKey::Main, 65, 36, 7));
    EXPECT_TRUE(preview_needs_frame(rig.shared, PreviewKey::Main, 64, 37, 7));
}

TEST(ClockShared, ANewMailboxPictureCallsTheNotifyCallback) {
    ClockRig rig;
    int calls = 0;
    *rig.shared.callback.strict() = {[](void* context) { ++*static_cast<int*>(context); }, &calls};
    put_mailbox_picture(rig.shared, PreviewKey::Main, picture(1, 2, 2));
    put_mailbox_picture(rig.shared, PreviewKey::Main, picture(2, 2, 2));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(rig.shared.mailbox_sequence[0].load(), 2u);
    EXPECT_EQ(copy_mailbox_picture(rig.shared, PreviewKey::Main)->program_marker, 2u);
}

TEST(ClockShared, SurfaceKeysFromTheCInterface) {
    EXPECT_EQ(surface_key_from_u32(0), (SurfaceKey{SurfaceKey::Kind::Main, 0}));
    EXPECT_EQ(surface_key_from_u32(2), (SurfaceKey{SurfaceKey::Kind::Studio, 0}));
    EXPECT_EQ(surface_key_from_u32(1003), (SurfaceKey{SurfaceKey::Kind::Projector, 3}));
    EXPECT_FALSE(surface_key_from_u32(3));
    EXPECT_FALSE(surface_key_from_u32(1000));
}

TEST(NamedLock, AFailedHolderBreaksTheLockForStrictTakersOnly) {
    NamedLock<int> lock("mailbox", 1);
    try {
        auto held = lock.strict();
        *held = 2;
        throw std::runtime_error("failed while holding");
    } catch (const std::runtime_error&) {
    }
    try {
        (void)lock.strict();
        FAIL() << "a broken lock was taken strictly";
    } catch (const BrokenLock& e) {
        EXPECT_EQ(std::string(e.what()), "mailbox: a thread failed while holding this lock");
    }
    EXPECT_EQ(*lock.lenient(), 2);
    lock.clear_broken();
    EXPECT_EQ(*lock.strict(), 2);
}

TEST(ProgramFrameStep, EarlyFailuresLeaveTheStatisticsAlone) {
    ClockRig rig;
    TickSnapshot nothing_on_air{.canvas = MainCanvas{64, 36, 30, 1}, .program_marker = 1};
    EXPECT_EQ(draw_program_frame(rig.shared, rig.clock, nothing_on_air, 0, 64, 36).error().message,
              "nothing on air");
    EXPECT_EQ(draw_program_frame(rig.shared, rig.clock, TickSnapshot{}, 0, 64, 36).error().message,
              "no canvas");
    rig.shared.renderer_slot.lenient()->reset();
    const TickSnapshot good{
        .canvas = MainCanvas{64, 36, 30, 1}, .has_on_air_scene = true, .program_marker = 1};
    EXPECT_EQ(draw_program_frame(rig.shared, rig.clock, good, 0, 64, 36).error().message,
              "the GPU is still starting");
    EXPECT_EQ(*rig.shared.stats.strict(), ClockStats{});
}

// The front end's keep-ready setting reaches the renderer with every drawing, a failed one too,
// so turning it off lets the sources go on the next frame.
TEST(ProgramFrameStep, EachDrawingTellsTheRendererWhetherSourcesAreKeptReady) {
    ClockRig rig;
    rig.link();
    for (const bool on : {true, true, false}) {
        rig.shared.keep_ready = on;
        (void)draw_program_frame(rig.shared, rig.clock, rig.feed->snapshot, 0, 64, 36);
    }
    rig.renderer->failure = "device lost";
    rig.shared.keep_ready = true;
    (void)draw_program_frame(rig.shared, rig.clock, rig.feed->snapshot, 0, 64, 36);
    EXPECT_EQ(rig.renderer->kept_ready, (std::vector<bool>{true, true, false, true}));
}

TEST(FrameDelivery, RowsArePackedAndLengthsThatCannotHoldThemAreErrors) {
    DrawnFrame padded{{1, 2, 3, 4, 9, 9, 5, 6, 7, 8, 9, 9}, 1, 2, 6, {}, {}};
    EXPECT_EQ(*packed_bgra(padded), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));

    const DrawnFrame zero_stride{std::vector<uint8_t>(16), 2, 2, 0, {}, {}};
    EXPECT_EQ(packed_bgra(zero_stride).error().message,
              "a picture of 2x2 has a row stride of 0 bytes");
    // 70000 × 70000 × 4 passes 2^32: the length check is made in 64 bits.
    const DrawnFrame huge{std::vector<uint8_t>(16), 70000, 70000, 280000, {}, {}};
    EXPECT_EQ(packed_bgra(huge).error().message, "a picture of 70000x70000 came with 16 bytes");
}

TEST(FrameDelivery, TheMailboxTakesOnlyTheWantedSizeUnlessThePreviewIsHidden) {
    ClockRig rig;
    rig.link(64, 36);
    const DrawnFrame small{std::vector<uint8_t>(16 * 9 * 4), 16, 9, 64, {}, {}};
    EXPECT_FALSE(*deliver_main_preview(rig.shared, small, 1));
    rig.shared.preview_hidden = true;
    EXPECT_TRUE(*deliver_main_preview(rig.shared, small, 1));
    EXPECT_EQ(copy_mailbox_picture(rig.shared, PreviewKey::Main)->width, 16u);
}

}  // namespace
}  // namespace tandra::clock

namespace tandra::clock {
namespace {

TEST(FrameDelivery, MailboxesTakePicturesOnlyWhileCpuFramesAreOn) {
    testing::ClockRig rig;
    rig.link(2, 2);
    const DrawnFrame frame{std::vector<uint8_t>(16, 5), 2, 2, 8, {}, {}};
    EXPECT_TRUE(*deliver_main_preview(rig.shared, frame, 1));
    set_cpu_frames(rig.shared, false);
    EXPECT_FALSE(copy_mailbox_picture(rig.shared, PreviewKey::Main));  // the change empties it
    EXPECT_FALSE(*deliver_main_preview(rig.shared, frame, 2));
    EXPECT_FALSE(copy_mailbox_picture(rig.shared, PreviewKey::Main));
}

// While an output of another size decides the drawing's size, the Main preview still gets its
// picture at its own size on every tick that changes the picture.
TEST(FrameDelivery, ThePreviewGetsItsOwnSizeWhileAnOutputOfAnotherSizeIsDrawn) {
    testing::ClockRig rig;
    rig.link(64, 36);
    rig.feed->snapshot.animating = true;
    auto recording = testing::put_group(rig.shared.main_recording, 32, 18);
    ClockPacing pacing = testing::fresh_pacing(rig.clock);
    for (int tick = 0; tick < 2; ++tick) {
        run_clock_tick(rig.shared, pacing, rig.clock);
    }
    EXPECT_EQ(rig.renderer->sizes_drawn,
              (std::vector<FrameSize>{{32, 18}, {64, 36}, {32, 18}, {64, 36}}));
    EXPECT_EQ(recording->frames.size(), 2u);
    EXPECT_EQ(rig.shared.mailbox_sequence[0].load(), 2u);
    const std::optional<MailboxPicture> shown = copy_mailbox_picture(rig.shared, PreviewKey::Main);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->width, 64u);
    EXPECT_EQ(shown->height, 36u);
}

// A copy drawn while the mailboxes were off and collected after they came on stays out of them;
// one drawn while they were on goes in.
TEST(FrameDelivery, AFrameGoesIntoTheMailboxOnlyUnderTheSwitchItWasDrawnUnder) {
    for (const bool drawn_with_mailboxes : {false, true}) {
        SCOPED_TRACE(drawn_with_mailboxes ? "drawn while on" : "drawn while off");
        testing::ClockRig rig;
        rig.link(2, 2);
        PendingFrame frame;
        frame.main =
            PendingMain{.slot = {.ticket = {},
                                 .frame = DrawnFrame{std::vector<uint8_t>(16, 5), 2, 2, 8, {}, {}},
                                 .failed = false},
                        .encode_size = {2, 2},
                        .mailbox_wanted = true,
                        .preview_size = {2, 2},
                        .mailbox_flag = drawn_with_mailboxes};
        ASSERT_TRUE(deliver_frame(rig.shared, frame, {}, rig.deadline()));
        EXPECT_EQ(copy_mailbox_picture(rig.shared, PreviewKey::Main).has_value(),
                  drawn_with_mailboxes);
    }
}

}  // namespace
}  // namespace tandra::clock
