#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "json/write.h"
#include "live/iso_recordings.h"
#include "model/records/values/property_value.h"
#include "model/state/model_state.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::live {
namespace {

using output::EncoderKind;
using output::FrameLoad;

TEST(IsoRecordingSize, OddAndTinySidesBecomeEven) {
    EXPECT_EQ(iso_picture_size(1919, 1081, false, 1920, 1080), (IsoSize{1918, 1080}));
    EXPECT_EQ(iso_picture_size(1, 1, false, 1920, 1080), (IsoSize{2, 2}));
    EXPECT_EQ(iso_picture_size(3, 5, false, 1920, 1080), (IsoSize{2, 4}));
    EXPECT_EQ(iso_picture_size(0, 0, false, 1920, 1080), (IsoSize{2, 2}));
}

TEST(IsoRecordingSize, HeldToTheCanvasOnlyWhenAskedAndNeverScaledUp) {
    EXPECT_EQ(iso_picture_size(3840, 2160, true, 1920, 1080), (IsoSize{1920, 1080}));
    EXPECT_EQ(iso_picture_size(3840, 2160, false, 1920, 1080), (IsoSize{3840, 2160}));
    EXPECT_EQ(iso_picture_size(640, 360, true, 1920, 1080), (IsoSize{640, 360}));
    // The narrower fit wins: a tall source on a wide canvas is held to its height.
    EXPECT_EQ(iso_picture_size(1080, 1920, true, 1920, 1080), (IsoSize{606, 1080}));
}

TEST(IsoRecordingRate, TheBitrateGoesByTheShorterSideAndTheRate) {
    EXPECT_EQ(iso_kbps(1080, 1920, 60), 12000u);
    EXPECT_EQ(iso_kbps(1920, 1080, 30), 9000u);
    EXPECT_EQ(iso_kbps(640, 360, 60), 6000u);
    EXPECT_EQ(iso_kbps(1280, 720, 30), 6000u);
    EXPECT_EQ(iso_kbps(1280, 720, 46), 8000u);
    EXPECT_EQ(iso_kbps(1280, 720, 45), 6000u);
    EXPECT_EQ(iso_kbps(2560, 1440, 30), 16000u);
    EXPECT_EQ(iso_kbps(2560, 1440, 60), 20000u);
    EXPECT_EQ(iso_kbps(3840, 2160, 30), 30000u);
    EXPECT_EQ(iso_kbps(3840, 2160, 60), 40000u);
    EXPECT_EQ(rate_rounded_up(30000, 1001), 30u);
    EXPECT_EQ(rate_rounded_up(60, 0), 60u);
    EXPECT_EQ(rate_rounded_up(25, 1), 25u);
}

TEST(IsoRecordingCapacity, ASoftwareEncoderTakesThreeEncodesAtAModerateLoad) {
    const FrameLoad one{1920, 1080, 30};
    const std::vector<FrameLoad> two(2, one);
    EXPECT_EQ(iso_capacity_refusal(two, one, EncoderKind::Software, 60), std::nullopt);
    const std::vector<FrameLoad> three(3, one);
    EXPECT_EQ(iso_capacity_refusal(three, one, EncoderKind::Software, 60),
              std::optional<std::string>(iso_no_capacity_text));
}

TEST(IsoRecordingCapacity, ABusyProcessorLeavesRoomForFewer) {
    const FrameLoad one{640, 360, 30};
    const std::vector<FrameLoad> program(1, one);
    EXPECT_EQ(iso_capacity_refusal(program, one, EncoderKind::Software, 80), std::nullopt);
    EXPECT_NE(iso_capacity_refusal(program, one, EncoderKind::Software, 90), std::nullopt);
    const std::vector<FrameLoad> two(2, one);
    EXPECT_NE(iso_capacity_refusal(two, one, EncoderKind::Software, 80), std::nullopt);
}

TEST(IsoRecordingCapacity, ACardEncoderIsHeldToItsPixelBudget) {
    // Four 4K encodes at 60 are far beyond what one card's encoder is counted to take.
    const FrameLoad big{3840, 2160, 60};
    const std::vector<FrameLoad> one(1, big);
    EXPECT_NE(iso_capacity_refusal(one, big, EncoderKind::Nvenc, 10), std::nullopt);
    const FrameLoad small{1280, 720, 30};
    const std::vector<FrameLoad> also_small(1, small);
    EXPECT_EQ(iso_capacity_refusal(also_small, small, EncoderKind::Nvenc, 10), std::nullopt);
}

}  // namespace
}  // namespace tandra::live

