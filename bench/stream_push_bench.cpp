// The RTMP push straight to nginx with its RTMP module on this machine, at 6, 12 and 50 Mbit/s of
// video (with 128 kbit/s of sound): a program of ready-made packets handed to the push in real
// time, so that no encoder stands in the way, for ten seconds. Reported against the run's length:
// the pictures and the seconds of sound nginx recorded, and what the push counted as dropped. A
// push that carries what the network gives has every picture and all the sound at each rate.
//
// And through a slow link (the tests' throttled relay) at 40 % of 960 kbit/s of video and at one
// and a half times the sound's rate, for fifteen seconds: how far behind live nginx's copy was at
// worst, read from its recording once a second (its last picture, its last sound), how long after
// the stop its copy ended, and the pictures the push counted as dropped against those nginx lacks.

#include <signal.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "joined_push.h"
#include "paced_program.h"
#include "recording_times.h"
#include "test_peers.h"
#include "testing/throttled_relay.h"

namespace {

using namespace std::chrono_literals;
using namespace tandra::output;
using namespace tandra::output::stream;
using Clock = std::chrono::steady_clock;

constexpr auto run_length = 10s;

void BM_PushToNginx(benchmark::State& state) {
    const auto video_bits = static_cast<uint64_t>(state.range(0)) * 1'000'000;
    for (auto _ : state) {
        test::NginxRtmp nginx;
        nginx.start();
        if (nginx.port == 0 || !nginx.process.running()) {
            state.SkipWithError("nginx with its RTMP module didn't start");
            return;
        }
        test::PacedProgram program(test::test_program(true), video_bits);
        PacketChannel channel = make_packet_channel(0, 1200);
        StreamPushJob job =
            test::paced_push_job(program, std::move(channel.receiver),
                                 fmt::format("rtmp://127.0.0.1:{}/live/bench", nginx.port));
        const auto status = job.status;
        const auto connected = job.connected;
        test::JoinedPush push(std::move(job));
        if (!test::start_once_connected(program, *connected, std::move(channel.sender))) {
            state.SkipWithError("the push never connected");
            return;
        }
        const auto started = Clock::now();
        std::this_thread::sleep_for(run_length);
        program.finish();
        push.join();
        const double length = std::chrono::duration<double>(Clock::now() - started).count();
        state.SetIterationTime(length);
        const SinkStatus after = *lock_sink_status(*status);
        nginx.process.stop(SIGQUIT);
        const test::RecordingTimes at_server = test::recording_times(nginx.recording("bench"));
        state.counters["run_s"] = length;
        state.counters["on_air_s"] = program.seconds_sent();
        state.counters["frames_sent"] = static_cast<double>(program.frames_sent());
        state.counters["frames_at_server"] = static_cast<double>(at_server.frames);
        state.counters["sound_s_at_server"] = at_server.sound_seconds;
        state.counters["frames_dropped"] = static_cast<double>(after.frames_dropped.value_or(0));
        state.counters["sound_dropped"] = static_cast<double>(after.sound_dropped.value_or(0));
        state.counters["sent_Mbps"] = static_cast<double>(after.bytes) * 8 / length / 1e6;
    }
}
BENCHMARK(BM_PushToNginx)
    ->Arg(6)
    ->Arg(12)
    ->Arg(50)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

constexpr auto slow_run_length = 15s;
constexpr uint64_t slow_video_bits = 960'000;
constexpr uint64_t sound_bits = 128'000;

// The link's rate: 0 for 40 % of the video's, 1 for one and a half times the sound's.
void BM_PushThroughSlowLink(benchmark::State& state) {
    const uint64_t link = state.range(0) == 0 ? slow_video_bits * 4 / 10 : sound_bits * 3 / 2;
    for (auto _ : state) {
        test::NginxRtmp nginx;
        nginx.start();
        if (nginx.port == 0 || !nginx.process.running()) {
            state.SkipWithError("nginx with its RTMP module didn't start");
            return;
        }
        test::PacedProgram program(test::test_program(true), slow_video_bits);
        tandra::testing::ThrottledRelay relay(nginx.port, link);
        PacketChannel channel = make_packet_channel(0, 1200);
        StreamPushJob job =
            test::paced_push_job(program, std::move(channel.receiver),
                                 fmt::format("rtmp://127.0.0.1:{}/live/slow", relay.port()));
        const auto status = job.status;
        const auto connected = job.connected;
        test::JoinedPush push(std::move(job));
        if (!test::start_once_connected(program, *connected, std::move(channel.sender))) {
            state.SkipWithError("the push never connected");
            return;
        }
        double pictures_behind = 0;
        double sound_behind = 0;
        const auto off_air = Clock::now() + slow_run_length;
        while (Clock::now() < off_air) {
            std::this_thread::sleep_for(1s);
            const double live = program.seconds_sent();
            const test::RecordingTimes now = test::recording_times(nginx.recording("slow"));
            if (now.frames > 0) {
                pictures_behind = std::max(pictures_behind, live - now.last_picture);
            }
            if (now.sound_packets > 0) {
                sound_behind = std::max(sound_behind, live - now.last_sound);
            }
        }
        program.finish();
        const auto stopped = Clock::now();
        const auto bound = stopped + 60s;
        while ((!lock_sink_status(*status)->finished || relay.relaying()) && Clock::now() < bound) {
            std::this_thread::sleep_for(10ms);
        }
        const double ended = std::chrono::duration<double>(Clock::now() - stopped).count();
        push.join();
        state.SetIterationTime(std::chrono::duration<double>(slow_run_length).count());
        const SinkStatus after = *lock_sink_status(*status);
        nginx.process.stop(SIGQUIT);
        const test::RecordingTimes at_server = test::recording_times(nginx.recording("slow"));
        state.counters["link_kbps"] = static_cast<double>(link) / 1000;
        state.counters["pictures_behind_s"] = pictures_behind;
        state.counters["sound_behind_s"] = sound_behind;
        state.counters["ended_after_stop_s"] = ended;
        state.counters["frames_sent"] = static_cast<double>(program.frames_sent());
        state.counters["frames_at_server"] = static_cast<double>(at_server.frames);
        state.counters["frames_dropped"] = static_cast<double>(after.frames_dropped.value_or(0));
        state.counters["sound_sent"] = static_cast<double>(program.sound_sent());
        state.counters["sound_at_server"] = static_cast<double>(at_server.sound_packets);
        state.counters["sound_dropped"] = static_cast<double>(after.sound_dropped.value_or(0));
    }
}
BENCHMARK(BM_PushThroughSlowLink)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
