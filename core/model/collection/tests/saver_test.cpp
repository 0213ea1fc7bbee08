// The saver thread driven through its queues: quiet-time saves, save-now answers, the final save
// and failures reported to subscribers.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "model/collection/collection_file.h"
#include "model/collection/collection_storage.h"
#include "model/collection/saver.h"
#include "model/state/tests/model_fixtures.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A saver on its own thread, with the ends the model thread and the handle would hold.
class Saver : public ::testing::Test {
  protected:
    Saver() {
        folder = fs::temp_directory_path() /
                 ("tandra-saver-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
    }
    ~Saver() override {
        stop();
        fs::remove_all(folder);
    }

    void start(SaverTiming timing = {100ms, 3'600'000ms, 600'000ms}) {
        auto changed = make_channel<SaveSignal>(1);
        auto stopped = make_channel<SaveSignal>(1);
        auto save_now = make_channel<SaveNowRequest>(4);
        changed_tx = changed.sender;
        stop_tx = stopped.sender;
        save_now_tx = save_now.sender;
        notices = add_subscriber(*subscribers);
        SaverLinks links{std::move(changed.receiver),
                         std::move(stopped.receiver),
                         std::move(save_now.receiver),
                         folder,
                         cell,
                         subscribers,
                         state.rev,
                         timing,
                         clock};
        thread = std::thread(saver_loop, std::move(links));
    }
    void stop() {
        if (thread.joinable()) {
            (void)stop_tx.send(SaveSignal{});
            thread.join();
        }
    }
    // Publishes the next revision, as the model thread does after a commit.
    void commit(std::string_view scene) {
        ModelState next = new_collection(1920, 1080, 60, scene);
        next.rev = ++state.rev;
        cell->store(std::make_shared<const ModelState>(std::move(next)));
        (void)changed_tx.try_send(SaveSignal{});
    }
    bool save_now(std::chrono::milliseconds timeout = hang_limit) {
        auto answer = make_channel<bool>(1);
        if (!save_now_tx.send_timeout(SaveNowRequest{answer.sender}, timeout)) {
            return false;
        }
        auto got = answer.receiver.recv_timeout(timeout);
        return got && *got;
    }
    std::string saved_scene() const {
        auto state = load_collection_state(folder);
        return state ? std::string(state->scenes.begin()->second->name.text()) : "nothing";
    }

    fs::path folder;
    ModelState state;
    const Clock* clock = &system_clock();
    std::shared_ptr<SnapshotCell> cell = std::make_shared<SnapshotCell>(
        std::make_shared<const ModelState>(new_collection(1920, 1080, 60, "Start")));
    std::shared_ptr<ModelSubscribers> subscribers = std::make_shared<ModelSubscribers>();
    EventSubscription notices;
    Sender<SaveSignal> changed_tx;
    Sender<SaveSignal> stop_tx;
    Sender<SaveNowRequest> save_now_tx;
    std::thread thread;
};

TEST_F(Saver, ABurstOfEditsIsWrittenOnceAfterTheQuietTime) {
    // The quiet time runs on the saver's own waits: long enough that the two edits always come
    // within it, even on a machine busy with a parallel sanitized test run.
    start({3000ms, 3'600'000ms, 600'000ms});
    commit("One");
    std::this_thread::sleep_for(30ms);
    commit("Two");
    EXPECT_FALSE(fs::exists(folder / "collection.json"));
    EXPECT_TRUE(poll_until([&] { return saved_scene() == "Two"; }));
    EXPECT_FALSE(fs::exists(folder / "collection.json.bak"));  // one write only
}

TEST_F(Saver, SaveNowWritesAtOnceAndAnswersTrueWithoutWritingWhenCurrent) {
    start({10'000ms, 3'600'000ms, 600'000ms});
    EXPECT_TRUE(save_now());  // nothing changed since the start
    EXPECT_FALSE(fs::exists(folder / "collection.json"));
    commit("Edited");
    EXPECT_TRUE(save_now());
    EXPECT_EQ(saved_scene(), "Edited");
}

TEST_F(Saver, TheFinalSaveWritesTheLastEditButNothingWhenCurrent) {
    start({10'000ms, 3'600'000ms, 600'000ms});
    commit("Last");
    stop();
    EXPECT_EQ(saved_scene(), "Last");

    fs::remove_all(folder);
    start();
    stop();
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(Saver, AFailedWriteIsReportedAndTriedAgain) {
    fs::create_directories(folder / "collection.json.tmp" / "in the way");
    start({10'000ms, 3'600'000ms, 600'000ms});
    commit("Blocked");
    EXPECT_FALSE(save_now());
    auto notice = notices.recv_timeout(hang_limit);
    ASSERT_TRUE(notice);
    const auto* failed = std::get_if<CoreSaveFailed>(&*notice);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->error.substr(0, 5), "i/o: ");
    EXPECT_FALSE(save_now());

    fs::remove_all(folder / "collection.json.tmp");
    EXPECT_TRUE(save_now());
    EXPECT_EQ(saved_scene(), "Blocked");
}

TEST_F(Saver, AutosavesOnlyFromQuietTimeSavesAfterTheSpacing) {
    ManualClock spacing_clock;  // stands still: only the test moves it on
    clock = &spacing_clock;
    // A quiet time long enough that the save-now below always comes first, even on a machine
    // busy with a parallel sanitized test run (one second was once not enough).
    start({3000ms, 3'600'000ms, 600'000ms});
    auto autosaves = [&] { return list_autosaves(folder / "autosave").size(); };

    commit("Early");
    ASSERT_TRUE(poll_until([&] { return saved_scene() == "Early"; }));
    // The saver decides on an autosave just after writing the file: a save-now, answered by the
    // same thread, waits until that decision is made, before the clock moves on below.
    EXPECT_TRUE(save_now());
    EXPECT_EQ(autosaves(), 0u);

    spacing_clock.set_monotonic_ns(600'000ms);
    commit("Now");
    EXPECT_TRUE(save_now());  // a save-now never autosaves...
    EXPECT_EQ(autosaves(), 0u);
    commit("Later");
    EXPECT_TRUE(poll_until([&] { return autosaves() == 1u; }));  // ...the quiet-time save does
}

}  // namespace
}  // namespace tandra
