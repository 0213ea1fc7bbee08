// The main canvas's pictures of a delivered frame offered to the NDI outputs: each output takes
// the first picture of its own size and length, and a frame only NDI took still counts as an
// output frame. The NDI work of each tick: the scenes it has drawn in the form it asks, and a tick
// in which it queued a picture counted as an output frame once.

#include "clock/delivery/ndi_picture_send.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clock_fakes.h"
#include "clock/clock_tick.h"
#include "clock/delivery/frame_delivery.h"
#include "output/ndi_picture_output.h"
#include "output_group_fixtures.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;

class KeptNdiPictures final : public output::NdiPictureOutput {
  public:
    KeptNdiPictures(uint32_t w, uint32_t h) : w_(w), h_(h) {}
    uint32_t width() const override { return w_; }
    uint32_t height() const override { return h_; }
    bool send_picture(std::shared_ptr<const std::vector<uint8_t>> picture, bool nv12) override {
        sent.push_back({std::move(picture), nv12});
        return !stopped;
    }
    struct Sent {
        SharedPicture picture;
        bool nv12 = false;
    };
    std::vector<Sent> sent;
    bool stopped = false;

  private:
    uint32_t w_;
    uint32_t h_;
};

SharedPicture picture_of(uint64_t length, uint8_t value = 0) {
    return std::make_shared<const std::vector<uint8_t>>(length, value);
}

TEST(NdiPictureSend, APictureFitsAnOutputOfItsSizeInEitherForm) {
    struct Case {
        std::string name;
        NdiOffer offer;
        uint32_t width;
        uint32_t height;
        bool fits;
    };
    const std::vector<Case> cases{
        {"BGRA of the output's size", {picture_of(64 * 36 * 4), {64, 36}}, 64, 36, true},
        {"NV12 of the output's even size", {picture_of(64 * 36 * 3 / 2), {64, 36}}, 64, 36, true},
        {"NV12 length for odd sides", {picture_of(63 * 35 * 3 / 2), {63, 35}}, 63, 35, false},
        {"BGRA of odd sides", {picture_of(63 * 35 * 4), {63, 35}}, 63, 35, true},
        {"another size", {picture_of(32 * 18 * 4), {32, 18}}, 64, 36, false},
        {"a length of neither form", {picture_of(64 * 36 * 4 - 1), {64, 36}}, 64, 36, false},
        {"no picture", {nullptr, {64, 36}}, 64, 36, false},
        {"an output of no size", {picture_of(0), {0, 0}}, 0, 0, false},
        // 65536 x 65536 x 4 is 0 in 32 bits: an empty picture must not pass for it.
        {"a length that wraps in 32 bits", {picture_of(0), {65536, 65536}}, 65536, 65536, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ndi_picture_fits(c.offer, c.width, c.height), c.fits) << c.name;
    }
}

struct NdiRig {
    NdiRig() { rig.link(0, 0); }
    std::shared_ptr<KeptNdiPictures> add_output(uint32_t w, uint32_t h) {
        auto out = std::make_shared<KeptNdiPictures>(w, h);
        rig.shared.ndi_pictures.lenient()->push_back(out);
        return out;
    }
    // A frame with the main drawing at 64 x 36 (BGRA) and a further NV12 picture at 32 x 18.
    PendingFrame frame() {
        PendingFrame f;
        f.snapshot = rig.feed->snapshot;
        DrawnFrame main;
        main.width = 64;
        main.height = 36;
        main.stride = 64 * 4;
        main.pixels.assign(64 * 36 * 4, 1);
        f.main = PendingMain{.slot = {.ticket = {}, .frame = std::move(main), .failed = false},
                             .encode_size = {64, 36},
                             .mailbox_wanted = false,
                             .preview_size = {},
                             .mailbox_flag = false};
        DrawnFrame extra;
        extra.width = 32;
        extra.height = 18;
        extra.stride = 32 * 4;
        extra.pixels.assign(32 * 18 * 4, 2);
        extra.encode_picture = picture_of(32 * 18 * 3 / 2, 3);
        f.extra_pictures.push_back(
            {{32, 18}, {.ticket = {}, .frame = std::move(extra), .failed = false}});
        return f;
    }
    bool deliver() {
        PendingFrame f = frame();
        return deliver_frame(rig.shared, f, {}, rig.deadline()).has_value();
    }
    uint64_t output_frames() { return rig.shared.stats.lenient()->output_frames; }

