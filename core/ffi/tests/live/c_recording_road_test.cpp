// Recording through the C interface: the renderer draws a moving clip on this machine's adapter,
// the core's audio engine mixes its steady sound, and three seconds of the program go to a file
// that ffprobe reads back with ~90 pictures at 30 a second, key frames and three seconds of sound
// at the clip's level. A source marked to be recorded on its own gets a file of its own beside the
// program's, at its own picture size and with its own sound. Also the recording entries' refusals
// and the pause.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <future>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "base/listed_threads.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/tests/live/live_road.h"
#include "json/write.h"
#include "live/recording_control.h"
#include "testing/ffprobe.h"

namespace tandra::live_road {
namespace {

TEST(RecordingRoad, ThreeSecondsOfTheProgramAreRecordedWithTheirSound) {
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    const std::filesystem::path file = air.folder.path() / "recordings" / "take.mp4";
    const std::string request = R"({"path":")" + file.string() + R"(","encoder":"x264"})";

    const json::Value started =
        answer_of(core_record_start(air.core.get(), air.renderer, request.c_str()));
    ASSERT_NE(started.find("ok"), nullptr) << json::to_compact_text(started);
    EXPECT_EQ(text_of(started, "path"), file.string());
    EXPECT_EQ(text_of(started, "canvas"), "main");
    EXPECT_EQ(text_of(started, "encoder"), "x264");
    EXPECT_EQ(number_of(started, "width"), canvas_width);
    EXPECT_EQ(number_of(started, "height"), canvas_height);

    // A second start leaves the running recording alone.
    EXPECT_EQ(text_of(answer_of(core_record_start(air.core.get(), air.renderer, request.c_str())),
                      "error"),
              "already recording");

    // Three seconds: the recording has encoded 90 pictures.
    json::Value status;
    EXPECT_TRUE(wait_for([&] {
        status = answer_of(core_record_status(air.core.get()));
        return number_of(status, "frames") >= 90;
    })) << json::to_compact_text(status);
    EXPECT_EQ(text_of(status, "canvas"), "main");
    // The file's writer counts what it has written while it runs: its pictures and their ticks.
    EXPECT_TRUE(wait_for([&] {
        status = answer_of(core_record_status(air.core.get()));
        return number_of(status, "written_frames") > 0;
    })) << json::to_compact_text(status);
    EXPECT_GE(number_of(status, "written_ticks"), number_of(status, "written_frames"))
        << json::to_compact_text(status);

    const json::Value stopped = answer_of(core_record_stop(air.core.get()));
    ASSERT_NE(stopped.find("error"), nullptr) << json::to_compact_text(stopped);
    EXPECT_TRUE(stopped.find("error")->is_null()) << json::to_compact_text(stopped);
    EXPECT_EQ(text_of(stopped, "path"), file.string());
    EXPECT_EQ(text_of(answer_of(core_record_stop(air.core.get())), "error"), "not recording");
    EXPECT_EQ(ffi_testing::take(core_record_status(air.core.get())), "null");

    const std::vector<std::string> video = ffprobe::lines_of(ffprobe::text(
        file, "-count_frames -select_streams v:0 -show_entries "
              "stream=codec_name,nb_read_frames,r_frame_rate -of default=nw=1:nk=1"));
    ASSERT_EQ(video.size(), 3u) << ffprobe::text(file, "-show_streams");
    EXPECT_EQ(video[0], "h264");
    EXPECT_EQ(video[1], "30/1");
    const uint64_t frames = ffprobe::count_of(video[2]);
    EXPECT_GE(frames, 90u);
    // A loaded machine's late pictures are held and encoded again: they are in the file too.
    EXPECT_EQ(frames, number_of(stopped, "frames") + number_of(stopped, "repeated"))
        << "every encoded picture is in the file: " << json::to_compact_text(stopped);
    EXPECT_EQ(number_of(stopped, "written_frames"), frames)
        << "the stop reports what the writer wrote: " << json::to_compact_text(stopped);
    EXPECT_GE(number_of(stopped, "written_ticks"), frames) << json::to_compact_text(stopped);

    const std::vector<std::string> keys = ffprobe::lines_of(
        ffprobe::text(file, "-select_streams v:0 -show_entries frame=key_frame -of "
                            "default=nw=1:nk=1"));
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), "1") << "the recording starts on a key frame";
    EXPECT_GE(std::count(keys.begin(), keys.end(), "1"), 2) << "a key frame every two seconds";

