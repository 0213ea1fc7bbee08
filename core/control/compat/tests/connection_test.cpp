// The compatibility port end to end over loopback: the real listener hands each connection to
// the protocol, and a client written apart from it (Python's websockets and msgpack) identifies
// with the salted challenge, sends requests and batches in JSON or MessagePack, switches the
// scene of a real collection through the studio's actions and hears the events; a wrong password
// and broken messages close the connection with their codes.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "clock/renderer/renderer_stats.h"
#include "control/compat/tests/messages.h"
#include "control/compat/tests/peer_process.h"
#include "control/server/compat_sessions.h"
#include "control/server/server.h"
#include "control/compat/edits.h"
#include "control/testing/fake_host.h"
#include "json/number_value.h"
#include "json/text_reader.h"
#include "model/commands/commands_audio.h"
#include "output/output_replies.h"
#include "model/commands/commands_program.h"
#include "model/commands/origin.h"
#include "model/edit/transactions/edit_transaction.h"
#include "sysmon/usage_monitor.h"
#include "testing/poll_until.h"

namespace tandra::control::compat {
namespace {

Uuid node(uint8_t n) {
    Uuid id;
    id.bytes[15] = n;
    return id;
}

// A main canvas with "One" on air and "Two" beside it.
ModelState two_scenes() {
    ModelState state;
    Canvas canvas;
    canvas.id = node(0xc1);
    canvas.name = parse_name("Main").value();
    canvas.role = canvas_roles::Main{};
    state.canvases = state.canvases.set(canvas.id, share(canvas));
    for (const auto& [n, name] : {std::pair<uint8_t, const char*>{0x11, "One"}, {0x12, "Two"}}) {
        Scene scene;
        scene.id = node(n);
        scene.name = parse_name(name).value();
        state.scenes = state.scenes.set(scene.id, share(scene));
        state.scene_order = state.scene_order.push_back(scene.id);
    }
    state.program = state.program.set(node(0xc1), node(0x11));
    Source mic;
    mic.id = node(0x21);
    mic.name = parse_name("Mic").value();
    mic.type_id = "tandra.audio_input";
    mic.audio = AudioSettings{};
    mic.audio->gain_db = 0.0f;
    state.sources = state.sources.set(mic.id, share(mic));
    return state;
}

// The studio's actions as the server holds them: "scene.switch" puts a scene on the main
// canvas's program; "raw.transaction" needs the "manage" scope.
class SceneActions final : public ControlActions {
  public:
    explicit SceneActions(ModelHandle& model) : model_(model) {}
    std::optional<ActionEntry> find(std::string_view id) const override {
        if (id == "scene.switch") {
            return ActionEntry{"Switch the scene", "control"};
        }
        if (id == "raw.transaction") {
            return ActionEntry{"Apply a transaction", "manage"};
        }
        return std::nullopt;
    }
    MethodOutcome run(const std::string& caller, std::string_view id,
                      const json::Value& params) override {
        {
            std::lock_guard lock(mutex);
            runs.push_back(caller + " " + std::string(id));
        }
        const json::Value* scene = params.find("scene");
        const auto target = scene != nullptr && scene->if_string() ? parse_uuid_opt(*scene->if_string())
                                                                   : std::nullopt;
        if (id != "scene.switch" || !target) {
            return std::unexpected(RpcError{"not here", std::nullopt, -32602});
        }
        const TransactionResult result = submit_transaction(
            model_, Transaction{"Switch", origins::Ui{}, {commands::SetProgram{node(0xc1), *target}}, {}});
        if (!std::holds_alternative<transaction_results::Committed>(result)) {
            return std::unexpected(RpcError{"the switch failed", std::nullopt, -32000});
        }
        return json::Value(json::Object{});
    }
    std::optional<json::Value> catalog() const override { return std::nullopt; }

    std::mutex mutex;
    std::vector<std::string> runs;

