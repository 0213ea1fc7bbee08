#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_plugin_host.h"
#include "render/sources/plugin_frames/notice_intake.h"
#include "render/sources/plugin_frames/pump.h"

namespace tandra::render::plugin_frames {
namespace {

using testing::FakeManager;
using testing::FakePicture;

InstanceStatus running(FrameSize size, std::optional<uint32_t> epoch = {}) {
    return InstanceStatus{InstanceRunning{}, {}, size, epoch};
}

FrameNotice picture_notice(uint8_t slot, uint32_t generation, uint64_t request_id = 0) {
    FrameNotice notice;
    notice.slot = slot;
    notice.generation = generation;
    notice.request_id = request_id;
    return notice;
}

struct Fixture {
    FakeManager manager;
    FakePicture picture;
    TransportOffer offer = make_transport_offer();
    PluginLink link = new_plugin_link("layer", nullptr, 0);
    uint64_t now = 1'000'000'000;

    void pump() {
        PumpInput input{manager, 9, "com.example.clock", offer, 4096, 30, now, false, Uuid{}, {}};
        pump_plugin_layer(input, link, picture);
    }
};

TEST(PluginPump, AHostThatDeclaresNoTransportsGetsSharedMemorySlots) {
    Fixture f;
    f.manager.status = running({4, 2});
    f.pump();
    ASSERT_TRUE(f.link.slots.has_value());
    EXPECT_EQ(f.link.slots->kind, FrameTransport::shared_memory);
    EXPECT_EQ(f.manager.offered_generations, (std::vector<uint32_t>{1}));
    EXPECT_EQ(f.link.generation, 1u);
    EXPECT_FALSE(f.picture.status.has_value());
    // Kept while size, epoch and renderer stay.
    f.pump();
    EXPECT_EQ(f.manager.offered_generations.size(), 1u);
    f.offer = make_transport_offer();  // a remade renderer
    f.pump();
    EXPECT_EQ(f.manager.offered_generations, (std::vector<uint32_t>{1, 2}));
    f.manager.status = running({4, 2}, 5);
    f.pump();
    EXPECT_EQ(f.manager.offered_generations, (std::vector<uint32_t>{1, 2, 3}));
}

TEST(PluginPump, AnOversizedFrameShowsTheLimitTextAndAllocatesNothing) {
    for (FrameSize size : {FrameSize{0, 360}, FrameSize{640, 0}, FrameSize{4097, 360}}) {
        Fixture f;
        f.manager.status = running(size);
        f.pump();
        EXPECT_FALSE(f.link.slots.has_value());
        EXPECT_TRUE(f.manager.offered_generations.empty());
        EXPECT_EQ(f.picture.status, "Its frame size exceeds this GPU's limits");
        EXPECT_EQ(f.picture.shown_size, (FrameSize{640, 360}));
    }
}

TEST(PluginPump, OnlyTheLaterOfTwoReadyFramesIsShown) {
    Fixture f;
    f.manager.status = running({2, 1});
    f.pump();
    ASSERT_TRUE(f.link.slots.has_value());
    auto memory = f.link.slots->memory.bytes();
    for (uint8_t slot = 0; slot < 3; ++slot) {
        std::fill_n(memory.begin() + f.link.slots->slots[slot].offset, 8, uint8_t(10 + slot));
    }
    f.manager.notices = {picture_notice(2, 1), picture_notice(0, 1)};
    f.pump();
    EXPECT_EQ(f.picture.pixels, std::vector<uint8_t>(8, 10));
    EXPECT_EQ(f.manager.frames_taken, 1);
}

TEST(PluginPump, NoticesForOtherSlotsOrAnOlderGenerationAreIgnored) {
    Fixture f;
    f.manager.status = running({2, 1});
    f.pump();
    f.manager.notices = {picture_notice(3, 1), picture_notice(255, 1)};
    f.pump();
    EXPECT_EQ(f.manager.frames_taken, 0);

    // Resizing makes new slots; the old generation's late answer is dropped.
    f.manager.status = running({3, 1});
    f.pump();
    EXPECT_EQ(f.link.generation, 2u);
    f.manager.notices = {picture_notice(1, 1)};
    f.pump();
    EXPECT_EQ(f.manager.frames_taken, 0);
    f.manager.notices = {picture_notice(1, 2)};
    f.pump();
    EXPECT_EQ(f.manager.frames_taken, 1);
    EXPECT_EQ(f.picture.shown_size, (FrameSize{3, 1}));
}

TEST(PluginPump, OneRequestIsOutstandingAtATimeAndSlotsTakeTurns) {
    Fixture f;
    f.manager.status = running({2, 1});
    f.pump();
    ASSERT_EQ(f.manager.requests.size(), 1u);
    EXPECT_EQ(f.manager.requests[0].id, 1u);
    EXPECT_EQ(f.manager.requests[0].slot, 0);
    EXPECT_EQ(f.manager.requests[0].deadline_ns, f.now + 33'333'333);
    EXPECT_NEAR(f.manager.requests[0].dt, 1.0 / 30, 1e-12);

    f.now += 10'000'000;
    f.pump();  // still outstanding
    EXPECT_EQ(f.manager.requests.size(), 1u);

    f.now += 30'000'000;  // past the deadline: late, noted once
    f.pump();
    f.pump();
    EXPECT_EQ(f.manager.late_requests, 1);

    // A text answer clears the request without a picture.
    FrameNotice answer = picture_notice(0, 1, 1);
    answer.text = "nothing to draw";
    f.manager.notices = {answer};
    f.pump();
    EXPECT_EQ(f.manager.frames_taken, 0);
    ASSERT_EQ(f.manager.requests.size(), 2u);
    EXPECT_EQ(f.manager.requests[1].id, 2u);
    EXPECT_EQ(f.manager.requests[1].slot, 1);
    EXPECT_NEAR(f.manager.requests[1].dt, 0.04, 1e-12);
}

TEST(PluginPump, AnUnansweredRequestStopsBlockingAfterTwoSecondsOnceTheManagerDropsIt) {
    Fixture f;
    f.manager.status = running({2, 1});
    f.pump();
    ASSERT_EQ(f.manager.requests.size(), 1u);
    f.manager.pending_request = f.now;
    f.now += 2'000'000'001;
    f.pump();  // the manager still lists it
    EXPECT_EQ(f.manager.requests.size(), 1u);
    f.manager.pending_request.reset();
    f.pump();
    EXPECT_EQ(f.manager.requests.size(), 2u);
}

TEST(PluginPump, ASlotWhoseCopyHasNotFinishedIsNotRequestedAgain) {
    PluginLink link = new_plugin_link("layer", nullptr, 0);
    auto copying = std::make_shared<std::atomic<bool>>(false);
    link.in_flight[0] = copying;
    link.pending.push_back(picture_notice(1, 0));
    EXPECT_EQ(free_request_slot(link), 2);
    link.pending.clear();
    EXPECT_EQ(free_request_slot(link), 1);
    copying->store(true);
    EXPECT_EQ(free_request_slot(link), 0);
    link.in_flight[1] = link.in_flight[2] = std::make_shared<std::atomic<bool>>(false);
    copying->store(false);
    EXPECT_EQ(free_request_slot(link), std::nullopt);
}

TEST(PluginPump, ThePlaceholderIsDrawnAgainOnlyWhenItsTextOrSizeChanges) {
    Fixture f;
    f.manager.status = InstanceStatus{InstanceStarting{}, {}, {}, {}};
    f.pump();
    f.pump();
    EXPECT_EQ(f.picture.draws, 1);
    EXPECT_EQ(f.picture.status, "Starting clock\u2026");
    EXPECT_EQ(f.picture.shown_size, (FrameSize{640, 360}));
    f.manager.status = InstanceStatus{InstanceStopped{"it crashed", 2500}, {}, FrameSize{8, 8}, {}};
    f.pump();
    EXPECT_EQ(f.picture.draws, 2);
    EXPECT_EQ(f.picture.shown_size, (FrameSize{8, 8}));
    // Without a reported size the placeholder keeps the picture's size.
    f.manager.status = InstanceStatus{InstanceOff{"too many crashes"}, {}, {}, {}};
    f.pump();
    EXPECT_EQ(f.picture.shown_size, (FrameSize{8, 8}));
    EXPECT_EQ(f.picture.status, "clock is off for this session: too many crashes");
}

TEST(PluginPump, SoundIsHandedOnOnlyWhenTheLayerWantsIt) {
    for (bool wanted : {true, false}) {
        Fixture f;
        f.manager.status = running({2, 1});
        f.manager.queued_sound = {0.5f, -0.5f};
        std::vector<float> heard;
        PumpInput input{f.manager, 9, "clock", f.offer, 4096, 30, f.now, wanted, Uuid{},
                        [&](const Uuid&, std::span<const float> s) {
                            heard.assign(s.begin(), s.end());
                        }};
        pump_plugin_layer(input, f.link, f.picture);
        const std::vector<float> expected =
            wanted ? std::vector<float>{0.5f, -0.5f} : std::vector<float>{};
        EXPECT_EQ(heard, expected);
        EXPECT_TRUE(f.link.sound.empty());
    }
}

}  // namespace
}  // namespace tandra::render::plugin_frames