    const std::vector<std::string> sound = ffprobe::lines_of(ffprobe::text(
        file, "-count_packets -select_streams a:0 -show_entries "
              "stream=codec_name,sample_rate,nb_read_packets -of default=nw=1:nk=1"));
    ASSERT_EQ(sound.size(), 3u) << ffprobe::text(file, "-show_streams");
    EXPECT_EQ(sound[0], "aac");
    EXPECT_EQ(sound[1], "48000");
    const double seconds = static_cast<double>(ffprobe::count_of(sound[2])) * 1024 / 48000;
    // The sound runs for the whole time the recording ran, the pictures skipped included.
    const double ran = static_cast<double>(frames + number_of(stopped, "skipped")) / 30;
    EXPECT_NEAR(seconds, ran, 0.25) << json::to_compact_text(stopped);
    // The clip's left channel is steady at a quarter of full scale: -12 dB.
    const std::optional<double> loudest = max_volume_db(file);
    ASSERT_TRUE(loudest);
    EXPECT_NEAR(*loudest, -12.04, 1.0);
}

// The probe's video lines of a file: codec, width, height, rate, frames read.
std::vector<std::string> video_lines(const std::filesystem::path& file) {
    return ffprobe::lines_of(ffprobe::text(
        file, "-count_frames -select_streams v:0 -show_entries "
              "stream=codec_name,width,height,r_frame_rate,nb_read_frames -of default=nw=1:nk=1"));
}

// The processor's load is fixed for the recording's judgement of what the encoders can take.
class FixedProcessorLoad {
  public:
    FixedProcessorLoad() {
        ::setenv("TANDRA_TEST_HOOKS", "1", 1);
        ::setenv("TANDRA_TEST_PROCESSOR_BUSY", "10", 1);
    }
    ~FixedProcessorLoad() {
        ::unsetenv("TANDRA_TEST_PROCESSOR_BUSY");
        ::unsetenv("TANDRA_TEST_HOOKS");
    }
    FixedProcessorLoad(const FixedProcessorLoad&) = delete;
    FixedProcessorLoad& operator=(const FixedProcessorLoad&) = delete;
};