namespace tandra::live {
namespace {

// A collection whose sources are marked for their own recordings, on a clock that has drawn none
// of them yet; the processor fixed at a light load.
struct MarkedSources {
    MarkedSources() {
        ModelState state = new_collection(1920, 1080, 30, "Scene");
        const auto marked = [&](const char* name, const char* type) {
            const Uuid id = testing::add_source(state, name, type);
            testing::edit_source(state, id, [](Source& s) {
                s.props.values.insert_or_assign("iso_record", Value(true));
            });
            return id;
        };
        cam_c = marked("Cam C", "tandra.media");
        cam_a = marked("Cam A", "tandra.camera");
        (void)marked("Title", "tandra.text");  // a text source can't be recorded on its own
        services.clock = std::make_shared<clock::ClockShared>();
        services.model = std::make_shared<const ModelState>(std::move(state));
        services.processor_busy = [] { return 10.0f; };
        ask.program_path = folder / "take.mkv";
        ask.canvas_width = 1920;
        ask.canvas_height = 1080;
    }
    std::filesystem::path folder = std::filesystem::temp_directory_path();
    Uuid cam_a{};
    Uuid cam_c{};
    ProgramServices services;
    IsoAsk ask;
};

std::string error_of(const json::Value& status) {
    const json::Value* error = status.find("error");
    return error != nullptr && error->if_string() != nullptr ? *error->if_string() : "";
}

TEST(IsoStart, ASourceWithoutAPictureYetIsReportedAndStartsNothing) {
    MarkedSources marked;
    const IsoStarted started = iso_start(marked.services, marked.ask);
    ASSERT_EQ(started.statuses.size(), 2u) << "the capable sources, in the order of their names";
    EXPECT_EQ(*started.statuses[0].find("name")->if_string(), "Cam A");
    EXPECT_EQ(*started.statuses[1].find("name")->if_string(), "Cam C");
    for (const json::Value& status : started.statuses) {
        EXPECT_EQ(error_of(status), iso_no_picture_text);
        EXPECT_EQ(json::to_compact_text(*status.find("ok")), "false");
    }
    EXPECT_EQ(*started.statuses[0].find("path")->if_string(),
              (marked.folder / "take - Cam A.mkv").string());
    EXPECT_TRUE(started.feeds.empty());
    EXPECT_TRUE(started.recordings.empty());
    ASSERT_EQ(started.lines.size(), 2u);
    EXPECT_EQ(started.lines[0].source, marked.cam_a);
    EXPECT_FALSE(started.lines[0].ok);
    EXPECT_EQ(started.lines[0].error, std::optional<std::string>(iso_no_picture_text));
    // The status shows each line by its source's name.
    const json::Value shown = iso_status_lines(started.lines, marked.services.model.get());
    EXPECT_EQ(*(*shown.if_array())[1].find("name")->if_string(), "Cam C");
}

TEST(IsoStart, NoRoomOnTheEncodersIsTheCapacityError) {
    MarkedSources marked;
    {
        auto info = marked.services.clock->info.strict();
        info->sizes[marked.cam_a] = {1919, 1081};
        info->sizes[marked.cam_c] = {1280, 720};
    }
    // Three encodes already run on the software encoder: a fourth is one too many.
    marked.ask.in_use.assign(3, output::FrameLoad{1920, 1080, 30});
    const IsoStarted started = iso_start(marked.services, marked.ask);
    ASSERT_EQ(started.statuses.size(), 2u);
    for (const json::Value& status : started.statuses) {
        EXPECT_EQ(error_of(status), iso_no_capacity_text);
    }
    EXPECT_TRUE(started.feeds.empty());
}

TEST(IsoStart, NothingMarkedIsNothingStarted) {
    ProgramServices services;
    services.clock = std::make_shared<clock::ClockShared>();
    services.model = std::make_shared<const ModelState>(new_collection(1920, 1080, 30, "Scene"));
    const IsoStarted started = iso_start(services, IsoAsk{});
    EXPECT_TRUE(started.statuses.empty());
    EXPECT_TRUE(started.lines.empty());
}

}  // namespace
}  // namespace tandra::live
