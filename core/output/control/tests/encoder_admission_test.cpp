#include "output/control/encoder_admission.h"
#include "output/encoder_budget.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/broken_locks.h"
#include "tests/fake_output.h"

namespace tandra::output {
namespace {

// Two readings whose busy share is `percent`, and no real wait.
CpuSampler busy_at(uint32_t percent) {
    auto readings = std::make_shared<int>(0);
    return {[readings, percent]() -> std::optional<CpuTimes> {
                return (*readings)++ == 0 ? CpuTimes{0, 0} : CpuTimes{100 - percent, 100};
            },
            [](std::chrono::milliseconds) {}};
}

OutputPlan planned(std::optional<std::string> encoder, uint32_t width = 1920,
                   uint32_t height = 1080, uint32_t fps_num = 60,
                   std::vector<Rendition> ladder = {}) {
    return {std::move(encoder), width, height, fps_num, 1, 6000, {}, std::move(ladder)};
}

clock::SlotOutput running(EncodeSettings settings) {
    return {clock::OutputState::Recording, fake_output(std::move(settings)).first, {}};
}

TEST(EncoderAdmission, TwoCardEncodesOnABusyProcessorAreRefused) {
    clock::ClockShared shared;
    const std::vector<OutputPlan> plans{planned("h264_nvenc"), planned("h264_nvenc", 1080, 1920)};
    EXPECT_EQ(check_encoder_budget(shared, plans, busy_at(86)), no_capacity_text);
    EXPECT_EQ(check_encoder_budget(shared, plans, busy_at(85)), std::nullopt);
}

TEST(EncoderAdmission, AnUnnamedPlanCountsAgainstTheRunningSoftwareEncodes) {
    clock::ClockShared shared;
    shared.output_slots.canvases[main_canvas].recording.strict()->output =
        running({"x264", 1920, 1080, 30, 1, {}});
    *shared.output_slots.canvases[vertical_canvas].live_group.strict() =
        running({"libx264", 1080, 1920, 30, 1, {}});
    const std::vector<OutputPlan> unnamed{planned(std::nullopt, 1280, 720, 30)};
    EXPECT_EQ(check_encoder_budget(shared, unnamed, busy_at(71)), no_capacity_text);
    // the same plan on a card's encoder leaves the software encodes alone
    const std::vector<OutputPlan> on_card{planned("h264_qsv", 1280, 720, 30)};
    EXPECT_EQ(check_encoder_budget(shared, on_card, busy_at(71)), std::nullopt);
}

TEST(EncoderAdmission, ARenditionWithDivisorZeroCountsAtTheFullRate) {
    clock::ClockShared shared;
    // one unit for the picture, one for its rendition at every frame
    *shared.output_slots.canvases[main_canvas].replay_group.strict() =
        running({"h264_nvenc", 1920, 1080, 60, 1, {{1920, 1080, 0}}});
    const std::vector<OutputPlan> plans{planned("h264_nvenc", 3840, 2160, 32)};
    EXPECT_EQ(check_encoder_budget(shared, plans, busy_at(0)),
              "couldn't start both canvases: the encoder budget needs 4.13 units, but only 4.00 "
              "are available");
    // with divisor 2 the rendition takes half the frames and the plan fits
    *shared.output_slots.canvases[main_canvas].replay_group.strict() =
        running({"h264_nvenc", 1920, 1080, 60, 1, {{1920, 1080, 2}}});
    EXPECT_EQ(check_encoder_budget(shared, plans, busy_at(0)), std::nullopt);
}

TEST(EncoderAdmission, FurtherOutputsOfASlotCount) {
    clock::ClockShared shared;
    clock::SlotOutput live = running({"h264_amf", 1280, 720, 30, 1, {}});
    live.further.push_back(fake_output({"h264_amf", 1280, 720, 30, 1, {}}).first);
    *shared.output_slots.canvases[vertical_canvas].live_group.strict() = std::move(live);
    const std::vector<OutputPlan> plans{planned("h264_amf", 1280, 720, 30)};
    EXPECT_EQ(check_encoder_budget(shared, plans, busy_at(65)), std::nullopt);
    EXPECT_EQ(check_encoder_budget(shared, plans, busy_at(66)), no_capacity_text);
}

TEST(EncoderAdmission, ASharedGroupOfFurtherDestinationsCountsOnce) {
    clock::ClockShared shared;
    auto group = std::make_shared<clock::SharedOutputGroup>("group");
    group->strict()->push_back(fake_output({"h264_amf", 1280, 720, 30, 1, {}}).first);
    // listed for two destinations of the main canvas, beside one that encodes alone
    *shared.output_slots.more.strict() = {
        {main_canvas, group}, {main_canvas, group}, {vertical_canvas, nullptr}};
    ASSERT_EQ(canvas_destination_groups(shared, main_canvas).size(), 1u);
    EXPECT_TRUE(canvas_destination_groups(shared, vertical_canvas).empty());

    const std::vector<OutputPlan> plans{planned("h264_amf", 1280, 720, 30)};
    EXPECT_EQ(check_encoder_budget(shared, plans, busy_at(66)), std::nullopt);
    EXPECT_EQ(check_encoder_budget(shared, plans, busy_at(86)), no_capacity_text);
}

TEST(EncoderAdmission, TheFirstRefusedPlanGivesTheText) {
    clock::ClockShared shared;
    // the software plan passes; both card plans are refused, the NVENC one first
    const std::vector<OutputPlan> plans{planned("x264"), planned("h264_nvenc", 3840, 2160),
                                        planned("h264_videotoolbox")};
    EXPECT_EQ(check_encoder_budget(shared, plans, busy_at(90)),
              "couldn't start both canvases: the encoder budget needs 4.00 units, but only 2.00 "
              "are available");
}

std::string broken_lock_message(clock::ClockShared& shared) {
    try {
        (void)check_encoder_budget(shared, {}, busy_at(0));
    } catch (const BrokenLock& broken) {
        return broken.what();
    }
    return "no failure";
}

TEST(EncoderAdmission, ABrokenSlotOrGroupFailsTheCheckAsGroup) {
    {
        clock::ClockShared shared;
        break_lock(shared.output_slots.canvases[vertical_canvas].recording);
        EXPECT_EQ(broken_lock_message(shared), "group: a thread failed while holding this lock");
    }
    {
        clock::ClockShared shared;
        auto group = std::make_shared<clock::SharedOutputGroup>("group");
        *shared.output_slots.more.strict() = {{vertical_canvas, group}};
        break_lock(*group);
        EXPECT_EQ(broken_lock_message(shared), "group: a thread failed while holding this lock");
    }
    {
        clock::ClockShared shared;
        break_lock(shared.output_slots.more);
        EXPECT_EQ(broken_lock_message(shared), "more: a thread failed while holding this lock");
    }
}

TEST(EncoderAdmission, NoSlotOrGroupLockIsHeldWhileTheProcessorIsSampled) {
    clock::ClockShared shared;
    auto group = std::make_shared<clock::SharedOutputGroup>("group");
    *shared.output_slots.more.strict() = {{main_canvas, group}};
    std::vector<bool> free_at_read;
    CpuSampler sampler = busy_at(0);
    sampler.read = [&, read = sampler.read] {
        clock::OutputSlots& slots = shared.output_slots;
        for (auto& canvas : slots.canvases) {
            free_at_read.push_back(canvas.recording.try_lenient().has_value());
            free_at_read.push_back(canvas.live_group.try_lenient().has_value());
            free_at_read.push_back(canvas.replay_group.try_lenient().has_value());
        }
        free_at_read.push_back(slots.more.try_lenient().has_value());
        free_at_read.push_back(group->try_lenient().has_value());
        return read();
    };
    const std::vector<OutputPlan> plans{planned("x264")};
    EXPECT_EQ(check_encoder_budget(shared, plans, sampler), std::nullopt);
    EXPECT_EQ(free_at_read, std::vector<bool>(16, true));
}

struct ProbeCall {
    uint32_t width, height, fps_num, fps_den;
    friend bool operator==(const ProbeCall&, const ProbeCall&) = default;
};

TEST(RecordingEncoder, IsProbedOnlyWhenTheSettingsLeaveItOpen) {
    std::vector<ProbeCall> calls;
    Result<std::string> answer = std::string("h264_nvenc");
    const H264Probe probe = [&](uint32_t w, uint32_t h, uint32_t num, uint32_t den) {
        calls.push_back({w, h, num, den});
        return answer;
    };
    const RecordedCanvas canvas{1920, 1080, 30000, 1001};

    RecordingSettings named;
    named.encoder = "h264_qsv";
    EXPECT_EQ(prepare_recording_encoder(named, canvas, main_canvas, probe)->encoder, "h264_qsv");
    EXPECT_TRUE(calls.empty());

    EXPECT_EQ(prepare_recording_encoder({}, canvas, vertical_canvas, probe)->encoder, "h264_nvenc");
    EXPECT_EQ(calls, (std::vector<ProbeCall>{{1920, 1080, 30000, 1001}}));

    answer = fail("h264_nvenc: no device; libx264: not in this FFmpeg");
    EXPECT_EQ(prepare_recording_encoder({}, canvas, main_canvas, probe).error().message,
              "couldn't start the encoder: h264_nvenc: no device; libx264: not in this FFmpeg");
    // the plan's own refusal comes unchanged, before any probe
    calls.clear();
    EXPECT_EQ(prepare_recording_encoder({}, {0, 0, 30, 1}, main_canvas, probe).error().message,
              "the recording has no picture size");
    EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace tandra::output