// The source is drawn alone for every frame the program recording takes, and stops for encoder
// capacity when a drawing leaves no time before the next frame: the canvas runs at 10 frames a
// second, so llvmpipe on a busy machine has a tenth of a second for both drawings.
TEST(RecordingRoad, ASourceMarkedForItsOwnRecordingGetsAFileBesideTheProgram) {
    FixedProcessorLoad load;
    OnAir air(
        [](Source& clip) {
            clip.props.values.insert_or_assign("iso_record", Value(true));
            clip.props.values.insert_or_assign("iso_audio", Value(true));
        },
        10);
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    // The clip's picture size is known once the renderer has drawn it.
    ASSERT_TRUE(wait_for([&] {
        auto info = air.renderer->state->info.strict();
        const auto found = info->sizes.find(air.clip_id);
        return found != info->sizes.end() && found->second.width == 160;
    }));
    const std::filesystem::path file = air.folder.path() / "take.mkv";
    const std::filesystem::path own = air.folder.path() / "take - Clip.mkv";
    const std::string request = R"({"path":")" + file.string() + R"(","encoder":"x264"})";

    const json::Value started =
        answer_of(core_record_start(air.core.get(), air.renderer, request.c_str()));
    ASSERT_NE(started.find("ok"), nullptr) << json::to_compact_text(started);
    const json::Value* iso = started.find("iso");
    ASSERT_NE(iso, nullptr);
    ASSERT_EQ(iso->if_array()->size(), 1u) << json::to_compact_text(started);
    const json::Value& line = (*iso->if_array())[0];
    EXPECT_EQ(text_of(line, "source"), uuid_text(air.clip_id));
    EXPECT_EQ(text_of(line, "name"), "Clip");
    EXPECT_EQ(text_of(line, "path"), own.string());
    EXPECT_EQ(json::to_compact_text(*line.find("ok")), "true") << json::to_compact_text(line);
    EXPECT_EQ(number_of(line, "width"), 160u);
    EXPECT_EQ(number_of(line, "height"), 90u);

    json::Value status;
    EXPECT_TRUE(wait_for([&] {
        status = answer_of(core_record_status(air.core.get()));
        return number_of(status, "frames") >= 30;
    })) << json::to_compact_text(status);
    const json::Value* running = status.find("iso");
    ASSERT_NE(running, nullptr) << json::to_compact_text(status);
    ASSERT_EQ(running->if_array()->size(), 1u) << json::to_compact_text(status);
    EXPECT_EQ(text_of((*running->if_array())[0], "name"), "Clip");
    EXPECT_EQ(json::to_compact_text(*(*running->if_array())[0].find("ok")), "true")
        << json::to_compact_text(status);

    const json::Value stopped = answer_of(core_record_stop(air.core.get()));
    EXPECT_EQ(text_of(stopped, "path"), file.string()) << json::to_compact_text(stopped);
    const json::Value* finished = stopped.find("iso");
    ASSERT_NE(finished, nullptr) << json::to_compact_text(stopped);
    ASSERT_EQ(finished->if_array()->size(), 1u) << json::to_compact_text(stopped);
    const json::Value& entry = (*finished->if_array())[0];
    EXPECT_EQ(text_of(entry, "source"), uuid_text(air.clip_id));
    EXPECT_EQ(text_of(entry, "path"), own.string());
    const json::Value* report = entry.find("status");
    ASSERT_NE(report, nullptr);
    const uint64_t own_frames = number_of(*report, "frames");
    EXPECT_GE(own_frames, 20u) << json::to_compact_text(entry);

    // The source's file: its own size, its pictures from a key frame on, and its own sound.
    const std::vector<std::string> video = video_lines(own);
    ASSERT_EQ(video.size(), 5u) << ffprobe::text(own, "-show_streams");
    EXPECT_EQ(video[0], "h264");
    EXPECT_EQ(video[1], "160");
    EXPECT_EQ(video[2], "90");
    EXPECT_EQ(video[3], "10/1");
    EXPECT_EQ(ffprobe::count_of(video[4]), own_frames + number_of(*report, "repeated"))
        << "every encoded picture is in the file: " << json::to_compact_text(entry);
    const std::vector<std::string> keys = ffprobe::lines_of(ffprobe::text(
        own, "-select_streams v:0 -show_entries frame=key_frame -of default=nw=1:nk=1"));
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.front(), "1");
    const std::vector<std::string> sound = ffprobe::lines_of(ffprobe::text(
        own, "-count_packets -select_streams a:0 -show_entries "
             "stream=codec_name,nb_read_packets -of default=nw=1:nk=1"));
    ASSERT_EQ(sound.size(), 2u) << ffprobe::text(own, "-show_streams");
    EXPECT_EQ(sound[0], "aac");
    const double seconds = static_cast<double>(ffprobe::count_of(sound[1])) * 1024 / 48000;
    EXPECT_GE(seconds, 2.0);
    // At the clip's level, not mixed with the program's: -12 dB. Where a loaded machine let the
    // clip's sound run dry for a moment, AAC rebuilds its restart with an overshoot of about a
    // decibel; the program's sound added in would be 6 dB louder.
    const std::optional<double> loudest = max_volume_db(own);
    ASSERT_TRUE(loudest);
    EXPECT_NEAR(*loudest, -12.04, 2.0);

    // The program's own file is there as ever.
    EXPECT_EQ(video_lines(file).size(), 5u);
}

TEST(RecordingRoad, TheEntriesRefuseWhatTheyCannotRecord) {
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    const auto error_of = [&](const char* request) {
        return text_of(answer_of(core_record_start(air.core.get(), air.renderer, request)), "error");
    };
    EXPECT_EQ(error_of("{}"), "no file chosen");
    EXPECT_EQ(error_of(R"({"path":""})"), "no file chosen");
    EXPECT_EQ(error_of("not json"), "settings aren't JSON");
    EXPECT_EQ(text_of(answer_of(core_record_start(air.core.get(), nullptr, "{}")), "error"),
              "bad arguments");
    const std::string taken = (air.folder.path() / "taken.mp4").string();
    ffi_testing::write_file(taken, "x");
    EXPECT_EQ(error_of((R"({"path":")" + taken + R"("})").c_str()),
              "a recording file with that name already exists");
    EXPECT_EQ(error_of((R"({"path":")" + taken + R"(x","canvas":"sideways"})").c_str())
                  .rfind("canvas settings: ", 0),
              0u);
    EXPECT_EQ(text_of(answer_of(core_record_pause(air.core.get(), "on")), "error"),
              "not recording");
    EXPECT_EQ(text_of(answer_of(core_record_stop(air.core.get())), "error"), "not recording");
    EXPECT_EQ(ffi_testing::take(core_record_status(air.core.get())), "null");
    EXPECT_EQ(ffi_testing::take(core_record_status(nullptr)), "null");
    EXPECT_EQ(text_of(answer_of(core_record_stop(nullptr)), "error"), "bad arguments");
}