    ClockRig rig;
};

TEST(NdiPictureSend, EachOutputIsSentThePictureOfItsSizeAndTheFrameCountsAsAnOutputFrame) {
    NdiRig r;
    auto full = r.add_output(64, 36);
    auto small = r.add_output(32, 18);
    auto other = r.add_output(16, 9);
    ASSERT_TRUE(r.deliver());
    ASSERT_EQ(full->sent.size(), 1u);
    EXPECT_EQ(full->sent[0].picture->size(), 64u * 36 * 4);
    EXPECT_FALSE(full->sent[0].nv12);
    ASSERT_EQ(small->sent.size(), 1u);
    EXPECT_EQ(small->sent[0].picture->front(), 3);  // the further picture's NV12 form
    EXPECT_TRUE(small->sent[0].nv12);
    EXPECT_TRUE(other->sent.empty());
    EXPECT_EQ(r.output_frames(), 1u);
}

TEST(NdiPictureSend, PicturesNoOutputTookAreNoOutputFrame) {
    NdiRig r;
    auto other = r.add_output(16, 9);
    ASSERT_TRUE(r.deliver());
    EXPECT_TRUE(other->sent.empty());
    EXPECT_EQ(r.output_frames(), 0u);
    auto stopped = r.add_output(64, 36);
    stopped->stopped = true;
    ASSERT_TRUE(r.deliver());
    EXPECT_EQ(stopped->sent.size(), 1u);
    EXPECT_EQ(r.output_frames(), 0u);
}

// NDI work that draws one scene as it is told and answers whether it queued a picture.
class ScriptedNdiWork final : public output::NdiTickWork {
  public:
    bool tick(const output::NdiTickInputs& inputs) override {
        ++ticks;
        if (draws) {
            drawn = inputs.draw_scene(Uuid{}, Uuid{}, width, height, ask);
        }
        for (const Uuid& scene : scenes_asked) {
            moving.push_back(inputs.scene_moving && inputs.scene_moving(scene));
        }
        return queued;
    }
    std::vector<Uuid> live_sources(const std::shared_ptr<const void>&) override { return {}; }
    std::optional<Uuid> extra_scene(const std::shared_ptr<const void>&) override {
        return std::nullopt;
    }

    bool draws = true;
    output::NdiSceneAsk ask;
    uint32_t width = 8;
    uint32_t height = 4;
    bool queued = false;
    SharedPicture drawn;
    int ticks = 0;
    std::vector<Uuid> scenes_asked;  // whether each moves by itself, answered into `moving`
    std::vector<bool> moving;
};

// The work learns from the model link whether a scene it draws off the air moves by itself.
TEST(NdiWorkPhase, WhetherASceneMovesIsTheModelLinksAnswer) {
    ClockRig rig;
    rig.link();
    rig.feed->snapshot.model = std::make_shared<int>(0);
    rig.feed->moving_scenes = {Uuid{{2}}};
    auto work = std::make_shared<ScriptedNdiWork>();
    work->draws = false;
    work->scenes_asked = {Uuid{{2}}, Uuid{{3}}};
    *rig.shared.ndi_work.strict() = work;
    (void)ndi_work_phase(rig.shared, *rig.feed, rig.feed->snapshot, 1'700'000'000'000);
    EXPECT_EQ(work->moving, (std::vector<bool>{true, false}));
}

