// A recording through the C interface while the program clock holds one tick (the test hooks'
// held tick: the clock stays inside its drawing with the renderer held, as a clock kept from the
// processor does), so the clip's sound is handed over late. Held for less than the half second
// of the clip's sound that waits ahead, the file's sound runs on without a gap and the stop
// counts none; held past it, the mixer fills the rest with silence, and the stop answer counts
// that silence as the file has it. The hold is once a process, read when the clock first ticks:
// each case runs alone in a child of this program started with the hooks on.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "base/uuid.h"
#include "ffi/tests/live/live_road.h"
#include "json/write.h"
#include "testing/ffprobe.h"

namespace tandra::live_road {
namespace {

constexpr std::string_view held_ended = "[test] the program clock's held tick ends";

// The runs of silence in the file's sound, as FFmpeg's detector finds them: at least 0.1 s below
// -50 dB.
struct Silences {
    int runs = 0;
    double seconds = 0;
    std::string starts;  // where each begins, for the failure's message
};

Silences silences_of(const std::filesystem::path& file) {
    const std::string text =
        ffprobe::run_command("/usr/bin/ffmpeg -hide_banner -nostats -i '" + file.string() +
                             "' -map 0:a:0 -af silencedetect=n=-50dB:d=0.1 -f null - 2>&1");
    Silences found;
    static const std::regex ended(R"(silence_duration: ([0-9.]+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), ended);
         it != std::sregex_iterator(); ++it) {
        ++found.runs;
        found.seconds += std::stod((*it)[1].str());
    }
    static const std::regex started(R"(silence_start: ([0-9.]+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), started);
         it != std::sregex_iterator(); ++it) {
        found.starts += " " + (*it)[1].str();
    }
    return found;
}

// Whether the mixer meters the source's sound now.
bool heard(TandraCore* core, const Uuid& source) {
    const json::Value levels = answer_of(core_audio_levels(core));
    if (!levels.is_array()) {
        return false;
    }
    for (const json::Value& entry : *levels.if_array()) {
        const json::Value* peak = entry.find("peak_db");
        if (text_of(entry, "source") == uuid_text(source) && peak != nullptr && peak->is_array() &&
            (*peak->if_array())[0].is_number()) {
            return true;
        }
    }
    return false;
}

// The child: a recording of the clip, begun once the clip is heard (as a user presses Record in
// a show that plays), through the held tick and a second past its end; prints the stop answer
// and the file's silences.
TEST(LateSoundRoad, DISABLED_ARecordingThroughAHeldTick) {
    ffi_testing::ScratchFolder logs;
    ErrorLog log(logs.path() / "stderr.txt");
    OnAir air({}, 60);
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    const std::filesystem::path file = air.folder.path() / "take.mp4";
    const std::string request = R"({"path":")" + file.string() + R"(","encoder":"x264"})";
    ASSERT_TRUE(wait_for([&] { return heard(air.core.get(), air.clip_id); }));
    const json::Value started =
        answer_of(core_record_start(air.core.get(), air.renderer, request.c_str()));
    ASSERT_NE(started.find("ok"), nullptr) << json::to_compact_text(started);
    ASSERT_EQ(log.text().find("holds its tick for"), std::string::npos)
        << "the tick was held before the recording began";
    ASSERT_TRUE(wait_for([&] { return log.text().find(held_ended) != std::string::npos; }))
        << log.text();
    // The sound after the hold reaches the file.
    std::this_thread::sleep_for(1s);
    const json::Value stopped = answer_of(core_record_stop(air.core.get()));
    const Silences silent = silences_of(file);
    const std::string said = log.text();
    std::fprintf(stdout, "stopped=%s\nsilent=%.3f runs=%d at%s\n",
                 json::to_compact_text(stopped).c_str(), silent.seconds, silent.runs,
                 silent.starts.c_str());
    std::fflush(stdout);
    EXPECT_NE(said.find("holds its tick for"), std::string::npos) << said;
}

struct ChildFigures {
    uint64_t filled_ms = 0;
    double silent_s = 0;
    int runs = -1;
    std::string told;  // the child's line of silences
};

// Runs the child with the tick held `hold_ms`.
ChildFigures record_through_a_hold(int hold_ms) {
    const ffi_testing::ChildRun run = ffi_testing::run_test_alone(
        "LateSoundRoad.DISABLED_ARecordingThroughAHeldTick",
        "TANDRA_TEST_HOOKS=1 TANDRA_TEST_HOLD_TICK_MS=" + std::to_string(hold_ms));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    ChildFigures figures;
    std::smatch found;
    static const std::regex stopped(R"(stopped=(.*))");
    if (std::regex_search(run.output, found, stopped)) {
        const json::Value answer = json::parse_json_value(found[1].str()).value_or(json::Value());
        EXPECT_NE(answer.find("audio_filled"), nullptr) << found[1].str();
        figures.filled_ms = 10 * number_of(answer, "audio_filled");
    } else {
        ADD_FAILURE() << run.output;
    }
    static const std::regex silent(R"(silent=([0-9.]+) runs=([0-9]+)[^\n]*)");
    if (std::regex_search(run.output, found, silent)) {
        figures.silent_s = std::stod(found[1].str());
        figures.runs = std::stoi(found[2].str());
        figures.told = found[0].str();
    }
    return figures;
}

TEST(LateSoundRoad, AHoldShorterThanTheLeadLeavesTheSoundWhole) {
    const ChildFigures figures = record_through_a_hold(250);
    EXPECT_EQ(figures.runs, 0) << figures.told;
    EXPECT_EQ(figures.filled_ms, 0u);
}

TEST(LateSoundRoad, TheSilenceOfAHoldPastTheLeadIsCountedAsTheFileHasIt) {
    const ChildFigures figures = record_through_a_hold(1500);
    // The hold less the half second that waited ahead, and less what had come due before it; the
    // held tick's own frame and the rounding up to whole periods may add a little.
    EXPECT_GE(figures.filled_ms, 600u);
    EXPECT_LE(figures.filled_ms, 1050u);
    EXPECT_EQ(figures.runs, 1) << figures.told;
    EXPECT_NEAR(figures.silent_s * 1000, static_cast<double>(figures.filled_ms), 150)
        << "the stop counts the silence the file has: " << figures.told;
}

}  // namespace
}  // namespace tandra::live_road