  private:
    ModelHandle& model_;
};

class CompatPort : public ::testing::Test {
  protected:
    void SetUp() override {
        attach_model(controller->core(), model_client(*model), subscribe_events(*model));
        ObsCompatSettings settings;
        settings.password = "supersecret";
        settings.port = 0;
        auto started = ObsListener::start(
            settings, {}, compat_sessions(host, controller->shared_core(), actions, settings, system_clock()));
        ASSERT_TRUE(started) << started.error();
        listener = std::move(*started);
    }
    // The peer's lines, the Hello first.
    std::vector<std::string> exchange(const std::string& subprotocol, const std::string& script) {
        const std::string output = run_peer(
            "compat_peer.py", "ws://127.0.0.1:" + std::to_string(listener->port()) + " " +
                                  subprotocol + " " + quoted(script));
        std::vector<std::string> lines;
        size_t start = 0;
        while (start < output.size()) {
            const size_t end = output.find('\n', start);
            lines.push_back(output.substr(start, end - start));
            start = end == std::string::npos ? output.size() : end + 1;
        }
        return lines;
    }

    std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
    std::unique_ptr<Controller> controller = start_controller(host, nullptr);
    std::unique_ptr<ModelHandle> model = spawn_model(two_scenes(), std::nullopt);
    std::shared_ptr<SceneActions> actions = std::make_shared<SceneActions>(*model);
    std::unique_ptr<ObsListener> listener;
};

const std::string port_identify =
    R"({"identify":{"rpcVersion":1},"password":"supersecret"},{"receive":1})";
const std::string port_identified = R"({"d":{"negotiatedRpcVersion":1},"op":2})";

TEST_F(CompatPort, AClientIdentifiesAndRunsRequestsAndBatchesInEitherEncoding) {
    const std::string script = R"([{"identify":{"rpcVersion":1,"eventSubscriptions":0},"password":"supersecret"},{"receive":1},
        {"send":{"op":6,"d":{"requestType":"GetSceneList","requestId":"list"}}},{"receive":1},
        {"send":{"op":6,"d":{"requestType":"GetVersion","requestId":7,"requestData":null}}},{"receive":1},
        {"send":{"op":8,"d":{"requestId":"serial","requests":[
            {"requestType":"GetCurrentProgramScene","outputVariables":{"was":"currentProgramSceneName"}},
            {"requestType":"Sleep","requestData":{"sleepMillis":10}},
            {"requestType":"SetCurrentProgramScene","requestData":{"sceneName":"Two"}},
            {"requestType":"GetCurrentProgramScene"}]}}},{"receive":1},
        {"send":{"op":8,"d":{"requestId":"frame","executionType":1,"requests":[{"requestType":"GetStudioModeEnabled"}]}}},{"receive":1},
        {"send":{"op":8,"d":{"requestId":"parallel","executionType":2,"requests":[
            {"requestType":"GetStudioModeEnabled","requestId":1},{"requestType":"Nope","requestId":2},
            {"requestType":"TriggerHotkeyByName","requestId":3,"requestData":{"hotkeyName":"raw.transaction"}}]}}},{"receive":1},
        {"send":{"op":7,"d":{}}},{"closed":true}])";
    const std::string one = uuid_text(node(0x11));
    const std::string two = uuid_text(node(0x12));
    for (const char* subprotocol : {"obswebsocket.json", "obswebsocket.msgpack"}) {
        const std::vector<std::string> lines = exchange(subprotocol, script);
        ASSERT_EQ(lines.size(), 8u) << ::testing::PrintToString(lines);
        const json::Value hello = parsed(lines[0]);
        const json::Value* authentication = hello.find("d")->find("authentication");
        ASSERT_NE(authentication, nullptr) << lines[0];
        EXPECT_EQ(authentication->find("challenge")->if_string()->size(), 44u);
        EXPECT_EQ(authentication->find("salt")->if_string()->size(), 44u);
        EXPECT_EQ(*hello.find("d")->find("obsWebSocketVersion"), json::Value("5.7.4"));
        EXPECT_EQ(lines[1], port_identified);
        EXPECT_EQ(lines[2],
                  R"({"d":{"requestId":"list","requestStatus":{"code":100,"result":true},"requestType":"GetSceneList","responseData":{"currentPreviewSceneName":null,"currentPreviewSceneUuid":null,"currentProgramSceneName":"One","currentProgramSceneUuid":")" +
                      one + R"(","scenes":[{"sceneIndex":0,"sceneName":"One","sceneUuid":")" + one +
                      R"("},{"sceneIndex":1,"sceneName":"Two","sceneUuid":")" + two + R"("}]}},"op":7})");
        const json::Value version = parsed(lines[3]);
        EXPECT_EQ(version.find("d")->find("responseData")->find("availableRequests")->if_array()->size(), 64u);
        EXPECT_EQ(*version.find("d")->find("requestId"), json::Value(uint64_t{7}));
        EXPECT_EQ(lines[4],
                  R"({"d":{"requestId":"serial","results":[{"requestStatus":{"code":100,"result":true},"requestType":"GetCurrentProgramScene","responseData":{"currentProgramSceneName":"One","currentProgramSceneUuid":")" +
                      one + R"("}},{"requestStatus":{"code":100,"result":true},"requestType":"Sleep","responseData":{}},{"requestStatus":{"code":100,"result":true},"requestType":"SetCurrentProgramScene","responseData":{}},{"requestStatus":{"code":100,"result":true},"requestType":"GetCurrentProgramScene","responseData":{"currentProgramSceneName":"Two","currentProgramSceneUuid":")" +
                      two + R"("}}]},"op":9})");
        EXPECT_EQ(lines[5],
                  R"({"d":{"requestId":"frame","results":[{"requestStatus":{"code":206,"comment":"SerialFrame batches need the program frame clock, which isn't running","result":false},"requestType":"GetStudioModeEnabled"}]},"op":9})");
        EXPECT_EQ(lines[6],
                  R"({"d":{"requestId":"parallel","results":[{"requestId":1,"requestStatus":{"code":100,"result":true},"requestType":"GetStudioModeEnabled","responseData":{"studioModeEnabled":false}},{"requestId":2,"requestStatus":{"code":204,"comment":"Not supported by Tandra Studio: Nope has no compatibility mapping","result":false},"requestType":"Nope"},{"requestId":3,"requestStatus":{"code":703,"comment":"raw.transaction needs the \"manage\" scope, which compatibility clients don't have","result":false},"requestType":"TriggerHotkeyByName"}]},"op":9})");
        EXPECT_EQ(lines[7], R"({"closed":4006,"reason":"unknown opcode"})");
        // Back to the first scene for the next encoding.
        ASSERT_TRUE(actions->run("test", "scene.switch", json::Object{{"scene", one}}));
    }
    std::lock_guard lock(actions->mutex);
    ASSERT_FALSE(actions->runs.empty());
    EXPECT_TRUE(actions->runs.front().starts_with("Python/")) << actions->runs.front();
    EXPECT_NE(actions->runs.front().find("(127.0.0.1:"), std::string::npos) << actions->runs.front();
}

