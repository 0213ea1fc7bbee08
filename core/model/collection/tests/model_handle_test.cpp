// The model thread through its handle: commits publish a snapshot and notify subscribers before
// the answer comes back, nothing is published for empty or refused edits, and a closed model
// answers nothing.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "model/collection/collection_storage.h"
#include "model/collection/model_handle.h"
#include "model/devices/device_identity.h"
#include "model/devices/device_session.h"
#include "model/records/values/new_id.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tandra::testing;

Transaction rename(const Uuid& node, std::string name) {
    return Transaction{"Rename", origins::Ui{}, {commands::Rename{node, std::move(name)}}, {}};
}

uint64_t committed_rev(const TransactionResult& result) {
    const auto* committed = std::get_if<transaction_results::Committed>(&result);
    return committed != nullptr ? committed->rev : 0;
}

class ModelThread : public ::testing::Test {
  protected:
    ModelThread() : initial(new_collection(1920, 1080, 60, "Scene")) {
        scene = initial.scenes.begin()->first;
    }
    std::string scene_name(const ModelState& state) const {
        return std::string((*state.scenes.find(scene))->name.text());
    }

    ModelState initial;
    Uuid scene;
};

TEST_F(ModelThread, ACommitIsPublishedAndNotifiedBeforeItsAnswer) {
    auto model = spawn_model(initial, std::nullopt);
    auto notices = subscribe_events(*model);
    const auto before = model_snapshot(*model);

    const TransactionResult first = submit_transaction(*model, rename(scene, "One"));
    ASSERT_EQ(committed_rev(first), 1u);
    EXPECT_EQ(model_snapshot(*model)->rev, 1u);
    EXPECT_EQ(scene_name(*model_snapshot(*model)), "One");
    auto notice = notices.try_recv();  // already queued when the answer came
    ASSERT_TRUE(notice);
    ASSERT_TRUE(std::holds_alternative<CoreEvents>(*notice));
    EXPECT_EQ(std::get<CoreEvents>(*notice).rev, 1u);
    EXPECT_EQ(std::get<CoreEvents>(*notice).events,
              std::get<transaction_results::Committed>(first).events);

    EXPECT_EQ(committed_rev(submit_transaction(*model, rename(scene, "Two"))), 2u);
    EXPECT_EQ(std::get<CoreEvents>(*notices.try_recv()).rev, 2u);
    // An older snapshot stays as it was for whoever holds it.
    EXPECT_EQ(before->rev, 0u);
    EXPECT_EQ(scene_name(*before), "Scene");
}

// An edit from outside goes to the device layer first: what it appends is applied in the same
// step, and only a commit teaches the device session the devices it answered, then tells the
// layer. Edits of the core's own never reach it.
TEST_F(ModelThread, AnEditFromOutsideAsksTheDeviceLayerAndOnlyACommitIsLearned) {
    const DeviceIdentity webcam = new_identity("video", "v4l2", "cam-1", "Webcam");
    const Uuid camera = new_id();
    std::vector<uint64_t> seen_revs;
    int learned = 0;
    EditDevices devices{[&](Transaction& transaction, const ModelState& snapshot) {
                            seen_revs.push_back(snapshot.rev);
                            transaction.commands.push_back(commands::Rename{scene, "Seen"});
                            return std::vector<DeviceInUse>{{camera, webcam}};
                        },
                        [&] { ++learned; }};
    auto model = spawn_model(initial, std::nullopt, {}, std::move(devices));

    ASSERT_EQ(committed_rev(submit_edit(*model, rename(scene, "One"))), 1u);
    EXPECT_EQ(scene_name(*model_snapshot(*model)), "Seen") << "appended in the same transaction";
    EXPECT_EQ(undo_redo_labels(*model).undo, "Rename");
    const std::optional<DeviceMemory> remembered = remembered_device(camera);
    ASSERT_TRUE(remembered);
    EXPECT_EQ(remembered->device, webcam);
    EXPECT_EQ(learned, 1);
    forget_device_session(camera);

    // A refused edit: asked, but nothing is learned.
    Transaction refused = rename(scene, "Two");
    refused.commands.push_back(commands::Rename{new_id(), "Nobody"});
    EXPECT_FALSE(committed_rev(submit_edit(*model, std::move(refused))));
    EXPECT_FALSE(remembered_device(camera));
    EXPECT_EQ(learned, 1);
    EXPECT_EQ(seen_revs, (std::vector<uint64_t>{0, 1}));

    // The core's own edits go straight to the model.
    ASSERT_EQ(committed_rev(submit_transaction(*model, rename(scene, "Three"))), 2u);
    EXPECT_EQ(scene_name(*model_snapshot(*model)), "Three");
    EXPECT_EQ(seen_revs.size(), 2u);
    EXPECT_FALSE(remembered_device(camera));
}

