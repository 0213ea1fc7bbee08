// The event callback: what reaches it, on which thread, and the calls it may not make.

#include <gtest/gtest.h>

#include <algorithm>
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