TEST_F(CompatPort, ObsWebsocketJsReadsTheStudiosFiguresAndIsRefusedVariablesInAParallelBatch) {
    // The counters as the renderer's statistics and the recording's report write them.
    clock::ClockShared program_clock;
    {
        auto counters = program_clock.stats.strict();
        counters->rendered = 1180;
        counters->lagged = 7;
        counters->ticks = 1200;
        counters->steps = 1200;
        counters->step_ms = 6000;
    }
    output::OutputReport recording;
    recording.frames = 600;
    recording.dropped = 4;
    host->answer("outputs_status",
                 json::Value(json::Object{{"clock", renderer_stats(program_clock)},
                                          {"recording", output::output_stats_to_json(recording).value()}}));
    // The recordings folder is not made yet: the free space is that of the folder above it.
    const std::filesystem::path recordings =
        std::filesystem::temp_directory_path() / "tandra-compat-recordings-not-made";
    host->answer("screenshot_folder", json::Value(recordings.string()));
    const double free_megabytes =
        static_cast<double>(std::filesystem::space(recordings.parent_path()).available) / 1048576.0;
    // The counters stand still between the controller's ticks: once it has read them twice, the
    // canvas draws nothing a second, and no frame took any time.
    ASSERT_TRUE(poll_until([&] { return controller->core().draw_rate.rate() == 0.0; }));
    // The studio's memory is known from the system monitor's second reading on.
    ASSERT_TRUE(poll_until([] { return sysmon::system_usage_monitor().latest().has_value(); }));
    for (const char* encoding : {"json", "msgpack"}) {
        const std::vector<json::Value> lines = run_obs_js(listener->port(), encoding);
        ASSERT_EQ(lines.size(), 3u) << encoding << ": " << ::testing::PrintToString(lines);
        const json::Value* version = lines[0].find("version");
        ASSERT_NE(version, nullptr) << json::to_compact_text(lines[0]);
        EXPECT_EQ(*version->find("platform"), json::Value("linux"));
        EXPECT_EQ(*version->find("platformDescription"),
                  json::Value("Tandra Studio 0.1.0 on linux (v5 compatibility)"));
        const json::Value* stats = lines[1].find("stats");
        ASSERT_NE(stats, nullptr) << json::to_compact_text(lines[1]);
        const auto figure = [&](const char* name) {
            const std::optional<double> number = json::number_value(stats->find(name));
            EXPECT_TRUE(number) << name << " in " << json::to_compact_text(*stats);
            return number.value_or(-1);
        };
        EXPECT_EQ(figure("activeFps"), 0.0) << "what the canvas draws, not its set rate";
        EXPECT_EQ(figure("averageFrameRenderTime"), 0.0) << "no tick's time since the last reading";
        EXPECT_GT(figure("memoryUsage"), 1.0) << "megabytes of this test program";
        // Within a gigabyte of the space read above: the disk is shared with other programs.
        EXPECT_NEAR(figure("availableDiskSpace"), free_megabytes, 1024.0);
        EXPECT_EQ(figure("renderTotalFrames"), 1200.0);
        EXPECT_EQ(figure("renderSkippedFrames"), 7.0);
        EXPECT_EQ(figure("outputTotalFrames"), 600.0);
        EXPECT_EQ(figure("outputSkippedFrames"), 4.0);
        EXPECT_GE(figure("cpuUsage"), 0.0);
        EXPECT_LE(figure("cpuUsage"), 100.0);
        // The Identify, GetVersion and GetStats itself; the Hello, Identified and one answer.
        EXPECT_EQ(figure("webSocketSessionIncomingMessages"), 3.0);
        EXPECT_EQ(figure("webSocketSessionOutgoingMessages"), 3.0);
        EXPECT_EQ(json::to_compact_text(lines[2]),
                  R"({"closed":[4012,"variables are unsupported in Parallel mode"]})")
            << encoding;
    }
}

