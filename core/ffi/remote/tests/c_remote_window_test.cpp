// Remote control's requests to the desktop window through the C interface: the registered
// callback gets each request with its id, the window's answer wakes the one request it names,
// and a window that goes away fails what still waits.

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "control/window_requests.h"
#include "ffi/tests/c_interface_support.h"
#include "json/write.h"

namespace tandra {
namespace {

struct SeenWindowRequest {
    uint64_t id;
    std::string request;
};

// What the window's callback was handed, in order.
struct WindowCalls {
    std::mutex mutex;
    std::vector<SeenWindowRequest> seen;

    static void callback(void* user, uint64_t id, const char* request) {
        auto* calls = static_cast<WindowCalls*>(user);
        std::lock_guard lock(calls->mutex);
        calls->seen.push_back({id, request});
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return seen.size();
    }
    SeenWindowRequest at(size_t index) {
        std::lock_guard lock(mutex);
        return seen.at(index);
    }
    // The call whose request holds `op`.
    SeenWindowRequest with(const std::string& op) {
        std::lock_guard lock(mutex);
        for (const SeenWindowRequest& one : seen) {
            if (one.request.find("\"" + op + "\"") != std::string::npos) {
                return one;
            }
        }
        return {0, ""};
    }
};

std::future<std::string> ask_window_on_thread(std::string request, uint32_t wait_ms = 0) {
    return std::async(std::launch::async, [request = std::move(request), wait_ms] {
        return ffi_testing::take(core_test_ask_window(request.c_str(), wait_ms));
    });
}

bool window_answered(std::future<std::string>& answer) {
    return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

std::string wait_window_answer(std::future<std::string>& answer) {
    if (answer.wait_for(hang_limit) != std::future_status::ready) {
        return "(no answer)";
    }
    return answer.get();
}

class RemoteWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ffi_testing::take(core_remote_window_register(nullptr, "1.2.3", &WindowCalls::callback, &calls));
    }
    void TearDown() override { core_remote_window_unregister(); }

    ffi_testing::ScopedEnv hooks{"TANDRA_TEST_HOOKS", "1"};
    WindowCalls calls;
};

TEST_F(RemoteWindow, ARequestFromAnotherThreadReachesTheWindowAndGetsItsAnswer) {
    auto answer = ask_window_on_thread(R"({"start":true,"op":"record","canvas":null})");
    ASSERT_TRUE(poll_until([&] { return calls.count() == 1; }));
    const SeenWindowRequest seen = calls.at(0);
    EXPECT_EQ(seen.request, R"({"canvas":null,"op":"record","start":true})");
    EXPECT_FALSE(window_answered(answer));
    core_remote_window_reply(seen.id, R"({"ok": true, "path": "/rec/a.mkv"})");
    EXPECT_EQ(wait_window_answer(answer), R"({"ok":true,"path":"/rec/a.mkv"})");
    const auto setup = window_bridge_setup();
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->app_version, "1.2.3");
    EXPECT_FALSE(setup->data_folder);
}

TEST_F(RemoteWindow, EachAnswerWakesOnlyTheRequestItNames) {
    auto first = ask_window_on_thread(R"({"op":"go_live"})");
    auto second = ask_window_on_thread(R"({"op":"stop_stream"})");
    ASSERT_TRUE(poll_until([&] { return calls.count() == 2; }));
    const SeenWindowRequest live = calls.with("go_live");
    const SeenWindowRequest stop = calls.with("stop_stream");
    ASSERT_NE(live.id, stop.id);

    core_remote_window_reply(stop.id, R"({"ok":true,"was":"stop"})");
    EXPECT_EQ(wait_window_answer(second), R"({"ok":true,"was":"stop"})");
    EXPECT_FALSE(window_answered(first));
    // A second answer to the same id, and one to an id nobody asked, change nothing.
    core_remote_window_reply(stop.id, R"({"ok":true,"was":"late"})");
    core_remote_window_reply(live.id + stop.id + 100, R"({"ok":true,"was":"stranger"})");
    EXPECT_FALSE(window_answered(first));

    core_remote_window_reply(live.id, R"({"ok":true,"was":"live"})");
    EXPECT_EQ(wait_window_answer(first), R"({"ok":true,"was":"live"})");
}

