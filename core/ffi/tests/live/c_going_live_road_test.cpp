// Going live through the C interface: the renderer draws a moving clip on this machine's adapter,
// the core's audio engine mixes its sound, and one shared encode streams to an nginx RTMP server
// and an SRT listener at once; both receive the program (the status names the audio track each
// sends) and a stop ends both. A destination whose server refuses the stream key reports its own
// failure while the other stays live. Also the going-live entries' refusals, the notes of the keys
// that went live or were refused, a push that reconnects when asked, and a signed-in YouTube
// destination whose open chat is told it is live and follows the broadcast set up for it (Google
// and YouTube played by the HTTPS stand-in the test hooks point the core at).

#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "chat/control/youtube_live.h"
#include "chat/workers/tests/api_stand_in.h"
#include "chat/youtube/youtube_chat.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/chat/chat_control_slot.h"
#include "ffi/chat/chat_entries.h"
#include "ffi/core_handle.h"
#include "ffi/tests/live/live_road.h"
#include "live/core_outputs.h"
#include "live/running_destinations.h"
#include "secrets/credential_slots.h"
#include "output/stream/connection/tests/scripted_rtmp_server.h"
#include "output/stream/connection/tests/test_peers.h"

namespace tandra::live_road {
namespace {

namespace peers = output::stream::test;

// The keys noted as used or refused go to a store in memory, never the desktop's.
const bool memory_store = (setenv("TANDRA_ACCOUNT_STORE", "memory", 1), true);

std::string rtmp_destination(const std::string& id, const std::string& name, uint16_t port,
                             const std::string& key) {
    return R"({"kind":"custom","dest":{"id":")" + id + R"("},"name":")" + name +
           R"(","url":"rtmp://127.0.0.1:)" + std::to_string(port) + R"(/live","encoder":"x264","key":")" + key +
           R"("})";
}

std::string srt_destination(uint16_t port) {
    return R"({"kind":"custom","dest":{"id":"srt-1"},"name":"SRT listener","url":"srt://127.0.0.1:)" +
           std::to_string(port) + R"(?mode=caller","encoder":"x264"})";
}

uintmax_t size_of(const std::filesystem::path& file) {
    std::error_code ignored;
    const uintmax_t size = std::filesystem::file_size(file, ignored);
    return ignored ? 0 : size;
}

// The destinations of the live status, by id: their state words.
std::map<std::string, std::string> states_of(const json::Value& status) {
    std::map<std::string, std::string> states;
    if (const json::Value* canvases = status.find("canvases")) {
        for (const json::Value& one : *canvases->if_array()) {
            states[text_of(one, "destination_id")] = text_of(one, "state");
        }
    }
    return states;
}