TEST_F(CompatPort, AClientHearsTheEventsItSubscribedTo) {
    const std::string two = uuid_text(node(0x12));
    const std::vector<std::string> lines = exchange("obswebsocket.json", "[" + port_identify + R"(,
        {"send":{"op":6,"d":{"requestType":"SetCurrentProgramScene","requestId":1,"requestData":{"sceneUuid":")" +
                                                         two + R"("}}}},
        {"event":"CurrentProgramSceneChanged"},
        {"send":{"op":6,"d":{"requestType":"BroadcastCustomEvent","requestId":2,"requestData":{"eventData":{"hello":[1,2]}}}}},
        {"event":"CustomEvent"},
        {"send":{"op":3,"d":{"eventSubscriptions":0}}},{"receive":1},
        {"send":{"op":6,"d":{"requestType":"BroadcastCustomEvent","requestId":3,"requestData":{"eventData":{"quiet":true}}}}},
        {"send":{"op":6,"d":{"requestType":"GetVersion","requestId":4}}},{"receive":2}])");
    ASSERT_EQ(lines.size(), 7u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[2], R"({"d":{"eventData":{"sceneName":"Two","sceneUuid":")" + two +
                            R"("},"eventIntent":4,"eventType":"CurrentProgramSceneChanged"},"op":5})");
    EXPECT_EQ(lines[3], R"({"d":{"eventData":{"hello":[1,2]},"eventIntent":1,"eventType":"CustomEvent"},"op":5})");
    EXPECT_EQ(lines[4], port_identified);
    // Without subscriptions only the two responses come.
    EXPECT_NE(lines[5].find(R"("requestId":3)"), std::string::npos) << lines[5];
    EXPECT_NE(lines[6].find(R"("requestId":4)"), std::string::npos) << lines[6];
}