// A subscriber to the model's end hears none of its commits, beside one that hears them all, and
// learns of the end once the model is gone.
TEST_F(ModelThread, ASubscriberToTheEndHearsNoCommitOnlyTheEnd) {
    auto model = spawn_model(initial, std::nullopt);
    auto ending = subscribe_to_end(*model);
    auto notices = subscribe_events(*model);
    for (const char* name : {"One", "Two", "Three"}) {
        ASSERT_TRUE(committed_rev(submit_transaction(*model, rename(scene, name))));
    }
    for (uint64_t rev = 1; rev <= 3; ++rev) {
        auto notice = notices.try_recv();
        ASSERT_TRUE(notice);
        EXPECT_EQ(std::get<CoreEvents>(*notice).rev, rev);
    }
    auto none = ending.try_recv();
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), RecvError::Empty);
    std::thread waiter([&] {
        auto end = ending.recv();  // woken by the end only
        ASSERT_FALSE(end);
        EXPECT_EQ(end.error(), RecvError::Disconnected);
    });
    model.reset();
    waiter.join();
    EXPECT_FALSE(notices.recv_timeout(std::chrono::seconds(30)));
}

TEST_F(ModelThread, EmptyAndRefusedEditsPublishAndNotifyNothing) {
    auto model = spawn_model(initial, std::nullopt);
    auto notices = subscribe_events(*model);
    EXPECT_TRUE(std::holds_alternative<transaction_results::Nothing>(
        submit_transaction(*model, Transaction{"Nothing", origins::Ui{}, {}, {}})));
    const TransactionResult refused = submit_transaction(*model, rename(new_id(), "X"));
    ASSERT_TRUE(std::holds_alternative<transaction_results::Rejected>(refused));
    EXPECT_EQ(std::get<transaction_results::Rejected>(refused).index, 0u);
    EXPECT_EQ(model_snapshot(*model)->rev, 0u);
    EXPECT_FALSE(notices.try_recv());
}

TEST_F(ModelThread, UndoAndRedoGoThroughTheThreadWithTheirLabels) {
    auto model = spawn_model(initial, std::nullopt);
    EXPECT_EQ(undo_redo_labels(*model), HistoryLabels{});
    EXPECT_TRUE(std::holds_alternative<transaction_results::Nothing>(undo_and_wait(*model)));
    EXPECT_TRUE(std::holds_alternative<transaction_results::Nothing>(redo_and_wait(*model)));

    submit_transaction(*model, rename(scene, "Renamed"));
    EXPECT_EQ(undo_redo_labels(*model), (HistoryLabels{"Rename", std::nullopt}));
    EXPECT_EQ(committed_rev(undo_and_wait(*model)), 2u);
    EXPECT_EQ(scene_name(*model_snapshot(*model)), "Scene");
    EXPECT_EQ(undo_redo_labels(*model), (HistoryLabels{std::nullopt, "Rename"}));
    EXPECT_EQ(committed_rev(redo_and_wait(*model)), 3u);
    EXPECT_EQ(scene_name(*model_snapshot(*model)), "Renamed");
}

TEST_F(ModelThread, ClientsOnOtherThreadsAreServedOneAtATime) {
    auto model = spawn_model(initial, std::nullopt);
    std::vector<std::thread> senders;
    for (int i = 0; i < 4; ++i) {
        senders.emplace_back([client = model_client(*model), this, i] {
            for (int j = 0; j < 10; ++j) {
                submit_transaction(client, rename(scene, "S" + std::to_string(i * 10 + j)));
            }
        });
    }
    for (auto& sender : senders) {
        sender.join();
    }
    EXPECT_EQ(model_snapshot(*model)->rev, 40u);
}

TEST_F(ModelThread, AClosedModelAnswersNothingAndKeepsItsLastSnapshot) {
    auto model = spawn_model(initial, std::nullopt);
    submit_transaction(*model, rename(scene, "Last"));
    ModelClient client = model_client(*model);
    model.reset();
    EXPECT_TRUE(std::holds_alternative<transaction_results::Nothing>(
        submit_transaction(client, rename(scene, "Late"))));
    EXPECT_EQ(scene_name(*client_snapshot(client)), "Last");
}

TEST_F(ModelThread, WithAFolderEditsReachTheFileBySaveNowAndAtClose) {
    const fs::path folder =
        fs::temp_directory_path() / ("tandra-model-thread-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    {
        auto model = spawn_model(initial, folder, SaverTiming{60'000ms, 3'600'000ms, 600'000ms});
        EXPECT_TRUE(save_now(*model, 5000ms));  // nothing changed: nothing written
        EXPECT_FALSE(fs::exists(folder / "collection.json"));
        submit_transaction(*model, rename(scene, "Saved now"));
        EXPECT_TRUE(save_now(*model, 5000ms));
        EXPECT_EQ(scene_name(*load_collection_state(folder)), "Saved now");
        submit_transaction(*model, rename(scene, "At close"));
    }
    EXPECT_EQ(scene_name(*load_collection_state(folder)), "At close");
    fs::remove_all(folder);

    auto unsaved = spawn_model(initial, std::nullopt);
    EXPECT_TRUE(save_now(*unsaved, 0ms));
}

TEST_F(ModelThread, ClosingRightAfterOpeningEndsBothThreads) {
    const fs::path folder =
        fs::temp_directory_path() / ("tandra-model-close-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    for (int round = 0; round < 3; ++round) {
        auto model = spawn_model(initial, folder, SaverTiming{60'000ms, 3'600'000ms, 600'000ms});
        ModelClient client = model_client(*model);
        model.reset();  // returns only once both threads have ended
        EXPECT_TRUE(std::holds_alternative<transaction_results::Nothing>(
            submit_transaction(client, rename(scene, "Late"))));
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace tandra