// A program clock that keeps the outputs' changes to itself (held inside its tick, as a clock
// starved of the processor does) keeps a start out no longer than the start's patience: the start
// says the clock is too busy, nothing records and no file stays behind. Once the clock goes on,
// the next start records.
TEST(RecordingRoad, AStartTheClockKeepsOutSaysSoAndLeavesNothing) {
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    const std::filesystem::path file = air.folder.path() / "held.mp4";
    const std::string request = R"({"path":")" + file.string() + R"(","encoder":"x264"})";
    json::Value refused;
    {
        std::latch taken(1);
        std::latch released(1);
        std::jthread tick([&] {
            auto held = air.renderer->state->output_change.lenient();
            taken.count_down();
            released.wait();
        });
        taken.wait();
        auto start = std::async(std::launch::async, [&] {
            return answer_of(core_record_start(air.core.get(), air.renderer, request.c_str()));
        });
        const bool answered = start.wait_for(long_bound) == std::future_status::ready;
        released.count_down();
        ASSERT_TRUE(answered) << "the start waited for the held clock";
        refused = start.get();
    }
    EXPECT_EQ(text_of(refused, "error"), live::clock_too_busy_text) << json::to_compact_text(refused);
    EXPECT_EQ(ffi_testing::take(core_record_status(air.core.get())), "null");
    EXPECT_FALSE(std::filesystem::exists(file)) << "the refused start left its file";

    const json::Value started =
        answer_of(core_record_start(air.core.get(), air.renderer, request.c_str()));
    ASSERT_NE(started.find("ok"), nullptr) << json::to_compact_text(started);
    json::Value status;
    EXPECT_TRUE(wait_for([&] {
        status = answer_of(core_record_status(air.core.get()));
        return number_of(status, "frames") > 0;
    })) << json::to_compact_text(status);
    const json::Value stopped = answer_of(core_record_stop(air.core.get()));
    EXPECT_TRUE(stopped.find("error") && stopped.find("error")->is_null())
        << json::to_compact_text(stopped);
}

// A host that made a renderer and never asked it to draw the core: the recording makes it draw
// the core's collection, and its file has the pictures. A renderer that draws another core's
// collection is refused, for the recording, the replay buffer and a stream alike.
TEST(RecordingRoad, ARecordingMakesItsRendererDrawTheCoresCollection) {
    {
        OnAir air;
        ASSERT_NE(air.core, nullptr);
        TandraRenderer* fresh = core_renderer_new(nullptr);
        ASSERT_NE(fresh, nullptr);
        const std::filesystem::path file = air.folder.path() / "fresh.mp4";
        const std::string request = R"({"path":")" + file.string() + R"(","encoder":"x264"})";
        const json::Value started =
            answer_of(core_record_start(air.core.get(), fresh, request.c_str()));
        ASSERT_NE(started.find("ok"), nullptr) << json::to_compact_text(started);
        json::Value status;
        EXPECT_TRUE(wait_for([&] {
            status = answer_of(core_record_status(air.core.get()));
            return number_of(status, "written_frames") >= 30;
        })) << json::to_compact_text(status);
        const json::Value stopped = answer_of(core_record_stop(air.core.get()));
        EXPECT_EQ(text_of(stopped, "path"), file.string()) << json::to_compact_text(stopped);
        const std::vector<std::string> video = video_lines(file);
        ASSERT_EQ(video.size(), 5u) << ffprobe::text(file, "-show_streams");
        EXPECT_GE(ffprobe::count_of(video[4]), 30u);
        core_renderer_free(fresh);

        // The first core's renderer draws its own collection: a second core can't record there.
        OnAir other;
        ASSERT_NE(other.core, nullptr);
        const std::string elsewhere = R"({"path":")" +
                                      (other.folder.path() / "other.mp4").string() +
                                      R"(","encoder":"x264"})";
        const std::string refusal =
            "this renderer draws another collection; start the output on the renderer that shows "
            "this one";
        EXPECT_EQ(
            text_of(answer_of(core_record_start(other.core.get(), air.renderer, elsewhere.c_str())),
                    "error"),
            refusal);
        EXPECT_EQ(text_of(answer_of(core_replay_start(air.renderer, other.core.get(),
                                                      R"({"seconds":5,"encoder":"x264"})")),
                          "error"),
                  refusal);
        const json::Value streamed =
            answer_of(core_live_start(other.core.get(), air.renderer, R"([{"kind":"custom"}])"));
        const json::Value* results = streamed.find("results");
        ASSERT_NE(results, nullptr) << json::to_compact_text(streamed);
        ASSERT_EQ(results->if_array()->size(), 1u);
        EXPECT_EQ(text_of((*results->if_array())[0], "error"), refusal);
        EXPECT_FALSE(std::filesystem::exists(other.folder.path() / "other.mp4"));
        EXPECT_EQ(ffi_testing::take(core_replay_status(air.renderer)), "null");
    }
    // The last close has waited for the threads nobody joins (the media files' openers here).
    EXPECT_TRUE(listed_threads().empty()) << ::testing::PrintToString(listed_threads());
}

