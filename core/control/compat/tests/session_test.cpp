// The compatibility session: the Hello, authentication with the salted challenge, the order of
// its envelope checks and their close codes, Identify and Reidentify with the subscription mask,
// single requests, the request log and its failure limiter, and frame waits on the studio host.

#include "control/compat/session.h"

#include <gtest/gtest.h>

#include <limits>

#include <future>

#include "clock/renderer/renderer_stats.h"
#include "control/compat/mapping.h"
#include "control/compat/tests/messages.h"
#include "control/controller/session/controller.h"
#include "control/testing/fake_host.h"
#include "control/testing/step_clock.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "testing/poll_until.h"

namespace tandra::control::compat {
namespace {

using namespace std::chrono_literals;

struct Fixture {
    std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
    Session session;
    std::vector<std::string> lines;
    std::mutex lines_mutex;
    ManualClock clock;

    explicit Fixture(bool authentication = true) {
        auto studio = std::make_shared<Studio>();
        studio->host = host;
        session = new_session(studio, "supersecret", "c2FsdA==");
        session.challenge = "Y2hhbGxlbmdl";
        session.expected_authentication = auth_string("supersecret", "c2FsdA==", "Y2hhbGxlbmdl");
        session.authentication_required = authentication;
        session.record->clock = &clock;
        session.record->log = [this](std::string_view line) {
            std::lock_guard lock(lines_mutex);
            lines.emplace_back(line);
        };
    }
    std::string send(std::string_view message) { return text_of(handle_message(session, parsed(message))); }
    std::string identify() {
        return send(R"({"op":1,"d":{"rpcVersion":1,"authentication":"W9C7NVmerPX51e7i9FKYqUWhC3AHNYLlEhkHOq1yktQ="}})");
    }
};

constexpr std::string_view identified = R"({"d":{"negotiatedRpcVersion":1},"op":2})";

TEST(CompatSession, TheAuthenticationStringIsTheSaltedDoubleDigest) {
    EXPECT_EQ(auth_string("supersecret", "c2FsdA==", "Y2hhbGxlbmdl"),
              "W9C7NVmerPX51e7i9FKYqUWhC3AHNYLlEhkHOq1yktQ=");
    const std::string challenge = random_base64_32();
    EXPECT_EQ(challenge.size(), 44u);
    EXPECT_NE(challenge, random_base64_32());
}

TEST(CompatSession, TheHelloCarriesTheChallengeOnlyWhenAPasswordIsAsked) {
    Fixture with;
    EXPECT_EQ(json::to_compact_text(hello(with.session)),
              R"({"d":{"authentication":{"challenge":"Y2hhbGxlbmdl","salt":"c2FsdA=="},"obsStudioVersion":"32.0.0","obsWebSocketVersion":"5.7.4","rpcVersion":1},"op":0})");
    Fixture without(false);
    EXPECT_EQ(json::to_compact_text(hello(without.session)),
              R"({"d":{"obsStudioVersion":"32.0.0","obsWebSocketVersion":"5.7.4","rpcVersion":1},"op":0})");
    // Without a password any authentication value passes.
    EXPECT_EQ(without.send(R"({"op":1,"d":{"rpcVersion":1,"authentication":7}})"), identified);
}

TEST(CompatSession, EachBrokenEnvelopeClosesWithItsCodeAndTheFirstProblemDecides) {
    const struct {
        bool identify_first;
        const char* message;
        const char* answer;
    } cases[] = {
        {false, R"({"request-type":"GetVersion"})", "close 4010 v4 is unsupported"},
        {true, R"({"request-type":"GetVersion"})", "close 4003 missing op"},
        {false, R"({"op":1.0,"d":{}})", "close 4004 op must be an integer"},
        {false, R"({"op":-1,"d":{}})", "close 4004 op must be an integer"},
        {false, R"([1,2])", "close 4003 missing op"},
        {false, R"({"op":1})", "close 4003 missing d"},
        {false, R"({"op":1,"d":[]})", "close 4004 d must be an object"},
        {false, R"({"op":0,"d":{}})", "close 4007 Identify first"},
        {false, R"({"op":6,"d":{"requestType":"GetVersion","requestId":1}})", "close 4007 Identify first"},
        {false, R"({"op":3,"d":{}})", "close 4007 Identify first"},
        {true, R"({"op":0,"d":{}})", "close 4006 unknown opcode"},
        {true, R"({"op":2,"d":{}})", "close 4006 unknown opcode"},
        {true, R"({"op":4,"d":{}})", "close 4006 unknown opcode"},
        {true, R"({"op":5,"d":{}})", "close 4006 unknown opcode"},
        {true, R"({"op":7,"d":{}})", "close 4006 unknown opcode"},
        {true, R"({"op":9,"d":{}})", "close 4006 unknown opcode"},
        {true, R"({"op":1,"d":{"rpcVersion":1}})", "close 4008 already identified"},
        // The password is looked at before the version.
        {false, R"({"op":1,"d":{"authentication":"nope"}})", "close 4009 authentication failed"},
        {false, R"({"op":1,"d":{"rpcVersion":1,"authentication":"W9C7NVmerPX51e7i9FKYqUWhC3AHNYLlEhkHOq1yktR="}})",
         "close 4009 authentication failed"},
        {false, R"({"op":1,"d":{"rpcVersion":1}})", "close 4009 authentication failed"},
        {false, R"({"op":1,"d":{"rpcVersion":1,"authentication":5}})", "close 4009 authentication failed"},
        {false, R"({"op":1,"d":{"authentication":"W9C7NVmerPX51e7i9FKYqUWhC3AHNYLlEhkHOq1yktQ="}})",
         "close 4003 missing rpcVersion"},
        {false, R"({"op":1,"d":{"rpcVersion":"1","authentication":"W9C7NVmerPX51e7i9FKYqUWhC3AHNYLlEhkHOq1yktQ="}})",
         "close 4004 rpcVersion must be an integer"},
        {false, R"({"op":1,"d":{"rpcVersion":2,"authentication":"W9C7NVmerPX51e7i9FKYqUWhC3AHNYLlEhkHOq1yktQ="}})",
         "close 4010 unsupported RPC version"},
        {false, R"({"op":1,"d":{"rpcVersion":1,"eventSubscriptions":-1,"authentication":"W9C7NVmerPX51e7i9FKYqUWhC3AHNYLlEhkHOq1yktQ="}})",
         "close 4004 eventSubscriptions must be an unsigned integer"},
        {true, R"({"op":6,"d":{"requestType":"GetVersion"}})", "close 4003 missing requestId"},
        {true, R"({"op":6,"d":{"requestId":"a"}})", "close 4003 missing requestType"},
        {true, R"({"op":6,"d":{"requestId":"a","requestType":5}})", "close 4004 requestType must be a string"},
        {true, R"({"op":6,"d":{"requestId":"a","requestType":"GetVersion","inputVariables":["x"]}})",
         "close 4004 variable maps must contain strings"},
        {true, R"({"op":6,"d":{"requestId":"a","requestType":"GetVersion","outputVariables":{"x":1}}})",
         "close 4004 variable maps must contain strings"},
    };
    for (const auto& one : cases) {
        Fixture fixture;
        if (one.identify_first) {
            ASSERT_EQ(fixture.identify(), identified);
        }
        EXPECT_EQ(fixture.send(one.message), one.answer) << one.message;
        EXPECT_EQ(fixture.session.identified, one.identify_first) << one.message;
    }
}

TEST(CompatSession, IdentifyAndReidentifySetTheSubscriptionsAndAFailedOneKeepsThem) {
    Fixture fixture;
    ASSERT_EQ(fixture.identify(), identified);
    EXPECT_EQ(fixture.session.subscriptions, all_event_categories);
    EXPECT_EQ(fixture.send(R"({"op":3,"d":{"eventSubscriptions":0}})"), identified);
    EXPECT_EQ(fixture.session.subscriptions, 0u);
    EXPECT_EQ(fixture.send(R"({"op":3,"d":{"eventSubscriptions":524288}})"), identified);
    EXPECT_EQ(fixture.send(R"({"op":3,"d":{"eventSubscriptions":-1}})"),
              "close 4004 eventSubscriptions must be an unsigned integer");
    EXPECT_EQ(fixture.session.subscriptions, 524288u);
    EXPECT_EQ(fixture.send(R"({"op":3,"d":{}})"), identified);
    EXPECT_EQ(fixture.session.subscriptions, 524288u);
    EXPECT_EQ(fixture.session.received, 5u);
}

TEST(CompatSession, RequestsAnswerWithTheirStatusAndEchoTheirIdWhateverItIs) {
    Fixture fixture;
    ASSERT_EQ(fixture.identify(), identified);
    const struct {
        const char* d;
        const char* response;
    } cases[] = {
        {R"({"requestType":"Sleep","requestId":{"n":[1]},"requestData":{"sleepMillis":1}})",
         R"({"requestId":{"n":[1]},"requestStatus":{"code":206,"comment":"Sleep requires a SerialRealtime or SerialFrame batch","result":false},"requestType":"Sleep"})"},
        {R"({"requestType":"GetSceneList","requestId":2.5,"requestData":"abc"})",
         R"({"requestId":2.5,"requestStatus":{"code":301,"comment":"requestData must be an object","result":false},"requestType":"GetSceneList"})"},
        {R"({"requestType":"getversion","requestId":null})",
         R"({"requestId":null,"requestStatus":{"code":204,"comment":"Not supported by Tandra Studio: getversion has no compatibility mapping","result":false},"requestType":"getversion"})"},
        {R"({"requestType":"GetVersion ","requestId":1})",
         R"({"requestId":1,"requestStatus":{"code":204,"comment":"Not supported by Tandra Studio: GetVersion  has no compatibility mapping","result":false},"requestType":"GetVersion "})"},
        {R"({"requestType":"GetSceneList","requestId":1})",
         R"({"requestId":1,"requestStatus":{"code":207,"comment":"No collection is open","result":false},"requestType":"GetSceneList"})"},
        {R"({"requestType":"BroadcastCustomEvent","requestId":1,"requestData":{"eventData":[1]}})",
         R"({"requestId":1,"requestStatus":{"code":401,"comment":"eventData must be an object","result":false},"requestType":"BroadcastCustomEvent"})"},
        {R"({"requestType":"BroadcastCustomEvent","requestId":1})",
         R"({"requestId":1,"requestStatus":{"code":301,"comment":"requestData must be an object for this request","result":false},"requestType":"BroadcastCustomEvent"})"},
        {R"({"requestType":"CallVendorRequest","requestId":1,"requestData":{"vendorName":"","requestType":"x"}})",
         R"({"requestId":1,"requestStatus":{"code":403,"comment":"vendorName must not be empty","result":false},"requestType":"CallVendorRequest"})"},
        {R"({"requestType":"CallVendorRequest","requestId":1,"requestData":{"vendorName":"other","requestType":"x"}})",
         R"({"requestId":1,"requestStatus":{"code":600,"comment":"No vendor or native action was found by that name","result":false},"requestType":"CallVendorRequest"})"},
        {R"({"requestType":"TriggerHotkeyByName","requestId":1,"requestData":{"hotkeyName":"scene.next","contextName":""}})",
         R"({"requestId":1,"requestStatus":{"code":600,"comment":"Only global native named actions are exposed as hotkeys","result":false},"requestType":"TriggerHotkeyByName"})"},
        {R"({"requestType":"StartRecord","requestId":1,"requestData":{"ignored":null}})",
         R"({"requestId":1,"requestStatus":{"code":703,"comment":"Studio's actions aren't available to remote control yet","result":false},"requestType":"StartRecord"})"},
    };
    for (const auto& one : cases) {
        EXPECT_EQ(fixture.send(std::string(R"({"op":6,"d":)") + one.d + "}"),
                  std::string(R"({"d":)") + one.response + R"(,"op":7})")
            << one.d;
    }
}

TEST(CompatSession, GetVersionListsEveryMappedTypeInItsFixedOrder) {
    Fixture fixture;
    ASSERT_EQ(fixture.identify(), identified);
    const json::Value reply = parsed(fixture.send(R"({"op":6,"d":{"requestType":"GetVersion","requestId":"v"}})"));
    const json::Value& data = *reply.find("d")->find("responseData");
    const json::Array& types = *data.find("availableRequests")->if_array();
    ASSERT_EQ(types.size(), 64u);
    EXPECT_EQ(types[0], json::Value("GetVersion"));
    EXPECT_EQ(types[4], json::Value("Sleep"));
    EXPECT_EQ(types[63], json::Value("SetSourceFilterEnabled"));
    EXPECT_EQ(json::to_compact_text(*data.find("supportedImageFormats")), "[]");
    EXPECT_EQ(*data.find("rpcVersion"), json::Value(uint64_t{1}));
    EXPECT_EQ(*data.find("platformDescription"),
              json::Value("Tandra Studio 0.1.0 on linux (v5 compatibility)"));
    EXPECT_EQ(*data.find("platform"), json::Value("linux"));
    const json::Value stats = parsed(fixture.send(R"({"op":6,"d":{"requestType":"GetStats","requestId":"s"}})"));
    EXPECT_EQ(*stats.find("d")->find("responseData")->find("webSocketSessionIncomingMessages"),
              json::Value(uint64_t{3}));
}

TEST(CompatSession, StatsCarryTheStudiosProcessorShareAndTheRecordingsFolderComesFromTheRenderer) {
    Fixture fixture;
    ASSERT_EQ(fixture.identify(), identified);
    auto studio = std::make_shared<Studio>(*fixture.session.studio);
    std::optional<double> cpu;
    studio->cpu_percent = [&cpu] { return cpu; };
    fixture.session.studio = studio;
    const auto answer = [&](std::string_view type) {
        const json::Value reply = parsed(fixture.send(std::string(R"({"op":6,"d":{"requestId":"r","requestType":")") +
                                                      std::string(type) + "\"}}"));
        return json::to_compact_text(*reply.find("d"));
    };
    const auto cpu_usage = [&] {
        const json::Value reply = parsed(fixture.send(R"({"op":6,"d":{"requestType":"GetStats","requestId":"s"}})"));
        return json::to_compact_text(*reply.find("d")->find("responseData")->find("cpuUsage"));
    };
    EXPECT_EQ(cpu_usage(), "0.0");  // the monitor has no sample yet
    cpu = 12.5;
    EXPECT_EQ(cpu_usage(), "12.5");
    cpu = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(cpu_usage(), "null");

    EXPECT_EQ(answer("GetRecordDirectory"),
              R"({"requestId":"r","requestStatus":{"code":703,"comment":"The recordings folder isn't known until the preview is running","result":false},"requestType":"GetRecordDirectory"})");
    fixture.host->answer("screenshot_folder", json::Value("/home/me/Videos/Studio"));
    EXPECT_EQ(answer("GetRecordDirectory"),
              R"({"requestId":"r","requestStatus":{"code":100,"result":true},"requestType":"GetRecordDirectory","responseData":{"recordDirectory":"/home/me/Videos/Studio"}})");
}

// Reads a second apart follow the program clock: with the scene grown heavier between them, each
// answers the time the clock's ticks took over its own second, beside the frames it made.
TEST(CompatSession, StatsFollowTheClocksFrameTimeFromOneSecondToTheNext) {
    Fixture fixture;
    testing::StepClock ticks;
    const std::unique_ptr<Controller> controller = start_controller(fixture.host, nullptr, ticks);
    auto studio = std::make_shared<Studio>(*fixture.session.studio);
    studio->controller = controller->shared_core();
    fixture.session.studio = studio;
    ASSERT_EQ(fixture.identify(), identified);
    // The clock's counters after `frames` more frames whose ticks took `each_ms`, as the
    // renderer's statistics write them.
    clock::ClockShared program_clock;
    const auto run = [&](uint64_t frames, double each_ms) {
        {
            auto counters = program_clock.stats.strict();
            counters->ticks += frames;
            counters->steps += frames;
            counters->step_ms += static_cast<double>(frames) * each_ms;
        }
        fixture.host->answer("outputs_status",
                             json::Value(json::Object{{"clock", renderer_stats(program_clock)}}));
    };
    // The controller reads the counters at its tick of the time the clock shows.
    const DrawRateMeter& meter = controller->core().draw_rate;
    const auto a_second_later = [&] {
        ticks.advance(1s);
        return poll_until([&] { return meter.last_reading() == ticks.now(); });
    };
    const auto stats = [&] {
        const json::Value reply =
            parsed(fixture.send(R"({"op":6,"d":{"requestType":"GetStats","requestId":"s"}})"));
        const json::Value* data = reply.find("d")->find("responseData");
        return json::to_compact_text(*data->find("activeFps")) + " fps, " +
               json::to_compact_text(*data->find("averageFrameRenderTime")) + " ms";
    };
    run(0, 0);
    ASSERT_TRUE(poll_until([&] { return meter.last_reading().has_value(); }));
    EXPECT_EQ(stats(), "0.0 fps, 0.0 ms");  // nothing measured yet
    run(60, 2.5);
    ASSERT_TRUE(a_second_later());
    EXPECT_EQ(stats(), "60.0 fps, 2.5 ms");
    run(60, 11.25);  // a heavier scene
    ASSERT_TRUE(a_second_later());
    EXPECT_EQ(stats(), "60.0 fps, 11.25 ms");
    run(30, 30.5);  // too heavy for the canvas's rate
    ASSERT_TRUE(a_second_later());
    EXPECT_EQ(stats(), "30.0 fps, 30.5 ms");
    ASSERT_TRUE(a_second_later());  // the clock stood still: no frame, no time
    EXPECT_EQ(stats(), "0.0 fps, 0.0 ms");
}

TEST(CompatSession, TheRequestLogNamesATypeOnceButOutputControlEveryTime) {
    Fixture fixture;
    fixture.session.record->label = "Deck (127.0.0.1:5000)";
    ASSERT_EQ(fixture.identify(), identified);
    for (const char* type : {"GetVersion", "GetVersion", "StartStream", "StartStream",
                             "ToggleStudioModeThing", "ToggleStudioModeThing"}) {
        fixture.send(std::string(R"({"op":6,"d":{"requestId":1,"requestType":")") + type + "\"}}");
    }
    std::vector<std::string> sent;
    for (const std::string& line : fixture.lines) {
        if (line.find(" sent ") != std::string::npos) {
            sent.push_back(line);
        }
    }
    EXPECT_EQ(sent, (std::vector<std::string>{
                        "obs-websocket: \"Deck (127.0.0.1:5000)\" sent GetVersion (first on this connection)\n",
                        "obs-websocket: \"Deck (127.0.0.1:5000)\" sent StartStream\n",
                        "obs-websocket: \"Deck (127.0.0.1:5000)\" sent StartStream\n",
                        "obs-websocket: \"Deck (127.0.0.1:5000)\" sent ToggleStudioModeThing (first on this connection)\n",
                    }));
}

TEST(CompatSession, FailuresAreWrittenFiveInTenSecondsAndTheNextLineCountsTheRest) {
    Fixture fixture;
    ASSERT_EQ(fixture.identify(), identified);
    const auto failures = [&] {
        std::vector<std::string> out;
        for (const std::string& line : fixture.lines) {
            if (line.find(" failed: ") != std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    };
    for (int i = 0; i < 7; ++i) {
        fixture.send(R"({"op":6,"d":{"requestId":1,"requestType":"Nope"}})");
        fixture.clock.advance(1s);
    }
    EXPECT_EQ(failures().size(), 5u);
    fixture.clock.advance(4s);
    fixture.send(R"({"op":6,"d":{"requestId":1,"requestType":"SetInputSettings","requestData":{"inputName":"x"}}})");
    fixture.send(R"({"op":6,"d":{"requestId":1,"requestType":"Nope"}})");
    const std::vector<std::string> lines = failures();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "obs-websocket: \"obs-websocket\" Nope failed: 204 Not supported by Tandra "
                        "Studio: Nope has no compatibility mapping\n");
    EXPECT_EQ(lines[5], "obs-websocket: \"obs-websocket\" SetInputSettings failed: 207 (not shown: "
                        "it may hold the request's values) (2 more failed requests not shown)\n");
    EXPECT_EQ(lines[6].find("more failed"), std::string::npos) << lines[6];
}

TEST(CompatSession, FrameWaitsNeedARunningProgramClockThatKeepsTicking) {
    Fixture fixture;
    EXPECT_EQ(wait_frames(fixture.session, 0), (std::expected<void, Failure>{}));
    fixture.host->answer("program_frame_count", json::Value());
    EXPECT_EQ(wait_frames(fixture.session, 1).error(),
              (Failure{206, "SerialFrame batches need the program frame clock, which isn't running"}));
    fixture.host->answer("program_frame_count", json::Value(uint64_t{5}));
    auto waiting = std::async(std::launch::async, [&] { return wait_frames(fixture.session, 2); });
    EXPECT_EQ(waiting.wait_for(50ms), std::future_status::timeout);
    fixture.clock.advance(3s);
    EXPECT_EQ(waiting.get().error(), (Failure{702, "The program frame clock stopped ticking"}));
    fixture.host->answer("program_frame_count", json::Value(uint64_t{7}));
    EXPECT_TRUE(wait_frames(fixture.session, 0));
    fixture.session.record->stop.store(true);
    EXPECT_EQ(wait_frames(fixture.session, 100).error(), (Failure{207, "Listener is stopping"}));
}

}  // namespace
}  // namespace tandra::control::compat
