// The remote-control service through its C entries, against a server the tests install: the
// answers before a start, one server per run of the service, the attached core, the window's
// answers and shell state, and calls that wait for the window while the entries keep working.

#include <gtest/gtest.h>

#include <algorithm>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "control/window_requests.h"
#include "ffi/tests/c_interface_support.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {


std::string service_text(const json::Value& value) {
    return json::to_compact_text(value);
}

// What the service handed the server, and answers that show which server answered.
struct ServerLog {
    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<TandraCore*> cores;
    std::atomic<int> made{0};
    std::atomic<int> wakes{0};
    std::atomic<int> stops{0};
    // Set: apply_settings asks the window this and answers what the window said.
    bool settings_ask_window = false;

    void note(std::string call) {
        std::lock_guard lock(mutex);
        calls.push_back(std::move(call));
    }
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex);
        return calls;
    }
    std::vector<TandraCore*> attached() {
        std::lock_guard lock(mutex);
        return cores;
    }
};

class LoggingServer final : public RemoteServer {
  public:
    LoggingServer(ServerLog& log, RemoteServerSetup setup)
        : log_(log), folder_(setup.folder.string()), version_(setup.version) {}

    json::Value status() override {
        return json::Object{{"enabled", true}, {"folder", folder_}, {"running", true},
                            {"version", version_}};
    }
    json::Value apply_settings(const json::Value& settings) override {
        log_.note("settings " + service_text(settings));
        if (log_.settings_ask_window) {
            auto answer = ask_studio_window(json::Object{{"op", "settings_check"}});
            return answer ? *answer : json::Value(json::Object{{"error", answer.error().message}});
        }
        return status();
    }
    json::Value begin_pairing() override {
        log_.note("pair");
        return json::Object{{"code", "123456"}};
    }
    void cancel_pairing() override { log_.note("cancel"); }
    json::Value renew_local_token() override {
        log_.note("token");
        return status();
    }
    json::Value renew_relay_identity() override {
        log_.note("relay");
        return status();
    }
    json::Value remove_device(const std::string& device) override {
        log_.note("remove '" + device + "'");
        return status();
    }
    json::Value set_device_access(const std::string& device, const json::Value& change) override {
        log_.note("access '" + device + "' " + service_text(change));
        return status();
    }
    void core_attached(TandraCore* core) override {
        std::lock_guard lock(log_.mutex);
        log_.cores.push_back(core);
    }
    void wake() override { ++log_.wakes; }
    void stop() override { ++log_.stops; }

  private:
    ServerLog& log_;
    std::string folder_;
    std::string version_;
};

struct ServiceCall {
    uint64_t id = 0;
    std::string request;
};

// The window's callback: what it was handed, in order.
struct WindowLog {
    std::mutex mutex;
    std::vector<ServiceCall> seen;

    static void callback(void* user, uint64_t id, const char* request) {
        auto* log = static_cast<WindowLog*>(user);
        std::lock_guard lock(log->mutex);
        log->seen.push_back({id, request});
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return seen.size();
    }
    ServiceCall at(size_t index) {
        std::lock_guard lock(mutex);
        return seen.at(index);
    }
};

std::future<std::string> ask_service_window(std::string op) {
    return std::async(std::launch::async, [op = std::move(op)] {
        auto answer = ask_studio_window(json::Object{{"op", op}});
        return answer ? service_text(*answer) : "error: " + answer.error().message;
    });
}

std::string service_answer(std::future<std::string>& answer) {
    if (answer.wait_for(hang_limit) != std::future_status::ready) {
        return "(no answer)";
    }
    return answer.get();
}