TEST_F(CompatPort, AVolumeChangeIsOneEditOfTheCollectionThatClientsHear) {
    const std::string mic = uuid_text(node(0x21));
    const std::vector<std::string> lines = exchange("obswebsocket.json", "[" + port_identify + R"(,
        {"send":{"op":6,"d":{"requestType":"SetInputVolume","requestId":1,"requestData":{"inputName":"Mic","inputVolumeDb":-12}}}},
        {"event":"InputVolumeChanged"},
        {"send":{"op":6,"d":{"requestType":"GetInputVolume","requestId":2,"requestData":{"inputName":"Mic"}}}},{"receive":1}])");
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[2], R"({"d":{"eventData":{"inputName":"Mic","inputUuid":")" + mic +
                            R"(","inputVolumeDb":-12.0,"inputVolumeMul":0.251188643150958},"eventIntent":8,"eventType":"InputVolumeChanged"},"op":5})");
    EXPECT_EQ(lines[3], R"({"d":{"requestId":2,"requestStatus":{"code":100,"result":true},"requestType":"GetInputVolume","responseData":{"inputVolumeDb":-12.0,"inputVolumeMul":0.251188643150958}},"op":7})");
    const auto snapshot = current_model_snapshot(controller->core());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ((*snapshot->sources.find(node(0x21)))->audio->gain_db, std::optional<float>(-12.0f));
}

TEST_F(CompatPort, AnEditTheCollectionRefusesIsTheRequestsFailureAndChangesNothing) {
    auto studio = std::make_shared<Studio>();
    studio->controller = controller->shared_core();
    Session session = new_session(studio, "", "");
    std::vector<Command> commands;
    commands.emplace_back(commands::SetAudio{node(0x21), audio_fields::GainDb{-3.0f}});
    commands.emplace_back(commands::SetAudio{node(0x99), audio_fields::GainDb{-3.0f}});
    const Outcome refused = apply_commands(session, std::move(commands));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, 600) << refused.error().comment;
    EXPECT_EQ((*current_model_snapshot(controller->core())->sources.find(node(0x21)))->audio->gain_db,
              std::optional<float>(0.0f));
    detach_model(controller->core());
    EXPECT_EQ(apply_commands(session, {}).error(), (Failure{207, "No collection is open"}));
}

TEST_F(CompatPort, StoppingTheListenerSaysSoToSubscribedClientsAndClosesEveryConnection) {
    auto peer = std::async(std::launch::async, [&] {
        return exchange("obswebsocket.msgpack", "[" + port_identify + R"(,
            {"send":{"op":6,"d":{"requestType":"SetCurrentProgramScene","requestId":1,"requestData":{"sceneName":"Two"}}}},
            {"event":"ExitStarted"},{"closed":true}])");
    });
    // Once the client has switched the scene it is identified and waiting.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(actions->mutex);
            if (!actions->runs.empty()) {
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    listener.reset();
    const std::vector<std::string> lines = peer.get();
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[2], R"({"d":{"eventData":{},"eventIntent":1,"eventType":"ExitStarted"},"op":5})");
    EXPECT_EQ(lines[3], R"({"closed":4011,"reason":"listener stopped"})");
}