TEST(GoingLiveRoad, OneEncodeGoesToAnRtmpServerAndAnSrtListenerAtOnce) {
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    peers::SrtListener srt;
    ASSERT_NO_FATAL_FAILURE(srt.start());
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);

    const std::string request = "[" + rtmp_destination("rtmp-1", "Nginx", nginx.port, "program") +
                                "," + srt_destination(srt.port) + "]";
    const json::Value answer = answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    EXPECT_EQ(answer.find("error"), nullptr) << json::to_compact_text(answer);
    const json::Value* results = answer.find("results");
    ASSERT_NE(results, nullptr) << json::to_compact_text(answer);
    ASSERT_EQ(results->if_array()->size(), 2u);
    for (const json::Value& result : *results->if_array()) {
        EXPECT_NE(result.find("ok"), nullptr) << json::to_compact_text(answer);
        EXPECT_EQ(number_of(result, "width"), canvas_width);
        EXPECT_EQ(text_of(result, "canvas"), "main");
        ASSERT_NE(result.find("audio_sent"), nullptr) << json::to_compact_text(answer);
        EXPECT_EQ(json::to_compact_text(*result.find("audio_sent")), R"(["Track 1"])");
    }
    EXPECT_EQ(text_of((*results->if_array())[0], "protocol"), "rtmp");
    EXPECT_EQ(text_of((*results->if_array())[1], "protocol"), "srt");
    // Same canvas, same encode settings: one encode, fed as one group by the clock.
    EXPECT_EQ(air.renderer->state->more.strict()->size(), 1u);

    // Both servers receive the program.
    EXPECT_TRUE(wait_for([&] {
        return size_of(nginx.recording("program")) > 50000 && size_of(srt.received()) > 50000;
    })) << nginx.error_log();
    const json::Value status = answer_of(core_live_status(air.core.get()));
    EXPECT_EQ(states_of(status),
              (std::map<std::string, std::string>{{"rtmp-1", "live"}, {"srt-1", "live"}}))
        << json::to_compact_text(status);
    const std::string shown = json::to_compact_text(status);
    EXPECT_EQ(shown.find("program\""), std::string::npos) << "the status never shows the key";
    // Each stream sends the program mix as its one audio track, and says so.
    const std::string program_track = R"([{"display_name":"","name":"Track 1"}])";
    ASSERT_NE(status.find("audio_tracks"), nullptr) << shown;
    EXPECT_EQ(json::to_compact_text(*status.find("audio_tracks")), program_track);
    for (const json::Value& one : *status.find("canvases")->if_array()) {
        ASSERT_NE(one.find("audio_tracks"), nullptr) << shown;
        EXPECT_EQ(json::to_compact_text(*one.find("audio_tracks")), program_track) << shown;
    }
    // The automation triggers' reading: both destinations still run.
    EXPECT_EQ(live::running_destinations(*air.core->outputs->live),
              (std::vector<live::RunningDestination>{{"rtmp-1", true}, {"srt-1", true}}));

    const json::Value stopped = answer_of(core_live_stop(air.core.get()));
    const json::Value* canvases = stopped.find("canvases");
    ASSERT_NE(canvases, nullptr) << json::to_compact_text(stopped);
    ASSERT_EQ(canvases->if_array()->size(), 2u);
    for (const json::Value& one : *canvases->if_array()) {
        EXPECT_EQ(text_of(one, "state"), "stopped") << json::to_compact_text(stopped);
    }
    EXPECT_TRUE(air.renderer->state->more.strict()->empty()) << "the shared encode ended";
    EXPECT_EQ(ffi_testing::take(core_live_status(air.core.get())), "null");
    EXPECT_EQ(text_of(answer_of(core_live_stop(air.core.get())), "error"), "not live");

    // What each server kept reads as the program: pictures and sound.
    const uintmax_t kept = size_of(srt.received());
    EXPECT_TRUE(wait_for([&] { return size_of(srt.received()) == kept; }));
    for (const std::filesystem::path& file : {nginx.recording("program"), srt.received()}) {
        const peers::ProbeCounts counts = peers::probe_file(file);
        EXPECT_GT(counts.video_frames, 0) << file;
        EXPECT_GT(counts.video_key_frames, 0) << file;
        EXPECT_GT(counts.audio_frames, 0) << file;
        EXPECT_EQ(counts.video_codec, "h264") << file;
        EXPECT_EQ(counts.audio_codec, "aac") << file;
    }
}

