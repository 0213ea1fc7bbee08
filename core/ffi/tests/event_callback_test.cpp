// The event callback: what reaches it, on which thread, and the calls it may not make.

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "testing/poll_until.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

constexpr const char* scene_a = "0192f3a0-7a5e-7000-8000-00000000000a";
constexpr const char* scene_b = "0192f3a0-7a5e-7000-8000-00000000000b";

TEST(CoreEvents, OnlyMessagesAfterTheCallbackArriveOnTheNoticePump) {
    CoreHandle core = open_in_memory();
    EventRecorder recorder;
    // Without a callback the message is read and dropped.
    take(core_apply_transaction(core.get(), ui_transaction("A", create_scene(scene_a, "A")).c_str()));
    core_set_event_callback(core.get(), EventRecorder::callback, &recorder);
    take(core_apply_transaction(core.get(), ui_transaction("B", create_scene(scene_b, "B")).c_str()));
    ASSERT_TRUE(recorder.wait_for(1));

    core_set_event_callback(core.get(), nullptr, nullptr);
    take(core_undo(core.get()));
    std::lock_guard guard(recorder.lock);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0],
              std::string(R"({"kind":"events","rev":2,"events":[{"event":"node_created","id":")") +
                  scene_b +
                  R"("},{"event":"committed","rev":2,"label":"B"}]})");
    // The operating system keeps 15 bytes of a thread's name.
    EXPECT_EQ(recorder.threads[0], "tandra-notice-p");
}

TEST(CoreEvents, ACallbackStoredAgainHearsTheNextMessagesEachWholeAndInOrder) {
    constexpr const char* scene_c = "0192f3a0-7a5e-7000-8000-00000000000c";
    constexpr const char* scene_d = "0192f3a0-7a5e-7000-8000-00000000000d";
    CoreHandle core = open_in_memory();
    EventRecorder recorder;
    core_set_event_callback(core.get(), EventRecorder::callback, &recorder);
    // Two edits back to back: two calls.
    take(core_apply_transaction(core.get(), ui_transaction("A", create_scene(scene_a, "A")).c_str()));
    take(core_apply_transaction(core.get(), ui_transaction("B", create_scene(scene_b, "B")).c_str()));
    ASSERT_TRUE(recorder.wait_for(2));
    core_set_event_callback(core.get(), nullptr, nullptr);
    take(core_apply_transaction(core.get(), ui_transaction("C", create_scene(scene_c, "C")).c_str()));
    core_set_event_callback(core.get(), EventRecorder::callback, &recorder);
    take(core_apply_transaction(core.get(), ui_transaction("D", create_scene(scene_d, "D")).c_str()));
    ASSERT_TRUE(recorder.wait_for(3));
    std::lock_guard guard(recorder.lock);
    ASSERT_EQ(recorder.messages.size(), 3u) << "nothing is kept for a callback stored later";
    const char* labels[] = {"A", "B", "D"};
    const int revs[] = {1, 2, 4};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(labels[i]);
        const std::string& message = recorder.messages[i];
        EXPECT_TRUE(message.starts_with("{\"kind\":\"events\",\"rev\":" + std::to_string(revs[i]) + ","))
            << message;
        EXPECT_TRUE(message.ends_with("{\"event\":\"committed\",\"rev\":" + std::to_string(revs[i]) +
                                      ",\"label\":\"" + labels[i] + "\"}]}"))
            << message;
    }
}

// A callback that holds the first message until the test lets it go.
struct HeldCallback {
    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
    static void callback(void* user, const char*) {
        auto* self = static_cast<HeldCallback*>(user);
        std::unique_lock guard(self->lock);
        self->entered = true;
        self->changed.notify_all();
        self->changed.wait(guard, [&] { return self->released; });
    }
};

TEST(CoreEvents, ClosingWaitsForTheCallbackThatIsRunning) {
    TandraCore* core = core_open(nullptr, nullptr);
    ASSERT_NE(core, nullptr);
    HeldCallback held;
    core_set_event_callback(core, HeldCallback::callback, &held);
    take(core_apply_transaction(core, ui_transaction("A", create_scene(scene_a, "A")).c_str()));
    {
        std::unique_lock guard(held.lock);
        ASSERT_TRUE(held.changed.wait_for(guard, hang_limit, [&] { return held.entered; }));
    }
    std::atomic<bool> closed{false};
    std::thread closing([&] {
        core_close(core);
        closed = true;
    });
    // However long this takes, the close can't have returned while the callback runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(closed.load());
    {
        std::lock_guard guard(held.lock);
        held.released = true;
    }
    held.changed.notify_all();
    closing.join();
    EXPECT_TRUE(closed.load());
}

struct Reentry {
    TandraCore* core = nullptr;
    EventRecorder recorder;
    static void callback(void* user, const char* message) {
        auto* self = static_cast<Reentry*>(user);
        // Both would wait for this very call; they are refused and return at once.
        core_set_event_callback(self->core, nullptr, nullptr);
        core_close(self->core);
        EventRecorder::callback(&self->recorder, message);
    }
};

TEST(CoreEvents, CallsThatWouldWaitForTheCallbackAreRefusedFromInsideIt) {
    CoreHandle core = open_in_memory();
    Reentry reentry{core.get(), {}};
    core_set_event_callback(core.get(), Reentry::callback, &reentry);
    take(core_apply_transaction(core.get(), ui_transaction("A", create_scene(scene_a, "A")).c_str()));
    take(core_apply_transaction(core.get(), ui_transaction("B", create_scene(scene_b, "B")).c_str()));
    // The callback stayed in place through the first message, and the core stayed open.
    EXPECT_TRUE(reentry.recorder.wait_for(2));
    EXPECT_NE(take(core_state(core.get())).find(R"("rev":2})"), std::string::npos);
}

TEST(CoreEvents, AFailedSaveReachesTheCallback) {
    ScratchFolder folder;
    CoreHandle core(core_open(folder.path().c_str(), nullptr));
    ASSERT_NE(core, nullptr);
    // A folder in the temporary file's place makes every write fail, whoever runs the test.
    std::filesystem::create_directory(folder.path() / "collection.json.tmp");
    EventRecorder recorder;
    core_set_event_callback(core.get(), EventRecorder::callback, &recorder);
    take(core_apply_transaction(core.get(), ui_transaction("A", create_scene(scene_a, "A")).c_str()));
    EXPECT_EQ(core_save_now(core.get(), 5000), 0);
    ASSERT_TRUE(recorder.wait_for(2));
    std::lock_guard guard(recorder.lock);
    EXPECT_TRUE(recorder.messages[1].starts_with(R"({"kind":"save_failed","error":"i/o: )"))
        << recorder.messages[1];
}

TEST(CoreEvents, CloseEndsEveryThreadTheCoreStarted) {
    ASSERT_TRUE(core_threads().empty());
    TandraCore* core = core_open(nullptr, nullptr);
    ASSERT_NE(core, nullptr);
    // Each thread names itself once it runs, so the names may take a moment to show.
    for (const char* name : {"tandra-model", "tandra-notice-p", "tandra-media-pr",
                             "tandra-audio-br", "tandra-chat-tri", "tandra-automati"}) {
        EXPECT_TRUE(poll_until([&] {
            std::vector<std::string> running = core_threads();
            return std::find(running.begin(), running.end(), name) != running.end();
        })) << name;
    }
    core_close(core);
    EXPECT_EQ(core_threads(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tandra