TEST_F(CompatPort, ASeventeenthBatchWhileSixteenRunClosesTheConnection) {
    std::string script = "[" + port_identify;
    for (int i = 0; i < 17; ++i) {
        // Each sleeps until the connection ends.
        script += R"(,{"send":{"op":8,"d":{"requestId":)" + std::to_string(i) +
                  R"(,"requests":[{"requestType":"Sleep","requestData":{"sleepMillis":50000}}]}}})";
    }
    script += R"(,{"closed":true}])";
    const std::vector<std::string> lines = exchange("obswebsocket.json", script);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), R"({"closed":4005,"reason":"too many pending requests"})");
}

TEST_F(CompatPort, AnOpenConnectionOfAnAddressLockedOutMeanwhileIsClosedAtItsFirstMessage) {
    const std::filesystem::path folder = ::testing::TempDir() + "compat-lockout-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::string greeted = (folder / "greeted").string();
    const std::string go_on = (folder / "go-on").string();
    for (int i = 0; i < 4; ++i) {
        listener->record_failure(Ipv4Address{127, 0, 0, 1});
    }
    auto waiting = std::async(std::launch::async, [&] {
        return exchange("obswebsocket.json", R"([{"touch":")" + greeted + R"("},{"wait_file":")" + go_on +
                                                 R"("},{"identify":{"rpcVersion":1},"password":"supersecret"},{"closed":true}])");
    });
    while (!std::filesystem::exists(greeted) && waiting.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    }
    // The fifth failure locks the address out.
    EXPECT_EQ(exchange("obswebsocket.json", R"([{"identify":{"rpcVersion":1},"password":"wrong"},{"closed":true}])").back(),
              R"({"closed":4009,"reason":"authentication failed"})");
    std::ofstream(go_on).put('\n');
    const std::vector<std::string> lines = waiting.get();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), R"({"closed":4009,"reason":"authentication locked out"})");
    // A new connection is dropped before any exchange.
    const std::vector<std::string> dropped = exchange("obswebsocket.json", "[]");
    ASSERT_FALSE(dropped.empty());
    EXPECT_EQ(dropped.front().find("\"op\":0"), std::string::npos) << dropped.front();
    std::filesystem::remove_all(folder);
}

TEST_F(CompatPort, TheRemoteControlServerHandsItsCompatibilityConnectionsToTheProtocol) {
    // The home network stays off (its default), so nothing is announced.
    const std::filesystem::path folder = ::testing::TempDir() + "compat-server-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const auto free_port = [] {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        return ntohs(address.sin_port);
    };
    RemoteControlSettings settings = default_remote_control_settings();
    settings.token = std::string(64, 'a');
    settings.port = free_port();
    settings.network_port = free_port();
    settings.allow_network = false;
    settings.obs.enabled = true;
    settings.obs.password = "supersecret";
    settings.obs.port = free_port();
    ASSERT_TRUE(save_remote_control_settings(folder, settings));
    ControlServerOptions options;
    options.controller = controller->shared_core();
    auto server = ControlServer::start(host, folder, "1.2.3", options);
    const std::string output = run_peer(
        "compat_peer.py", "ws://127.0.0.1:" + std::to_string(settings.obs.port) + " obswebsocket.json " +
                              quoted("[" + port_identify + R"(,
        {"send":{"op":6,"d":{"requestType":"GetCurrentProgramScene","requestId":1}}},{"receive":1}])"));
    server->stop();
    std::filesystem::remove_all(folder);
    EXPECT_NE(output.find(R"({"d":{"requestId":1,"requestStatus":{"code":100,"result":true},"requestType":"GetCurrentProgramScene","responseData":{"currentProgramSceneName":"One",)"),
              std::string::npos)
        << output;
}