// A destination's states reach the core's automation engine from a worker of the core's own: a
// rule on the destination going live runs, and its worker ends with the stream.
TEST(GoingLiveRoad, ADestinationGoingLiveRunsItsRule) {
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    const std::string rule = "0192f3a0-7a5e-7000-8000-00000000b001";
    const std::string rule_json = ffi_testing::ui_transaction(
        "rule", R"({"cmd":"create_rule","rule":{"id":")" + rule +
                    R"(","name":"Live","enabled":true,"trigger":{"kind":"output_state",)"
                    R"("destination":"Nginx","event":"live"},"steps":[{"kind":"wait","ms":1}]}})");
    const std::string committed =
        ffi_testing::take(core_apply_transaction(air.core.get(), rule_json.c_str()));
    ASSERT_NE(committed.find(R"("result":"committed")"), std::string::npos) << committed;

    const std::string request = "[" + rtmp_destination("rtmp-1", "Nginx", nginx.port, "program") + "]";
    const json::Value answer = answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    EXPECT_EQ(answer.find("error"), nullptr) << json::to_compact_text(answer);
    std::string runs;
    EXPECT_TRUE(wait_for([&] {
        runs = ffi_testing::take(core_automation_runs(air.core.get()));
        return runs.find(R"("because":"Destination Live")") != std::string::npos;
    })) << runs;
    EXPECT_NE(runs.find(rule), std::string::npos) << runs;

    (void)answer_of(core_live_stop(air.core.get()));
    EXPECT_TRUE(wait_for([&] { return air.core->workers->running() == 0; }));
}

TEST(GoingLiveRoad, ADestinationThatRefusesFailsAloneAndTheOtherStaysLive) {
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    peers::ScriptedRtmpServer refusing;
    ASSERT_NO_FATAL_FAILURE(refusing.start("badname"));
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);

    const std::string request = "[" +
                                rtmp_destination("wrong-key", "Wrong key", refusing.port, "nope") +
                                "," + rtmp_destination("rtmp-1", "Nginx", nginx.port, "kept") + "]";
    const json::Value answer = answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    EXPECT_EQ(answer.find("error"), nullptr) << "one destination started";
    const json::Value* results = answer.find("results");
    ASSERT_NE(results, nullptr) << json::to_compact_text(answer);
    ASSERT_EQ(results->if_array()->size(), 2u);
    const json::Value& refused = (*results->if_array())[0];
    EXPECT_EQ(refused.find("ok"), nullptr) << json::to_compact_text(answer);
    EXPECT_EQ(text_of(refused, "error").rfind("Wrong key: ", 0), 0u) << json::to_compact_text(answer);
    EXPECT_NE((*results->if_array())[1].find("ok"), nullptr) << json::to_compact_text(answer);

    EXPECT_TRUE(wait_for([&] { return size_of(nginx.recording("kept")) > 50000; }))
        << nginx.error_log();
    // The refused key is noted as refused, the one that went live as used, each by its fingerprint.
    EXPECT_EQ(core_credential_slot_exists("wrong-key", "stream-key-refused"), 1);
    EXPECT_EQ(core_credential_slot_exists("wrong-key", "stream-key-last"), 0);
    EXPECT_EQ(core_credential_slot_exists("rtmp-1", "stream-key-last"), 1);
    EXPECT_EQ(core_credential_slot_exists("rtmp-1", "stream-key-refused"), 0);
    const json::Value status = answer_of(core_live_status(air.core.get()));
    EXPECT_EQ(states_of(status), (std::map<std::string, std::string>{{"rtmp-1", "live"}}))
        << json::to_compact_text(status);
    EXPECT_EQ(text_of(answer_of(core_live_stop_destination(air.core.get(), "wrong-key")), "error"),
              "not live");
    const json::Value last = answer_of(core_live_stop_destination(air.core.get(), "rtmp-1"));
    EXPECT_EQ(text_of(last, "state"), "stopped") << json::to_compact_text(last);
    EXPECT_EQ(text_of(last, "destination"), "Nginx");
    EXPECT_EQ(ffi_testing::take(core_live_status(air.core.get())), "null");
    EXPECT_TRUE(air.renderer->state->more.strict()->empty());
}

