// The detector loop over frames put into the frame store: a logo read from a file is seen on a
// watched source, the rule waiting for it starts, fire records are made, and the rule ends when
// the logo goes or its detector is disabled. A hand-moved wall clock makes every pass due.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "automation/firelog/fire_log.h"
#include "automation/triggers/detect_loop.h"
#include "automation/triggers/frame_store.h"
#include "automation/triggers/tests/recording_firing.h"
#include "detect/matcher/tests/match_frames.h"
#include "model/state/tests/model_fixtures.h"
#include "words/words_service.h"

namespace tandra::testing {
namespace {

namespace fs = std::filesystem;
using detect::testing::Frame;

void save_png(const fs::path& path, const Frame& picture) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = picture.width;
    image.height = picture.height;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_NE(png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(),
                                      png_int_32(picture.width * 4), nullptr),
              0);
    png_image_free(&image);
}

class DetectLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("tandra-detect-loop-" + std::to_string(getpid()));
        fs::create_directories(folder);
        scene = detect::testing::noise_frame(160, 90, 5);
        const Frame logo = detect::testing::cut(detect::testing::noise_frame(64, 64, 77), 0, 0, 32, 24);
        showing = scene;
        detect::testing::paste(showing, logo, 90, 40);
        save_png(folder / "logo.png", logo);

        camera = add_source(model, "Camera", "tandra.video_capture");
        detector.id = new_id();
        detector.name = "Logo";
        detector.enabled = true;
        detector.watch = {Watch{camera, std::nullopt}};
        detector.region = {90.0 / 160, 40.0 / 90, 32.0 / 160, 24.0 / 90};
        detector.reference = ReferenceImage{(folder / "logo.png").string(), 90, std::nullopt};
        detector.steadiness = "snappy";
        detector.rate_hz = 30;
        put_detector();
        rule = add_rule(model, TriggerDetect{detector.id, DetectStart::any, DetectStop::none});
    }
    void TearDown() override { fs::remove_all(folder); }

    void put_detector() {
        model.detectors =
            std::move(model.detectors).set(detector.id, std::make_shared<const Detector>(detector));
    }
    DetectLoopInputs inputs() {
        DetectLoopInputs in;
        in.snapshot = [this] { return std::make_shared<const ModelState>(model); };
        in.firing = &firing;
        in.frames = &frames;
        in.words = &words;
        in.fire_log = &fire_log;
        in.clock = &clock;
        in.processors = 8;
        return in;
    }
    // Passes 100 ms apart, each over a new frame.
    void passes(DetectLoop& loop, const Frame& frame, int count) {
        for (int i = 0; i < count; ++i) {
            frames.publish_frame(camera, frame.width, frame.height,
                                 std::make_shared<const std::vector<uint8_t>>(frame.rgba), 0);
            clock.set_unix_ms(clock.unix_ms() + 100);
            loop.pass();
        }
    }

    fs::path folder;
    Frame scene, showing;
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    Uuid camera;
    Detector detector;
    Uuid rule;
    RecordingFiring firing;
    FrameStore frames;
    words::WordsService words;
    firelog::FireLog fire_log{firelog::FireLogOptions{false, {}}};
    ManualClock clock{1'700'000'000'000};
};

TEST_F(DetectLoopTest, StartsTheRuleWhenTheLogoShowsAndEndsItWhenItGoes) {
    DetectLoop loop(inputs());
    passes(loop, scene, 3);
    EXPECT_TRUE(firing.fired.empty());
    passes(loop, showing, 3);
    ASSERT_EQ(firing.becauses(), std::vector<std::string>{"Logo seen on Camera"});
    EXPECT_EQ(firing.fired[0].fire.source, camera);
    EXPECT_EQ(firing.put_backs,
              (std::vector<std::pair<Uuid, std::string>>{{rule, "Logo gone: put back"}}));
    const auto entered = fire_log.recent_fires(detector.id);
    ASSERT_FALSE(entered.empty());
    EXPECT_EQ(entered.front().kind, FireSide::enter);
    EXPECT_EQ(entered.front().source_name, "Camera");
    ASSERT_FALSE(entered.front().rules.empty());

    passes(loop, scene, 4);
    EXPECT_EQ(firing.ended, std::vector<Uuid>{rule});
    EXPECT_EQ(fire_log.recent_fires(detector.id).front().kind, FireSide::exit);
    EXPECT_FALSE(firing.costed.empty());
    ASSERT_EQ(loop.statuses().size(), 1u);
    EXPECT_EQ(loop.statuses()[0].detector, detector.id);
}

TEST_F(DetectLoopTest, DisablingTheDetectorReleasesItsTrigger) {
    DetectLoop loop(inputs());
    passes(loop, showing, 3);
    ASSERT_EQ(firing.fired.size(), 1u);
    detector.enabled = false;
    put_detector();
    EXPECT_TRUE(loop.pass()) << "one more quick pass after the last detector is disabled";
    EXPECT_EQ(firing.ended, std::vector<Uuid>{rule});
    EXPECT_TRUE(loop.statuses().empty());
    EXPECT_TRUE(frames.copy().empty()) << "no picture is kept for sources nobody watches";
    EXPECT_FALSE(loop.pass());
}

TEST_F(DetectLoopTest, RunsAtMostAtTheDetectorsRate) {
    EXPECT_EQ(detector_interval_ms(0), 1000u);
    EXPECT_EQ(detector_interval_ms(7), 142u);
    EXPECT_EQ(detector_interval_ms(1000), 33u);
    detector.rate_hz = 1;
    put_detector();
    DetectLoop loop(inputs());
    // A snappy detector needs two sightings; at one look a second, five passes within half a
    // second take one.
    passes(loop, showing, 5);
    EXPECT_TRUE(firing.fired.empty());
    passes(loop, showing, 6);  // the second look, a second after the first
    EXPECT_EQ(firing.becauses(), std::vector<std::string>{"Logo seen on Camera"});
}

TEST(DetectPoolTest, RunsEveryJobOnceOnTheFixedWorkers) {
    DetectPool pool(3);
    EXPECT_EQ(pool.workers(), 3u);
    for (int round = 0; round < 20; ++round) {
        std::vector<std::atomic<int>> ran(10);
        pool.run(ran.size(), [&](size_t i) {
            if (i == 4) {
                throw std::runtime_error("a failing job");
            }
            ++ran[i];
        });
        for (size_t i = 0; i < ran.size(); ++i) {
            EXPECT_EQ(ran[i].load(), i == 4 ? 0 : 1) << "job " << i;
        }
    }
}

}  // namespace
}  // namespace tandra::testing