// The times of the file's packets of one stream ("v:0", "a:0") in seconds, in file order.
std::vector<double> packet_times(const std::filesystem::path& file, const std::string& stream) {
    std::vector<double> times;
    for (const std::string& line : ffprobe::lines(
             file, "-select_streams " + stream +
                       " -show_entries packet=dts_time -of default=nw=1:nk=1")) {
        times.push_back(line == "N/A" ? -1e9 : std::stod(line));
    }
    return times;
}

// The largest step from one time to the next; negative when a time does not rise.
double largest_step(const std::vector<double>& times, bool strictly) {
    double largest = 0;
    for (size_t i = 1; i < times.size(); ++i) {
        const double step = times[i] - times[i - 1];
        if (step < 0 || (strictly && step == 0)) {
            return -1;
        }
        largest = std::max(largest, step);
    }
    return largest;
}

// Each form a recording is written in: the pictures after the pause are in the file, where the
// pictures before it end, with every time rising and no gap where the pause was.
TEST(RecordingRoad, APausedRecordingSaysSoAndResumesWhereItStopped) {
    for (const char* name : {"paused.mkv", "paused.mp4", "paused.mov"}) {
        SCOPED_TRACE(name);
        OnAir air;
        ASSERT_NE(air.core, nullptr);
        ASSERT_NE(air.renderer, nullptr);
        const std::filesystem::path file = air.folder.path() / name;
        const std::string request = R"({"path":")" + file.string() + R"(","encoder":"x264"})";
        const json::Value started =
            answer_of(core_record_start(air.core.get(), air.renderer, request.c_str()));
        ASSERT_NE(started.find("ok"), nullptr) << json::to_compact_text(started);
        json::Value status;
        // Waits for the count to reach `at_least`; false when the recording failed first.
        const auto counted = [&](std::string_view what, uint64_t at_least) {
            return wait_for([&] {
                status = answer_of(core_record_status(air.core.get()));
                const json::Value* error = status.find("error");
                return number_of(status, what) >= at_least || (error && !error->is_null());
            }) && number_of(status, what) >= at_least;
        };
        ASSERT_TRUE(counted("written_frames", 30)) << json::to_compact_text(status);

        EXPECT_EQ(text_of(answer_of(core_record_pause(air.core.get(), "pause")), "error"),
                  "mode is on, off or toggle, not pause");
        const json::Value on = answer_of(core_record_pause(air.core.get(), "on"));
        EXPECT_EQ(json::to_compact_text(on), R"({"changed":true,"paused":true})");
        EXPECT_EQ(json::to_compact_text(answer_of(core_record_pause(air.core.get(), "on"))),
                  R"({"changed":false,"paused":true})");
        status = answer_of(core_record_status(air.core.get()));
        const json::Value* paused = status.find("paused");
        ASSERT_NE(paused, nullptr);
        EXPECT_EQ(json::to_compact_text(*paused), "true");
        // Two seconds of pictures are encoded while the file takes none.
        ASSERT_TRUE(counted("frames", number_of(status, "frames") + 60))
            << json::to_compact_text(status);
        const uint64_t before = number_of(status, "written_frames");

        EXPECT_EQ(json::to_compact_text(answer_of(core_record_pause(air.core.get(), "toggle"))),
                  R"({"changed":true,"paused":false})");
        ASSERT_TRUE(counted("written_frames", before + 30)) << json::to_compact_text(status);
        const json::Value stopped = answer_of(core_record_stop(air.core.get()));
        EXPECT_EQ(text_of(stopped, "path"), file.string()) << json::to_compact_text(stopped);
        ASSERT_NE(stopped.find("error"), nullptr) << json::to_compact_text(stopped);
        EXPECT_TRUE(stopped.find("error")->is_null()) << json::to_compact_text(stopped);

        const std::vector<std::string> video = video_lines(file);
        ASSERT_EQ(video.size(), 5u) << ffprobe::text(file, "-show_streams");
        EXPECT_GE(ffprobe::count_of(video[4]), before + 30) << "the pictures after the pause";
        const std::vector<double> pictures = packet_times(file, "v:0");
        const double picture_step = largest_step(pictures, true);
        EXPECT_GE(picture_step, 0) << "every picture's time rises";
        EXPECT_LT(picture_step, 1.5) << "the two paused seconds leave no gap";
        const std::vector<double> sound = packet_times(file, "a:0");
        ASSERT_FALSE(sound.empty());
        const double sound_step = largest_step(sound, false);
        EXPECT_GE(sound_step, 0) << "no sound goes back in time";
        EXPECT_LT(sound_step, 1.5);
    }
}