// A custom server needs no key, as its form says: without one, its push goes to the address as
// typed. The live status shows each ingest as the labels do, its scheme and server: never the
// application and stream name, an SRT stream id or passphrase.
TEST(GoingLiveRoad, AKeylessCustomServerGoesLiveAndTheStatusShowsOnlyEachServer) {
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    const std::string passphrase = "tandra-road-passphrase";
    peers::SrtListener srt;
    ASSERT_NO_FATAL_FAILURE(srt.start(0, passphrase));
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);

    const std::string rtmp_server = "rtmp://127.0.0.1:" + std::to_string(nginx.port);
    const std::string srt_server = "srt://127.0.0.1:" + std::to_string(srt.port);
    const std::string request =
        R"([{"kind":"platform","platform":"custom","dest":"keyless-local","name":"Local nginx","server":")" +
        rtmp_server + R"(/live/keyless","encoder":"x264"},)" +
        R"({"kind":"custom","dest":{"id":"srt-sealed"},"name":"Sealed SRT","url":")" + srt_server +
        "?mode=caller&passphrase=" + passphrase + R"(&streamid=publish:secret-stream-id","encoder":"x264"}])";
    const json::Value answer = answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    ASSERT_EQ(answer.find("error"), nullptr) << json::to_compact_text(answer);
    for (const json::Value& result : *answer.find("results")->if_array()) {
        EXPECT_NE(result.find("ok"), nullptr) << json::to_compact_text(answer);
    }
    EXPECT_TRUE(wait_for([&] {
        return size_of(nginx.recording("keyless")) > 50000 && size_of(srt.received()) > 50000;
    })) << nginx.error_log();

    const json::Value status = answer_of(core_live_status(air.core.get()));
    std::map<std::string, std::string> ingests;
    for (const json::Value& one : *status.find("canvases")->if_array()) {
        ingests[text_of(one, "destination_id")] = text_of(one, "ingest");
    }
    EXPECT_EQ(ingests, (std::map<std::string, std::string>{{"keyless-local", rtmp_server},
                                                           {"srt-sealed", srt_server}}))
        << json::to_compact_text(status);
    const std::string shown = json::to_compact_text(status);
    for (const std::string& hidden : {passphrase, std::string("secret-stream-id"), std::string("/live")}) {
        EXPECT_EQ(shown.find(hidden), std::string::npos) << hidden << " in " << shown;
    }

    const json::Value stopped = answer_of(core_live_stop(air.core.get()));
    ASSERT_NE(stopped.find("canvases"), nullptr) << json::to_compact_text(stopped);
    nginx.process.stop(SIGQUIT);
    const peers::ProbeCounts counts = peers::probe_file(nginx.recording("keyless"));
    EXPECT_GT(counts.video_frames, 0);
    EXPECT_GT(counts.video_key_frames, 0);
    EXPECT_EQ(counts.video_codec, "h264");
    EXPECT_GT(peers::probe_file(srt.received()).video_frames, 0);
}

// The first destination's figure in the live status.
uint64_t status_figure(TandraCore* core, std::string_view member) {
    const json::Value status = answer_of(core_live_status(core));
    return status.is_object() ? number_of(status, member) : 0;
}

TEST(GoingLiveRoad, APushReconnectsWhenAsked) {
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    const std::string request = "[" + rtmp_destination("rtmp-1", "Nginx", nginx.port, "again") + "]";
    const json::Value answer =
        answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    ASSERT_EQ(answer.find("error"), nullptr) << json::to_compact_text(answer);
    ASSERT_TRUE(wait_for([&] { return size_of(nginx.recording("again")) > 20000; }))
        << nginx.error_log();
    EXPECT_EQ(status_figure(air.core.get(), "reconnects"), 0u);

    EXPECT_EQ(ffi_testing::take(core_live_reconnect(air.core.get(), "rtmp-1")),
              R"({"destination":"Nginx","destination_id":"rtmp-1","reconnecting":true})");
    // The push drops its connection, connects again and goes on sending.
    EXPECT_TRUE(wait_for([&] {
        const json::Value status = answer_of(core_live_status(air.core.get()));
        return number_of(status, "reconnects") == 1 && text_of(status, "state") == "live";
    })) << ffi_testing::take(core_live_status(air.core.get()));
    EXPECT_EQ(ffi_testing::take(core_live_reconnect_all(air.core.get())), R"({"reconnecting":1})");
    EXPECT_TRUE(wait_for([&] {
        const json::Value status = answer_of(core_live_status(air.core.get()));
        return number_of(status, "reconnects") == 2 && text_of(status, "state") == "live";
    })) << ffi_testing::take(core_live_status(air.core.get()));
    // The server hears the stream again.
    const uintmax_t after = size_of(nginx.recording("again"));
    EXPECT_TRUE(wait_for([&] { return size_of(nginx.recording("again")) > after + 20000; }))
        << nginx.error_log();
    EXPECT_EQ(text_of(answer_of(core_live_reconnect(air.core.get(), "elsewhere")), "error"),
              "\"elsewhere\" isn't live");

    const json::Value stopped = answer_of(core_live_stop(air.core.get()));
    ASSERT_NE(stopped.find("canvases"), nullptr) << json::to_compact_text(stopped);
    EXPECT_EQ(text_of((*stopped.find("canvases")->if_array())[0], "state"), "stopped");
    EXPECT_EQ(text_of(answer_of(core_live_reconnect(air.core.get(), "rtmp-1")), "error"),
              "\"rtmp-1\" isn't live");
}

