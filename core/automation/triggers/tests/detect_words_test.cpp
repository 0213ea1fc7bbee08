// A word detector on the real detect thread: words drawn by the studio's text engine into the
// frames of a watched source are read by Tesseract on the word-reading worker, and the rule
// waiting for them starts once they appear, with a fire record of the entry.

#include <gtest/gtest.h>

#include "automation/firelog/fire_log.h"
#include "automation/triggers/detect_loop.h"
#include "automation/triggers/frame_store.h"
#include "automation/triggers/tests/recording_firing.h"
#include "model/state/tests/model_fixtures.h"
#include "render/lettering/text_engine/text_images.h"
#include "testing/poll_until.h"
#include "words/words_service.h"

namespace tandra::testing {
namespace {

constexpr uint32_t frame_width = 640;
constexpr uint32_t frame_height = 240;

// White, with the text in black when there is one.
std::shared_ptr<const std::vector<uint8_t>> program_frame(render::TextEngine& engine,
                                                         const std::string& text) {
    std::vector<uint8_t> frame(size_t{frame_width} * frame_height * 4, 255);
    if (!text.empty()) {
        render::TextSpec style;
        style.text = text;
        style.family = "DejaVu Sans";
        style.size_tenths = 480;
        const render::TextImage letters = render::rasterize_text(engine, style);
        for (uint32_t y = 0; y < letters.height && y + 60 < frame_height; ++y) {
            for (uint32_t x = 0; x < letters.width && x + 40 < frame_width; ++x) {
                const uint8_t coverage = letters.pixels[(size_t{y} * letters.width + x) * 4 + 3];
                uint8_t* p = frame.data() + (size_t{y + 60} * frame_width + x + 40) * 4;
                p[0] = p[1] = p[2] = uint8_t(255 - coverage);
            }
        }
    }
    return std::make_shared<const std::vector<uint8_t>>(std::move(frame));
}

TEST(DetectWords, ARuleStartsWhenTheWordsAppearOnTheProgram) {
    render::TextEngine engine = render::new_text_engine();
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    const Uuid program = add_source(model, "Program", "tandra.video_capture");
    Detector detector;
    detector.id = new_id();
    detector.name = "Game over";
    detector.enabled = true;
    detector.watch = {Watch{program, std::nullopt}};
    detector.region = {0, 0, 1, 1};
    detector.reference = ReferenceWords{"game over", WordsMode::contains, std::nullopt, 0.3f, {}};
    detector.steadiness = "snappy";
    detector.rate_hz = 10;
    model.detectors =
        std::move(model.detectors).set(detector.id, std::make_shared<const Detector>(detector));
    const Uuid rule =
        add_rule(model, TriggerDetect{detector.id, DetectStart::any, DetectStop::none});
    const auto snapshot = std::make_shared<const ModelState>(model);

    RecordingFiring firing;
    FrameStore frames;
    words::WordsService words;
    firelog::FireLog fire_log{firelog::FireLogOptions{false, {}}};
    NamedThread reader("tandra-words", [&](std::stop_token stop) {
        words.run_worker(stop, words::tesseract_reading());
    });
    DetectLoopInputs in;
    in.snapshot = [snapshot] { return snapshot; };
    in.firing = &firing;
    in.frames = &frames;
    in.words = &words;
    in.fire_log = &fire_log;
    in.clock = &system_clock();
    in.processors = std::thread::hardware_concurrency();
    DetectThread detect(in);

    const auto blank = program_frame(engine, "");
    const auto words_shown = program_frame(engine, "GAME OVER");
    const auto fired = [&] {
        std::lock_guard lock(firing.mutex);
        return !firing.fired.empty();
    };
    // A second of a blank program first: nothing to read, nothing fires.
    EXPECT_FALSE(poll_until(
        [&] {
            frames.publish_frame(program, frame_width, frame_height, blank, 0);
            return fired();
        },
        std::chrono::seconds(1)));
    ASSERT_TRUE(poll_until([&] {
        frames.publish_frame(program, frame_width, frame_height, words_shown, 0);
        return fired();
    })) << "the words were never read; the reader last gave " << [&] {
        const auto last = words.stored_result(words::WordsKey{detector.id, 0, program});
        return !last ? std::string("nothing")
                     : "\"" + last->text + "\" after " + std::to_string(last->duration) + " ms" +
                           (last->error ? ", error: " + *last->error : std::string());
    }();
    {
        std::lock_guard lock(firing.mutex);
        EXPECT_EQ(firing.fired[0].rule, rule);
        EXPECT_EQ(firing.fired[0].fire.because, "Game over seen on Program");
    }
    // The pass that fired the rule makes the record right after.
    ASSERT_TRUE(poll_until([&] { return !fire_log.recent_fires(detector.id).empty(); }));
    EXPECT_EQ(fire_log.recent_fires(detector.id).front().kind, FireSide::enter);
}

}  // namespace
}  // namespace tandra::testing