TEST_F(RemoteWindow, TheWindowsAnswerTextIsReadLeniently) {
    struct Case {
        const char* reply;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {R"({"rows":[1,2]})", R"({"rows":[1,2]})"},
        {"not json", "{}"},
        {nullptr, "{}"},
        {"[1, 2]", "{}"},
        {"\xff\xfe", "{}"},
        {R"({"error":"Monitor bus must be 1 to 4."})", R"({"error":"Monitor bus must be 1 to 4."})"},
        {R"({"error": 5, "ok": false})", R"({"error":5,"ok":false})"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        auto answer = ask_window_on_thread(R"({"op":"monitor_bus"})");
        ASSERT_TRUE(poll_until([&] { return calls.count() == i + 1; }));
        core_remote_window_reply(calls.at(i).id, cases[i].reply);
        EXPECT_EQ(wait_window_answer(answer), cases[i].answer) << (cases[i].reply ? cases[i].reply : "null");
    }
}

TEST_F(RemoteWindow, UnregisteringFailsTheWaitingRequestsAtOnce) {
    // Both would wait a minute for an answer.
    auto first = ask_window_on_thread(R"({"op":"vcam"})");
    auto second = ask_window_on_thread(R"({"op":"ndi"})");
    ASSERT_TRUE(poll_until([&] { return calls.count() == 2; }));
    core_remote_window_unregister();
    EXPECT_EQ(wait_window_answer(first), R"({"error":"Studio didn't answer in time"})");
    EXPECT_EQ(wait_window_answer(second), R"({"error":"Studio didn't answer in time"})");
    // The window's late answer finds nobody waiting.
    core_remote_window_reply(calls.at(0).id, R"({"ok":true})");
}

TEST_F(RemoteWindow, WithoutAWindowNothingIsSent) {
    core_remote_window_unregister();
    auto answer = ask_window_on_thread(R"({"op":"stop_stream"})");
    EXPECT_EQ(wait_window_answer(answer), R"({"error":"Studio's window isn't ready"})");
    EXPECT_EQ(calls.count(), 0u);
}

TEST_F(RemoteWindow, ARequestNobodyAnswersGivesUpAfterItsWait) {
    auto answer = ask_window_on_thread(R"({"op":"replay"})", 50);
    EXPECT_EQ(wait_window_answer(answer), R"({"error":"Studio didn't answer in time"})");
    ASSERT_EQ(calls.count(), 1u);
    core_remote_window_reply(calls.at(0).id, R"({"ok":true})");
    // The next request gets a new id and its own answer.
    auto next = ask_window_on_thread(R"({"op":"replay"})");
    ASSERT_TRUE(poll_until([&] { return calls.count() == 2; }));
    EXPECT_NE(calls.at(1).id, calls.at(0).id);
    core_remote_window_reply(calls.at(1).id, R"({"ok":true,"n":2})");
    EXPECT_EQ(wait_window_answer(next), R"({"n":2,"ok":true})");
}

TEST_F(RemoteWindow, TheWindowStateIsKeptForRemoteClients) {
    core_remote_window_state(
        R"({"destinations":[{"id":"orbisk","live":true}],"chat_off":["kick"],)"
        R"("stream_info_off":"not a list","viewers":{"orbisk":4},"theme":{"id":"dark"},"extra":1})");
    const auto state = shell_state();
    ASSERT_TRUE(state);
    EXPECT_EQ(json::to_compact_text(json::Value(window_destinations())),
              R"([{"id":"orbisk","live":true}])");
    EXPECT_EQ(json::to_compact_text(json::Value(state->chat_off)), R"(["kick"])");
    EXPECT_TRUE(state->stream_info_off.empty());
    EXPECT_EQ(json::to_compact_text(json::Value(state->viewers)), R"({"orbisk":4})");
    EXPECT_EQ(json::to_compact_text(json::Value(state->theme)), R"({"id":"dark"})");
    // A document that is not an object leaves the state as it was.
    core_remote_window_state("[]");
    EXPECT_EQ(window_destinations().size(), 1u);
}

TEST_F(RemoteWindow, TheAttachedCoreAndRendererFollowTheLastCall) {
    auto core = ffi_testing::open_in_memory();
    core_remote_attach_renderer(core.get(), nullptr);
    EXPECT_EQ(attached_remote_core().core, core.get());
    EXPECT_EQ(attached_remote_core().renderer, nullptr);
    core_remote_attach_renderer(nullptr, nullptr);
    EXPECT_EQ(attached_remote_core().core, nullptr);
}

TEST_F(RemoteWindow, AClosedCoreIsForgotten) {
    auto core = ffi_testing::open_in_memory();
    auto other = ffi_testing::open_in_memory();
    core_remote_attach_renderer(core.get(), nullptr);
    core_close(other.release());
    EXPECT_EQ(attached_remote_core().core, core.get()) << "another core's close leaves it";
    core_close(core.release());
    EXPECT_EQ(attached_remote_core().core, nullptr);
}

}  // namespace
}  // namespace tandra