TEST(GoingLiveRoad, TheEntriesRefuseWhatTheyCannotStart) {
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    const auto start_error = [&](const char* text) {
        return text_of(answer_of(core_live_start(air.core.get(), air.renderer, text)), "error");
    };
    EXPECT_EQ(start_error("{}"), "destinations aren't a JSON array");
    EXPECT_EQ(start_error("not json"), "destinations aren't a JSON array");
    EXPECT_EQ(text_of(answer_of(core_live_start(air.core.get(), nullptr, "[]")), "error"),
              "bad arguments");
    EXPECT_EQ(text_of(answer_of(core_live_start_one(air.core.get(), air.renderer, "nope")), "error"),
              "destination isn't JSON");
    EXPECT_EQ(
        text_of(answer_of(core_live_start_more(air.core.get(), air.renderer, R"([{"kind":"custom"}])")),
                "error"),
        "not live");
    EXPECT_EQ(start_error(R"([{"kind":"orbisk"}])"), "Sign in to Orbisk first.");
    EXPECT_EQ(start_error(R"([{"kind":"whip","url":"rtmp://x"}])"),
              "Enter the server's WHIP address (http:// or https://).");
    EXPECT_EQ(start_error(R"([{"kind":"custom"}])"), "unknown destination");
    // Only stream servers: a file, a web address or tcp:// is refused before anything opens.
    for (const char* address : {"file:///tmp/tandra-never-written.flv", "FILE:///tmp/x.flv",
                                "https://live.example/app", "tcp://127.0.0.1:1935/live"}) {
        const std::string request =
            std::string(R"([{"kind":"custom","key":"k","url":")") + address + R"("}])";
        EXPECT_EQ(start_error(request.c_str()), "use an RTMP, RTMPS or SRT stream address")
            << address;
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/tandra-never-written.flv"));
    const json::Value no_key = answer_of(core_live_start(
        air.core.get(), air.renderer,
        R"([{"kind":"platform","dest":"no-key-here","name":"Somewhere","server":"rtmp://127.0.0.1:1/app"}])"));
    const json::Value& result = (*no_key.find("results")->if_array())[0];
    EXPECT_EQ(json::to_compact_text(result),
              R"({"dest":"no-key-here","error":"No stream key is stored for Somewhere.","name":"Somewhere","needs_key":true})");
    EXPECT_EQ(text_of(no_key, "error"), "No stream key is stored for Somewhere.");

    EXPECT_EQ(text_of(answer_of(core_live_stop(air.core.get())), "error"), "not live");
    EXPECT_EQ(text_of(answer_of(core_live_stop_now(nullptr)), "error"), "bad arguments");
    EXPECT_EQ(ffi_testing::take(core_live_status(air.core.get())), "null");
    EXPECT_EQ(ffi_testing::take(core_live_status(nullptr)), "null");
    EXPECT_EQ(ffi_testing::take(core_live_reconnect_all(air.core.get())), R"({"reconnecting":0})");
    EXPECT_EQ(text_of(answer_of(core_live_reconnect(air.core.get(), "abc")), "error"),
              "\"abc\" isn't live");
    EXPECT_EQ(core_live_end_notices_wait(0), 0u);
    EXPECT_EQ(core_live_end_notices_pending(), 0u);
}


std::string youtube_destination(const std::string& id, uint16_t port, const std::string& more) {
    return R"({"kind":"platform","platform":"youtube","dest":")" + id + R"(","name":")" + id +
           R"(","server":"rtmp://127.0.0.1:)" + std::to_string(port) + R"(/live","encoder":"x264")" +
           more + "}";
}

// The YouTube work as a log of what going live and stopping asked of it: "yt-signed" is signed
// in with a broadcast of its own, "yt-quota" is signed in but YouTube refuses its broadcast.
live::YouTubeSteps youtube_log(std::vector<std::string>& calls) {
    live::YouTubeSteps steps;
    steps.give_own_stream = [&calls](const std::string& id, const std::vector<std::string>&) {
        calls.push_back("own stream " + id);
        return std::expected<bool, std::string>(false);
    };
    steps.check_key_shared = [&calls](const std::string& id, const std::string& key,
                                      const std::vector<std::string>&) {
        calls.push_back("key shared " + id + " " + key);
        return std::optional<std::string>();
    };
    steps.set_up_broadcast = [&calls](const std::string& id, const json::Value&)
        -> std::optional<std::expected<json::Value, std::string>> {
        calls.push_back("set up " + id);
        if (id == "yt-quota") {
            return std::unexpected(std::string("YouTube: out of quota"));
        }
        return *json::parse_json_value(R"({"broadcast_id":"b-)" + id + R"("})");
    };
    steps.register_own_key_watch = [&calls](const std::string& id, const std::string& key, bool) {
        calls.push_back("register " + id + " " + key);
    };
    steps.start_own_key_watch = [&calls](const std::string& id) {
        calls.push_back("watch " + id);
        return true;
    };
    steps.start_broadcast_later = [&calls](const std::string& id, bool follow) {
        calls.push_back("start " + id + (follow ? " following chat" : ""));
    };
    steps.set_live_destination = [&calls](const std::optional<std::string>& id) {
        calls.push_back("live " + id.value_or("none"));
    };
    steps.release_destinations = [&calls](const std::vector<std::string>& keep) {
        calls.push_back("release " + std::to_string(keep.size()));
    };
    steps.end_destination = [&calls](const std::string& id) { calls.push_back("end " + id); };
    return steps;
}

TEST(GoingLiveRoad, YouTubeBroadcastsAreSetUpBeforeTheirStreamsAndEndedAfter) {
    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    std::vector<std::string> calls;
    air.core->outputs->live->youtube = youtube_log(calls);
    // The pasted key of "yt-own" is the one kept in its slot.
    ASSERT_EQ(credential_slots().write("yt-own", "youtube-own-key", "pasted"), std::nullopt);

    const std::string request =
        "[" + youtube_destination("yt-signed", nginx.port, R"(,"key":"signed")") + "," +
        youtube_destination("yt-own", nginx.port, R"(,"youtube_mode":"own_key")") + "," +
        youtube_destination("yt-quota", nginx.port, R"(,"key":"quota")") + "," +
        rtmp_destination("rtmp-1", "Nginx", nginx.port, "program") + "]";
    const json::Value answer = answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    const json::Value* results = answer.find("results");
    ASSERT_NE(results, nullptr) << json::to_compact_text(answer);
    ASSERT_EQ(results->if_array()->size(), 4u);
    const json::Array& each = *results->if_array();
    EXPECT_EQ(json::to_compact_text(*each[0].find("youtube")), R"({"broadcast_id":"b-yt-signed"})")
        << json::to_compact_text(answer);
    EXPECT_NE(each[1].find("ok"), nullptr) << json::to_compact_text(answer);
    EXPECT_EQ(each[1].find("youtube"), nullptr);
    EXPECT_EQ(text_of(each[2], "error"), "YouTube: out of quota");
    EXPECT_NE(each[3].find("ok"), nullptr) << json::to_compact_text(answer);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "own stream yt-signed", "set up yt-signed", "key shared yt-own pasted",
                         "register yt-own pasted", "own stream yt-quota", "set up yt-quota",
                         "end yt-quota", "live yt-signed", "start yt-signed following chat",
                         "watch yt-own"}));

    // Stopping one keeps what the other still has; stopping all releases everything.
    calls.clear();
    (void)answer_of(core_live_stop_destination(air.core.get(), "yt-signed"));
    EXPECT_EQ(calls, (std::vector<std::string>{"release 1", "live yt-own"}));
    calls.clear();
    (void)answer_of(core_live_stop_destination(air.core.get(), "rtmp-1"));
    EXPECT_TRUE(calls.empty()) << "a stop of another destination leaves YouTube alone";
    (void)answer_of(core_live_stop(air.core.get()));
    EXPECT_EQ(calls, (std::vector<std::string>{"release 0", "live none"}));
    air.core->outputs->live->youtube = {};
    (void)credential_slots().write("yt-own", "youtube-own-key", "");
}