TEST(NdiWorkPhase, ScenesAreDrawnInTheFormAskedAndTheProgramsFailureIsTheRenderers) {
    struct Case {
        const char* what;
        output::NdiSceneAsk ask;
        bool renderer_has_nv12;
        const char* failure;  // the renderer's drawings fail with it
        size_t length;        // of the picture answered; 0: none
        uint8_t first;
        int nv12_asks;
        const char* noted;  // the render failure the supervisor holds after it
    };
    const Case cases[] = {
        {"NV12 asked and drawn on the card", {.nv12 = true, .program = true}, true, "",
         8 * 4 * 3 / 2, 6, 1, nullptr},
        {"NV12 asked of a renderer without it: BGRA rows", {.nv12 = true, .program = true},
         false, "", 8 * 4 * 4, 255, 1, nullptr},
        {"4-byte pixels asked", {.nv12 = false, .program = true}, true, "", 8 * 4 * 4, 255, 0,
         nullptr},
        {"the program's drawing failed", {.nv12 = true, .program = true}, true, "card gone", 0, 0,
         1, "card gone"},
        {"another scene's drawing failed", {.nv12 = true, .program = false}, true, "card gone", 0,
         0, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClockRig rig;
        rig.link();
        rig.renderer->scene_without_nv12 = !c.renderer_has_nv12;
        rig.renderer->scene_failure = c.failure;
        rig.feed->snapshot.model = std::make_shared<int>(0);  // the work reads nothing of it
        auto work = std::make_shared<ScriptedNdiWork>();
        work->ask = c.ask;
        *rig.shared.ndi_work.strict() = work;
        EXPECT_FALSE(ndi_work_phase(rig.shared, *rig.feed, rig.feed->snapshot, 1'700'000'000'000));
        EXPECT_EQ(rig.renderer->scene_nv12_asks, c.nv12_asks);
        if (c.length == 0) {
            EXPECT_EQ(work->drawn, nullptr);
        } else {
            ASSERT_NE(work->drawn, nullptr);
            EXPECT_EQ(work->drawn->size(), c.length);
            EXPECT_EQ(work->drawn->front(), c.first);
        }
        const std::optional<FirstFailure> first = rig.shared.supervisor.first_failure.get();
        ASSERT_EQ(first.has_value(), c.noted != nullptr);
        if (c.noted != nullptr) {
            EXPECT_EQ(first->text, c.noted);
        }
    }
}

// A tick whose NDI work queued a picture counts as an output frame; one whose delivery already
// counted its frame (an encoder took it) is not counted twice.
TEST(NdiWorkPhase, ATickInWhichNdiQueuedAPictureIsOneOutputFrame) {
    struct Case {
        const char* what;
        bool queued;
        bool delivered;  // an output of the delivery took this tick's frame
        uint64_t output_frames;
    };
    const Case cases[] = {
        {"NDI queued a picture", true, false, 1},
        {"NDI queued nothing", false, false, 0},
        {"NDI queued one beside a delivered frame", true, true, 1},
        {"only the delivery", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClockRig rig;
        rig.feed->snapshot.model = std::make_shared<int>(0);
        rig.link();
        auto work = std::make_shared<ScriptedNdiWork>();
        work->draws = false;
        work->queued = c.queued;
        *rig.shared.ndi_work.strict() = work;
        std::shared_ptr<KeptNdiPictures> taking;
        if (c.delivered) {
            // An NDI output of the canvas's size takes the tick's drawing.
            taking = std::make_shared<KeptNdiPictures>(64, 36);
            rig.shared.ndi_pictures.lenient()->push_back(taking);
        }
        ClockPacing pacing = testing::fresh_pacing(rig.clock);
        run_clock_tick(rig.shared, pacing, rig.clock);
        EXPECT_EQ(work->ticks, 1);
        EXPECT_EQ(rig.shared.stats.strict()->output_frames, c.output_frames);
        if (taking) {
            EXPECT_EQ(taking->sent.size(), 1u) << "the delivery took the frame this tick";
        }
    }
}

}  // namespace
}  // namespace tandra::clock
