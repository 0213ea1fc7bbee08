// How a remote edit reaches the model: the caller's origin, a refusal with the refused command's
// index, and a model that doesn't answer in time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "control/catalog/remote_edit.h"
#include "control/catalog/tests/catalog_test_support.h"
#include "control/catalog/tests/remote_studio.h"
#include "model/commands/command_error.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::control {
namespace {

using catalog_tests::outcome_text;

TEST(RemoteEdit, TheOriginNamesTheClientOrThePlugIn) {
    struct OriginCase {
        std::string label;
        Origin origin;
    };
    for (const OriginCase& c : std::vector<OriginCase>{
             {"api:Deck", origins::Api{.client = "Deck"}},
             {"api:", origins::Api{.client = ""}},
             {"plugin org.example.lights", origins::Plugin{.id = "org.example.lights"}},
             {"Deck", origins::Api{.client = "Deck"}},
         }) {
        EXPECT_EQ(caller_origin(CallerRecord{.label = c.label}), c.origin) << c.label;
    }
}

TEST(RemoteEdit, SwitchWordsTurnOnFlipOrTurnOff) {
    struct WordCase {
        std::string_view word;
        bool from_off;
        bool from_on;
    };
    for (const WordCase& c : std::vector<WordCase>{{"on", true, true},
                                                   {"show", true, true},
                                                   {"mute", true, true},
                                                   {"start", true, true},
                                                   {"toggle", true, false},
                                                   {"off", false, false},
                                                   {"", false, false},
                                                   {"On", false, false},
                                                   {"TOGGLE", false, false}}) {
        EXPECT_EQ(mode_wanted(c.word, false), c.from_off) << c.word;
        EXPECT_EQ(mode_wanted(c.word, true), c.from_on) << c.word;
    }
}

TEST(RemoteEdit, EachRemoteEditIsOneUndoStepOfItsOwn) {
    ModelState collection = new_collection(1280, 720, 30, "Intro");
    const Uuid talk = tandra::testing::add_scene(collection, "Talk");
    catalog_tests::RemoteStudio studio(collection);
    ASSERT_TRUE(studio.call("vcam.source", R"({"scene":"Talk","mode":"scene"})"));
    ASSERT_TRUE(studio.call("vcam.source", R"({"mode":"on_air"})"));
    EXPECT_EQ(studio.undo_label(), "The virtual camera sends what's on air");
    ASSERT_TRUE(std::holds_alternative<transaction_results::Committed>(studio.undo()));
    EXPECT_EQ(studio.now()->vcam_scene, talk);
    EXPECT_EQ(studio.undo_label(), "The virtual camera sends a scene");
    ASSERT_TRUE(std::holds_alternative<transaction_results::Committed>(studio.undo()));
    EXPECT_EQ(studio.now()->vcam_scene, std::nullopt);
    EXPECT_EQ(studio.undo_label(), std::nullopt);
}

// A stand-in model thread: the test decides what each edit is answered, or holds it unanswered.
class HeldModel : public ::testing::Test {
  protected:
    void SetUp() override {
        auto [requests, queue] = make_channel<ModelRequest>(4);
        queue_ = std::move(queue);
        ModelState collection = new_collection(1280, 720, 30, "Intro");
        layer_ = tandra::testing::add_layer(collection, collection.scenes.begin()->first,
                                            item_contents::Divider{});
        auto state = std::make_shared<const ModelState>(std::move(collection));
        attach_model(controller_->core(),
                     ModelClient{.requests = std::move(requests),
                                 .snapshots = std::make_shared<const SnapshotCell>(state)},
                     EventSubscription{});
        context_.controller = controller_->shared_core();
    }
    void TearDown() override { detach_model(controller_->core()); }

    std::string restart() {
        CallerRecord caller{.label = "api:Deck"};
        return outcome_text(execute_action(
            context_, caller, "layer.restart",
            catalog_tests::parse("{\"layer\":\"" + uuid_text(layer_) + "\"}")));
    }

    std::shared_ptr<testing::FakeHost> host_ = std::make_shared<testing::FakeHost>();
    std::unique_ptr<Controller> controller_ = start_controller(host_, nullptr);
    ActionContext context_{.host = host_, .controller = nullptr};
    Receiver<ModelRequest> queue_;
    Uuid layer_;
};

TEST_F(HeldModel, AnEditTheModelRefusesAnswersItsTextAndTheCommandsIndex) {
    const Uuid gone = new_id();
    std::thread model([&] {
        auto request = queue_.recv();
        ASSERT_TRUE(request);
        auto* apply = std::get_if<model_requests::Apply>(&*request);
        ASSERT_NE(apply, nullptr);
        EXPECT_EQ(apply->transaction.origin, Origin{origins::Api{.client = "Deck"}});
        EXPECT_EQ(apply->transaction.label, "Restart layer");
        EXPECT_EQ(apply->transaction.coalesce, std::nullopt);
        (void)apply->answer.send(transaction_results::Rejected{
            .index = 0, .error = command_errors::UnknownNode{gone}});
    });
    CallerRecord caller{.label = "api:Deck"};
    const ActionResult result = execute_action(
        context_, caller, "layer.restart",
        catalog_tests::parse("{\"layer\":\"" + uuid_text(layer_) + "\"}"));
    model.join();
    ASSERT_FALSE(result);
    const std::string text = command_error_text(CommandError{command_errors::UnknownNode{gone}});
    EXPECT_EQ(result.error().code, -32016);
    EXPECT_EQ(result.error().message, text);
    EXPECT_EQ(result.error().data, (json::Value(json::Object{{"error", text}, {"index", uint64_t{0}}})));
}

TEST_F(HeldModel, AModelThatDoesntAnswerWithinTheWaitGivesUpTheRequest) {
    context_.edit_wait = std::chrono::milliseconds(20);
    EXPECT_EQ(restart(), "-32015 Studio didn't answer in time (the change may still be made)");
    // The request reached the model all the same.
    EXPECT_TRUE(queue_.try_recv());
}

TEST_F(HeldModel, AModelThatEndedIsAClosingCollection) {
    queue_ = Receiver<ModelRequest>();
    EXPECT_EQ(restart(), "-32015 the collection is closing");
}

}  // namespace
}  // namespace tandra::control