// The open YouTube chat of the destination in the process's chat control (none: not open).
std::shared_ptr<chat::YouTubeChatHandle> open_youtube_chat(const std::string& destination) {
    for (const auto& [id, connection] : current_chat_control()->connections(ChatPlatform::youtube)) {
        if (id == destination) {
            return connection->youtube_chat();
        }
    }
    return nullptr;
}

// The core's YouTube clients reach the stand-in while the hooks are on; they go off at the end.
class YouTubeHooks {
  public:
    explicit YouTubeHooks(const chat::testing::ApiStandIn& api) {
        ::setenv("TANDRA_TEST_HOOKS", "1", 1);
        ::setenv("TANDRA_TEST_RESOLVE", api.road().resolve.front().c_str(), 1);
        ::setenv("TANDRA_TEST_CA_FILE", api.cert().c_str(), 1);
        ::setenv("TANDRA_TEST_YOUTUBE_API", api.origin().c_str(), 1);
        ::setenv("TANDRA_TEST_YOUTUBE_CLIENT_ID", "test-client", 1);
    }
    ~YouTubeHooks() {
        for (const char* name : {"TANDRA_TEST_HOOKS", "TANDRA_TEST_RESOLVE", "TANDRA_TEST_CA_FILE",
                                 "TANDRA_TEST_YOUTUBE_API", "TANDRA_TEST_YOUTUBE_CLIENT_ID"}) {
            ::unsetenv(name);
        }
    }
    YouTubeHooks(const YouTubeHooks&) = delete;
    YouTubeHooks& operator=(const YouTubeHooks&) = delete;
};