// A host that exits while its core still records: the child process (this program again, run
// for this test alone) opens a core, records and calls exit(0) without closing anything. It ends
// with its own exit code, and the recording it left is a file ffprobe reads, pictures and sound.
TEST(RecordingRoad, AHostThatExitsWhileRecordingEndsCleanlyWithItsFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr const char* told = "TANDRA_TEST_LEFT_OPEN_NOTE";
    // The child runs this test again from the start: it finds the note folder in its environment.
    std::optional<ffi_testing::ScratchFolder> notes;
    if (std::getenv(told) == nullptr) {
        notes.emplace();
        ::setenv(told, notes->path().c_str(), 1);
    }
    const std::filesystem::path note = std::filesystem::path(std::getenv(told)) / "recording";
    const auto record_and_exit = [&] {
        OnAir air;
        if (air.core == nullptr || air.renderer == nullptr) {
            std::_Exit(3);
        }
        const std::filesystem::path file = air.folder.path() / "left-open.mp4";
        ffi_testing::write_file(note, file.string());
        const std::string request = R"({"path":")" + file.string() + R"(","encoder":"x264"})";
        const auto started = answer_of(core_record_start(air.core.get(), air.renderer, request.c_str()));
        if (started.find("ok") == nullptr) {
            std::fprintf(stderr, "the recording did not start: %s\n", json::to_compact_text(started).c_str());
            std::_Exit(4);
        }
        if (!wait_for([&] {
                return number_of(answer_of(core_record_status(air.core.get())),
                                 "written_frames") >= 45;
            })) {
            std::_Exit(5);
        }
        std::exit(0);
    };
    EXPECT_EXIT(record_and_exit(), ::testing::ExitedWithCode(0), "");
    ::unsetenv(told);

    const std::filesystem::path file = ffi_testing::read_file(note);
    ASSERT_FALSE(file.empty()) << "the child said where it recorded";
    const std::vector<std::string> video = video_lines(file);
    ASSERT_EQ(video.size(), 5u) << ffprobe::text(file, "-show_streams");
    EXPECT_EQ(video[0], "h264");
    EXPECT_GE(ffprobe::count_of(video[4]), 45u);
    const std::vector<std::string> sound = ffprobe::lines_of(ffprobe::text(
        file, "-count_packets -select_streams a:0 -show_entries stream=codec_name,nb_read_packets "
              "-of default=nw=1:nk=1"));
    ASSERT_EQ(sound.size(), 2u) << ffprobe::text(file, "-show_streams");
    EXPECT_EQ(sound[0], "aac");
    EXPECT_GT(ffprobe::count_of(sound[1]), 0u);
    std::error_code ignored;
    std::filesystem::remove_all(file.parent_path(), ignored);
}

}  // namespace
}  // namespace tandra::live_road