TEST_F(CompatPort, AClientSilentForMoreThan45SecondsIsClosed) {
    ManualClock clock(0, std::chrono::hours(1));
    ObsCompatSettings settings;
    settings.password = "supersecret";
    settings.port = 0;
    auto quiet = ObsListener::start(settings, {},
                                    compat_sessions(host, controller->shared_core(), actions, settings, clock));
    ASSERT_TRUE(quiet) << quiet.error();
    const std::filesystem::path marker =
        ::testing::TempDir() + "compat-quiet-" + std::to_string(::getpid());
    std::filesystem::remove(marker);
    auto peer = std::async(std::launch::async, [&] {
        return run_peer("compat_peer.py", "ws://127.0.0.1:" + std::to_string((*quiet)->port()) +
                                              " obswebsocket.json " +
                                              quoted("[" + port_identify + R"(,{"touch":")" + marker.string() +
                                                     R"("},{"closed":true}])"));
    });
    while (!std::filesystem::exists(marker) &&
           peer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    }
    clock.advance(std::chrono::seconds(46));
    const std::string output = peer.get();
    std::filesystem::remove(marker);
    EXPECT_NE(output.find(R"({"closed":4000,"reason":"keepalive timeout"})"), std::string::npos) << output;
}

TEST_F(CompatPort, AWrongPasswordAndBrokenMessagesCloseWithTheirCodes) {
    const struct {
        const char* subprotocol;
        std::string script;
        std::string last;
    } cases[] = {
        {"obswebsocket.json", R"([{"identify":{"rpcVersion":1},"password":"wrong"},{"closed":true}])",
         R"({"closed":4009,"reason":"authentication failed"})"},
        {"obswebsocket.msgpack", R"([{"identify":{"rpcVersion":1},"password":"wrong"},{"closed":true}])",
         R"({"closed":4009,"reason":"authentication failed"})"},
        {"obswebsocket.json", R"([{"text":"{\"request-type\":\"GetVersion\"}"},{"closed":true}])",
         R"({"closed":4010,"reason":"v4 is unsupported"})"},
        {"obswebsocket.json", R"([{"text":"{\"op\":1.0,\"d\":{}}"},{"closed":true}])",
         R"({"closed":4004,"reason":"op must be an integer"})"},
        {"obswebsocket.json", R"([{"text":"{\"op\":0,\"d\":{}}"},{"closed":true}])",
         R"({"closed":4007,"reason":"Identify first"})"},
        {"obswebsocket.json", "[" + port_identify + R"(,{"text":"{\"request-type\":\"GetVersion\"}"},{"closed":true}])",
         R"({"closed":4003,"reason":"missing op"})"},
        {"obswebsocket.json", "[" + port_identify + R"(,{"send":{"op":3,"d":{"eventSubscriptions":-1}}},{"closed":true}])",
         R"({"closed":4004,"reason":"eventSubscriptions must be an unsigned integer"})"},
        {"obswebsocket.json", R"([{"text":"{\"op\":"},{"closed":true}])",
         R"({"closed":4002,"reason":"message decoding failed"})"},
        {"obswebsocket.msgpack", R"([{"binary":"c0c0"},{"closed":true}])",
         R"({"closed":4002,"reason":"message decoding failed"})"},
        {"obswebsocket.msgpack", R"([{"text":"{}"},{"closed":true}])",
         R"({"closed":4002,"reason":"message decoding failed"})"},
        {"obswebsocket.json", "[" + port_identify + R"(,{"send":{"op":8,"d":{"requestId":1,"requests":[],"executionType":3}}},{"closed":true}])",
         R"({"closed":4005,"reason":"invalid executionType"})"},
    };
    for (const auto& one : cases) {
        const std::vector<std::string> lines = exchange(one.subprotocol, one.script);
        ASSERT_FALSE(lines.empty()) << one.script;
        EXPECT_EQ(lines.back(), one.last) << one.script;
    }
}

}  // namespace
}  // namespace tandra::control::compat