TEST(GoingLiveRoad, ALiveYouTubeDestinationsOpenChatIsLiveAndFollowsItsBroadcast) {
    chat::testing::ApiStandIn api;
    ASSERT_NE(api.port(), 0);
    const YouTubeHooks hooks(api);
    // The stream "s1" is live on broadcast "b1" already; the chat finds no broadcast by itself,
    // so only the pin brings it to "chat-b1".
    const std::string b1 =
        R"({"id":"b1","snippet":{"title":"Tonight","liveChatId":"chat-b1","channelId":"UCme"},)"
        R"("contentDetails":{"boundStreamId":"s1"},"status":{"lifeCycleStatus":"live","privacyStatus":"public"}})";
    const std::string b1_chat = "GET /youtube/v3/liveChat/messages/stream?liveChatId=chat-b1&part=id,"
                                "snippet,authorDetails&profileImageSize=88";
    api.set_routes(json::to_compact_text(json::Value(json::Object{
        {"GET /youtube/v3/liveBroadcasts?part=id,snippet,contentDetails,status&broadcastStatus=active&"
         "broadcastType=all&maxResults=50",
         json::Value(json::Array{json::Value(200), json::Value(R"({"items":[)" + b1 + "]}")})},
        {"GET /youtube/v3/liveBroadcasts?part=id,status&id=b1",
         json::Value(json::Array{json::Value(200), json::Value(R"({"items":[)" + b1 + "]}")})},
        {"GET /youtube/v3/liveBroadcasts?part=id,snippet&id=b1",
         json::Value(json::Array{json::Value(200), json::Value(R"({"items":[)" + b1 + "]}")})},
        {"GET /youtube/v3/liveBroadcasts?part=id,snippet&broadcastStatus=active&broadcastType=all&"
         "maxResults=5",
         json::Value(json::Array{json::Value(200), json::Value(R"({"items":[]})")})},
        {b1_chat, json::Value(json::Array{json::Value(200), json::Value(R"([{"items":[]}])")})}})));
    const auto requested = [&](const std::string& line) {
        for (const chat::testing::SeenRequest& seen : api.requests()) {
            if (seen.method + " " + seen.path == line) {
                return true;
            }
        }
        return false;
    };

    peers::NginxRtmp nginx;
    ASSERT_NO_FATAL_FAILURE(nginx.start());
    OnAir air;
    ASSERT_NE(air.core, nullptr);
    ASSERT_NE(air.renderer, nullptr);
    for (const auto& [slot, value] : {std::pair{"youtube-access", "yt-token"},
                                      {"youtube-refresh", "yt-refresh"}, {"youtube-stream", "s1"}}) {
        ASSERT_EQ(credential_slots().write("yt-live", slot, value), std::nullopt) << slot;
    }
    ASSERT_EQ(ffi_testing::take(core_youtube_connect("yt-live", "{}")), "(null)");
    const std::shared_ptr<chat::YouTubeChatHandle> chat = open_youtube_chat("yt-live");
    ASSERT_NE(chat, nullptr);
    ASSERT_FALSE(chat->live->load());

    const std::string request =
        "[" + youtube_destination("yt-live", nginx.port, R"(,"key":"yt-key")") + "]";
    const json::Value answer = answer_of(core_live_start(air.core.get(), air.renderer, request.c_str()));
    const json::Value* results = answer.find("results");
    ASSERT_NE(results, nullptr) << json::to_compact_text(answer);
    const json::Value* youtube = results->if_array()->at(0).find("youtube");
    ASSERT_NE(youtube, nullptr) << json::to_compact_text(answer);
    EXPECT_EQ(text_of(*youtube, "broadcast_id"), "b1");

    // The chat is told it is live and, once the broadcast is live, follows its chat.
    EXPECT_TRUE(wait_for([&] { return chat->live->load(); }));
    EXPECT_TRUE(wait_for([&] { return chat::youtube_pin_of(*current_chat_control(), "yt-live") == "b1"; }));
    EXPECT_TRUE(wait_for([&] { return requested(b1_chat); })) << [&] {
        std::string lines;
        for (const chat::testing::SeenRequest& seen : api.requests()) {
            lines += seen.method + " " + seen.path + "\n";
        }
        return lines;
    }();

    // A stop ends that: the chat is no longer live and follows no fixed broadcast.
    (void)answer_of(core_live_stop(air.core.get()));
    EXPECT_FALSE(chat->live->load());
    EXPECT_EQ(chat::youtube_pin_of(*current_chat_control(), "yt-live"), std::nullopt);
    EXPECT_FALSE(chat->client->pinned_broadcast().has_value());
    core_youtube_disconnect("yt-live");
    for (const char* slot : {"youtube-access", "youtube-refresh", "youtube-stream"}) {
        (void)credential_slots().write("yt-live", slot, "");
    }
}

}  // namespace
}  // namespace tandra::live_road