bool service_answered(std::future<std::string>& answer) {
    return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

class RemoteService : public ::testing::Test {
  protected:
    void SetUp() override {
        set_remote_server_maker([this](const RemoteServerSetup& setup) {
            ++server.made;
            return std::make_shared<LoggingServer>(server, setup);
        });
    }
    void TearDown() override {
        core_remote_stop();
        set_remote_server_maker(nullptr);
        set_window_answer_clock(nullptr);
    }
    std::string start(const char* folder = "/srv/remote-a", const char* version = "2.0.1") {
        return ffi_testing::take(core_remote_start(folder, version, &WindowLog::callback, &window));
    }

    ServerLog server;
    WindowLog window;
};

TEST_F(RemoteService, BeforeAStartEveryEntryAnswersNotStarted) {
    struct Case {
        const char* entry;
        std::string answer;
    };
    const std::string not_started = R"({"error":"not started"})";
    const std::vector<Case> cases = {
        {"status", ffi_testing::take(core_remote_control_settings_json())},
        {"settings", ffi_testing::take(core_set_remote_control_settings(R"({"port":4455})"))},
        {"pair", ffi_testing::take(core_remote_pair_begin())},
        {"token", ffi_testing::take(core_remote_new_token())},
        {"relay", ffi_testing::take(core_remote_new_relay_address())},
        {"remove", ffi_testing::take(core_remote_device_remove("phone"))},
        {"access", ffi_testing::take(core_remote_device_access("phone", R"({"preset":"view"})"))},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(one.answer, std::string(one.entry) == "status"
                                  ? R"({"enabled":false,"error":"not started","running":false})"
                                  : not_started)
            << one.entry;
    }
    core_remote_pair_cancel();
    core_remote_stop();
    EXPECT_EQ(server.made, 0);
    EXPECT_TRUE(server.seen().empty());
    auto refused = ask_service_window("go_live");
    EXPECT_EQ(service_answer(refused), "error: Studio's window isn't ready");
}

TEST_F(RemoteService, TheServersEntriesReachTheRunningServerWithTheirArgumentsRead) {
    start();
    struct Case {
        std::string answer;
        std::string call;
    };
    const std::string status =
        R"({"enabled":true,"folder":"/srv/remote-a","running":true,"version":"2.0.1"})";
    const std::vector<Case> cases = {
        {ffi_testing::take(core_set_remote_control_settings(R"({"port": 4455})")), R"(settings {"port":4455})"},
        {ffi_testing::take(core_set_remote_control_settings("{broken")), "settings {}"},
        {ffi_testing::take(core_set_remote_control_settings(nullptr)), "settings {}"},
        {ffi_testing::take(core_remote_new_token()), "token"},
        {ffi_testing::take(core_remote_new_relay_address()), "relay"},
        {ffi_testing::take(core_remote_device_remove(nullptr)), "remove ''"},
        {ffi_testing::take(core_remote_device_access("phone", "[not json")), "access 'phone' {}"},
        {ffi_testing::take(core_remote_device_access("phone", R"({"scopes":["chat"]})")),
         R"(access 'phone' {"scopes":["chat"]})"},
    };
    const std::vector<std::string> calls = server.seen();
    ASSERT_EQ(calls.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(calls[i], cases[i].call);
        EXPECT_EQ(cases[i].answer, status) << cases[i].call;
    }
    EXPECT_EQ(ffi_testing::take(core_remote_pair_begin()), R"({"code":"123456"})");
    core_remote_pair_cancel();
    EXPECT_EQ(server.seen().back(), "cancel");
    EXPECT_EQ(ffi_testing::take(core_remote_control_settings_json()), status);
}

TEST_F(RemoteService, ASecondStartKeepsTheServerAndOnlyReplacesTheCallback) {
    EXPECT_EQ(start(), R"({"enabled":true,"folder":"/srv/remote-a","running":true,"version":"2.0.1"})");
    WindowLog second;
    EXPECT_EQ(ffi_testing::take(core_remote_start("/srv/remote-b", "9.9", &WindowLog::callback, &second)),
              R"({"enabled":true,"folder":"/srv/remote-a","running":true,"version":"2.0.1"})");
    EXPECT_EQ(server.made, 1);
    auto answer = ask_service_window("vcam");
    ASSERT_TRUE(poll_until([&] { return second.count() == 1; }));
    EXPECT_EQ(window.count(), 0u);
    core_remote_answer(second.at(0).id, R"({"ok":true})");
    EXPECT_EQ(service_answer(answer), R"({"ok":true})");

    // A null version starts the next run as "0.1.0"; an empty folder is the data folder's.
    core_remote_stop();
    EXPECT_EQ(server.stops, 1);
    const auto status = json::parse_json_value(
        ffi_testing::take(core_remote_start("", nullptr, &WindowLog::callback, &window)));
    ASSERT_TRUE(status);
    EXPECT_EQ(server.made, 2);
    EXPECT_EQ(service_text(*status->find("version")), R"("0.1.0")");
    EXPECT_NE(service_text(*status->find("folder")), R"("")");
}

TEST_F(RemoteService, AnAttachBeforeTheStartIsForgottenAndOneCoreIsHandedOverOnce) {
    auto core = ffi_testing::open_in_memory();
    auto other = ffi_testing::open_in_memory();
    int first_drawing = 0;
    auto* renderer = reinterpret_cast<TandraRenderer*>(&first_drawing);
    core_remote_attach(core.get(), renderer);
    start();
    EXPECT_EQ(attached_remote_core().core, nullptr);
    EXPECT_TRUE(server.attached().empty());

    core_remote_attach(core.get(), renderer);
    core_remote_attach(core.get(), nullptr);
    EXPECT_EQ(attached_remote_core().core, core.get());
    EXPECT_EQ(attached_remote_core().renderer, renderer) << "a null renderer keeps the first";
    EXPECT_EQ(server.attached(), std::vector<TandraCore*>{core.get()});
    EXPECT_EQ(server.wakes, 2);
    core_remote_attach(nullptr, nullptr);
    EXPECT_EQ(attached_remote_core().core, core.get()) << "a null core does nothing";

    TandraCore* const second = other.get();
    core_remote_attach(second, nullptr);
    core_close(other.release());
    EXPECT_EQ(attached_remote_core().core, nullptr);
    EXPECT_EQ(attached_remote_core().renderer, nullptr);
    // The closed core is gone for the server too.
    EXPECT_EQ(server.attached(), (std::vector<TandraCore*>{core.get(), second, nullptr}));
}

TEST_F(RemoteService, TheWindowsAnswerIsDeliveredAsItWasWritten) {
    start();
    struct Case {
        const char* answer;
        std::string delivered;
    };
    const std::vector<Case> cases = {
        {nullptr, "{}"},
        {"{broken", "{}"},
        {"\xff\xfe", "{}"},
        {"[1, 2]", "[1,2]"},
        {R"({"error": 3})", R"({"error":3})"},
        {R"({"error": "No destination is selected."})", "error: No destination is selected."},
        {R"({"b": 1, "a": 2})", R"({"a":2,"b":1})"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto answer = ask_service_window("go_live");
        ASSERT_TRUE(poll_until([&] { return window.count() == i + 1; }));
        EXPECT_EQ(window.at(i).id, i + 1) << "ids count from 1 after a start";
        core_remote_answer(window.at(i).id, cases[i].answer);
        EXPECT_EQ(service_answer(answer), cases[i].delivered)
            << (cases[i].answer ? cases[i].answer : "null");
    }
    // An id nobody waits for changes nothing.
    core_remote_answer(999, R"({"ok":true})");
}

TEST_F(RemoteService, TheShellStateChangesOnlyTheMembersGivenWithTheirKind) {
    core_remote_shell_state(R"({"chat_off":["before-start"]})");
    start();
    EXPECT_TRUE(shell_state()->chat_off.empty()) << "a push before the start is dropped";
    const std::string full =
        R"({"chat_off":["youtube"],"destinations":[{"id":"orbisk"}],"stream_info_off":["kick"],)"
        R"("theme":{"id":"dark"},"viewers":{"twitch":5}})";
    const auto written = [] {
        const ShellState shell = *shell_state();
        return service_text(json::Object{{"chat_off", shell.chat_off},
                                    {"destinations", shell.destinations},
                                    {"stream_info_off", shell.stream_info_off},
                                    {"theme", shell.theme},
                                    {"viewers", shell.viewers}});
    };
    struct Case {
        const char* push;
        std::string state;
    };
    const std::vector<Case> cases = {
        {R"({"chat_off": ["twitch", 3, "kick"]})",
         R"({"chat_off":["twitch","kick"],"destinations":[{"id":"orbisk"}],"stream_info_off":["kick"],)"
         R"("theme":{"id":"dark"},"viewers":{"twitch":5}})"},
        {R"({"theme": "light"})", full},
        {R"({"viewers": [1], "destinations": {"id": "x"}, "stream_info_off": "kick"})", full},
        {R"({"destinations": [{"id": "whip:1"}, "orbisk", 4]})",
         R"({"chat_off":["youtube"],"destinations":[{"id":"whip:1"}],"stream_info_off":["kick"],)"
         R"("theme":{"id":"dark"},"viewers":{"twitch":5}})"},
        {"[]", full},
        {"not json", full},
        {nullptr, full},
    };
    for (const Case& one : cases) {
        core_remote_shell_state(full.c_str());
        ASSERT_EQ(written(), full);
        const int wakes = server.wakes;
        core_remote_shell_state(one.push);
        EXPECT_EQ(written(), one.state) << (one.push ? one.push : "null");
        if (one.state != full) {
            EXPECT_EQ(server.wakes, wakes + 1) << one.push;
        }
    }
}

TEST_F(RemoteService, ACallWaitsItsMinuteOnTheAnswerClockAndALateAnswerIsDropped) {
    ManualClock clock;
    set_window_answer_clock(&clock);
    start();
    auto answer = ask_service_window("replay");
    ASSERT_TRUE(poll_until([&] { return window.count() == 1; }));
    EXPECT_EQ(window.at(0).id, 1u);
    clock.advance(std::chrono::seconds(59));
    EXPECT_FALSE(service_answered(answer));
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(service_answer(answer), "error: Studio didn't answer in time");
    core_remote_answer(1, R"({"ok":"late"})");

    auto next = ask_service_window("replay");
    ASSERT_TRUE(poll_until([&] { return window.count() == 2; }));
    EXPECT_EQ(window.at(1).id, 2u);
    core_remote_answer(1, R"({"ok":"late again"})");
    EXPECT_FALSE(service_answered(next));
    core_remote_answer(2, R"({"ok":"next"})");
    EXPECT_EQ(service_answer(next), R"({"ok":"next"})");
}

// Eight calls wait for a window that is slow to answer; a ninth is refused at once, without
// asking the window, and a place freed by an answer is taken again.
TEST_F(RemoteService, AtMostEightCallsWaitForTheWindowAtOnce) {
    start();
    std::vector<std::future<std::string>> waiting;
    for (int i = 0; i < 8; ++i) {
        waiting.push_back(ask_service_window("record"));
    }
    ASSERT_TRUE(poll_until([&] { return window.count() == 8; }));
    auto ninth = ask_service_window("record");
    EXPECT_EQ(service_answer(ninth), "error: Studio's window is busy with other requests");
    EXPECT_EQ(window.count(), 8u);
    core_remote_answer(window.at(0).id, R"({"ok":true})");
    ASSERT_TRUE(poll_until([&] {
        return std::ranges::any_of(waiting, [](auto& call) { return service_answered(call); });
    }));
    auto tenth = ask_service_window("record");
    ASSERT_TRUE(poll_until([&] { return window.count() == 9; }));
    for (size_t i = 1; i < 9; ++i) {
        core_remote_answer(window.at(i).id, R"({"ok":true})");
    }
    EXPECT_EQ(service_answer(tenth), R"({"ok":true})");
    for (std::future<std::string>& call : waiting) {
        EXPECT_EQ(service_answer(call), R"({"ok":true})");
    }
}

TEST_F(RemoteService, StoppingEndsEveryWaitingCallAtOnceAndTheNextStartCountsFromOne) {
    start();
    auto first = ask_service_window("vcam");
    auto second = ask_service_window("ndi");
    ASSERT_TRUE(poll_until([&] { return window.count() == 2; }));
    core_remote_stop();
    EXPECT_EQ(service_answer(first), "error: Studio didn't answer in time");
    EXPECT_EQ(service_answer(second), "error: Studio didn't answer in time");
    EXPECT_EQ(server.stops, 1);
    core_remote_stop();
    EXPECT_EQ(server.stops, 1) << "stopping twice is harmless";
    auto refused = ask_service_window("vcam");
    EXPECT_EQ(service_answer(refused), "error: Studio's window isn't ready");
    EXPECT_EQ(window.count(), 2u);

    start();
    auto third = ask_service_window("record");
    ASSERT_TRUE(poll_until([&] { return window.count() == 3; }));
    EXPECT_EQ(window.at(2).id, 1u);
    core_remote_answer(1, R"({"ok":true})");
    EXPECT_EQ(service_answer(third), R"({"ok":true})");
}

// The window answers on another thread while a call waits, and while a server entry is itself
// waiting for the window: no lock of the entries is held across the wait.
TEST_F(RemoteService, TheWindowAnswersFromAnotherThreadWhileCallsWait) {
    start();
    server.settings_ask_window = true;
    auto settings = std::async(std::launch::async, [] {
        return ffi_testing::take(core_set_remote_control_settings(R"({"enabled":true})"));
    });
    auto live = ask_service_window("go_live");
    ASSERT_TRUE(poll_until([&] { return window.count() == 2; }));
    std::thread window_thread([&] {
        // The window's other entries keep working while both calls wait.
        core_remote_shell_state(R"({"viewers":{"kick":2}})");
        ffi_testing::take(core_remote_control_settings_json());
        for (size_t i = 0; i < 2; ++i) {
            const ServiceCall call = window.at(i);
            const bool check = call.request.find("settings_check") != std::string::npos;
            core_remote_answer(call.id, check ? R"({"checked":true})" : R"({"live":true})");
        }
    });
    window_thread.join();
    EXPECT_EQ(service_answer(live), R"({"live":true})");
    ASSERT_EQ(settings.wait_for(hang_limit), std::future_status::ready);
    EXPECT_EQ(settings.get(), R"({"checked":true})");
    EXPECT_EQ(service_text(json::Value(shell_state()->viewers)), R"({"kick":2})");
}

}  // namespace
}  // namespace tandra
