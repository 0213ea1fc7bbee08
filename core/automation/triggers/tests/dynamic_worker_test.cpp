// The dynamic worker: category and title rules, and dynamic sources switched by transactions.

#include <gtest/gtest.h>

#include <mutex>

#include "automation/triggers/dynamic_worker.h"
#include "automation/triggers/tests/recording_firing.h"
#include "model/dynamic/dynamic_library_json.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "testing/poll_until.h"

namespace tandra::testing {
namespace {

class DynamicWorkerTest : public ::testing::Test {
  protected:
    DynamicInputs inputs() {
        DynamicInputs in;
        in.snapshot = [this] {
            std::lock_guard lock(mutex);
            return std::make_shared<const ModelState>(model);
        };
        in.firing = &firing;
        in.announcements = &announcements;
        in.apply = [this](Transaction t) -> TransactionResult {
            std::lock_guard lock(mutex);
            applied.push_back(std::move(t));
            return transaction_results::Nothing{};
        };
        in.local_time = [] { return MatchContext{}; };
        return in;
    }
    // Announces, then hands the worker what its channel would have carried.
    void title(std::optional<std::string> text) {
        const auto before = announcements.current_title();
        announcements.announce_title_change(std::move(text));
        if (announcements.current_title() != before) {
            worker->take(dynamic_events::TitleChanged{before, announcements.current_title()});
        }
    }

    size_t fired_for_rule(const Uuid& rule) {
        return size_t(std::ranges::count(firing.fired, rule, &Fired::rule));
    }

    std::mutex mutex;
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    RecordingFiring firing;
    StreamAnnouncements announcements;
    std::vector<Transaction> applied;
    std::unique_ptr<DynamicWorker> worker;
};

TEST_F(DynamicWorkerTest, FiresCategoryRulesOnChangesBetweenTwoCategories) {
    const Uuid any = add_rule(model, TriggerCategoryChanged{});
    const Uuid chess = add_rule(model, TriggerCategoryChanged{CategoryRef{"", "Chess!"}});
    worker = std::make_unique<DynamicWorker>(inputs());
    announcements.announce_category_change("Just Chatting");
    worker->pass();
    EXPECT_TRUE(firing.fired.empty()) << "the first category is no change";
    announcements.announce_category_change("chess");
    worker->pass();
    ASSERT_EQ(firing.fired.size(), 2u);
    EXPECT_EQ(firing.fired[0].rule, any);
    EXPECT_EQ(firing.fired[1].rule, chess);
    EXPECT_EQ(firing.fired[1].fire.because, "the category changed to chess");
}

TEST_F(DynamicWorkerTest, FiresTitleRulesWhenThePhraseIsGained) {
    const Uuid any = add_rule(model, TriggerTitleChanged{});
    const Uuid giveaway = add_rule(model, TriggerTitleChanged{{"giveaway"}, false});
    add_rule(model, TriggerCategoryChanged{});
    announcements.announce_category_change("Art");
    worker = std::make_unique<DynamicWorker>(inputs());
    title("Morning stream");
    worker->pass();
    EXPECT_TRUE(firing.fired.empty()) << "the first title is no change";
    title("Morning giveaway stream");
    announcements.announce_category_change("Chess");
    worker->pass();
    ASSERT_EQ(firing.becauses(),
              (std::vector<std::string>{"the category changed to Chess",
                                        "the title changed to \"Morning giveaway stream\"",
                                        "the title changed to \"Morning giveaway stream\""}));
    EXPECT_EQ(fired_for_rule(giveaway), 1u);
    title("Evening giveaway");
    worker->pass();
    EXPECT_EQ(fired_for_rule(giveaway), 1u) << "kept, not gained";
    EXPECT_EQ(fired_for_rule(any), 2u);
}

TEST_F(DynamicWorkerTest, SwitchesADynamicSourceToItsChoice) {
    const Uuid snow = add_source(model, "Snow");
    const Uuid dynamic_id = add_source(model, "Backdrop", "tandra.dynamic");
    edit_source(model, dynamic_id, [&](Source& s) {
        dynamic::Library library{{}, snow, OnAirChange::now, {}};
        s.props.values["library"] = Value{PropertyOpaque{library_to_json(library)}};
    });
    worker = std::make_unique<DynamicWorker>(inputs());
    worker->pass();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].label, "Dynamic: Backdrop shows Snow");
    EXPECT_EQ(applied[0].origin, Origin{origins::System{}});
    EXPECT_EQ(applied[0].commands,
              (std::vector<Command>{
                  Command{commands::SetProperty{dynamic_id, "source", Value{PropertyNodeRef{snow}}}}}));
}

TEST_F(DynamicWorkerTest, ASourceOnAirWaitsForTheNextSceneUnlessItIsTheFirstPass) {
    const Uuid snow = add_source(model, "Snow");
    const Uuid rain = add_source(model, "Rain");
    const Uuid dynamic_id = add_source(model, "Backdrop", "tandra.dynamic");
    add_layer(model, *canvas_program_scene(model, main_canvas_id(model)), item_contents::Source{dynamic_id});
    const auto show_from = [&](const Uuid& fallback, std::optional<Uuid> shown) {
        edit_source(model, dynamic_id, [&](Source& s) {
            dynamic::Library library{{}, fallback, OnAirChange::next_scene, {}};
            s.props.values["library"] = Value{PropertyOpaque{library_to_json(library)}};
            s.props.values["source"] = Value{PropertyNodeRef{shown}};
        });
    };
    show_from(snow, std::nullopt);
    worker = std::make_unique<DynamicWorker>(inputs());
    worker->pass();
    ASSERT_EQ(applied.size(), 1u) << "the first pass puts every source right";
    show_from(rain, snow);  // the switch landed; then the library changes
    worker->pass();
    EXPECT_EQ(applied.size(), 1u) << "on air, it keeps its picture";
    worker->take(dynamic_events::SwitchNow{});
    worker->pass();
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[1].label, "Dynamic: Backdrop shows Rain");
}

TEST(DynamicWait, EndsJustAfterTheNextMinute) {
    EXPECT_EQ(dynamic_wait(60.0 * 1000 + 59.980), std::chrono::milliseconds(100));
    EXPECT_EQ(dynamic_wait(60.0 * 1000 + 30), std::chrono::milliseconds(30050));
    EXPECT_EQ(dynamic_wait(60.0 * 1000), std::chrono::milliseconds(60050));
}

TEST_F(DynamicWorkerTest, TheThreadHearsAnnouncementsAndStopsWhenItsOwnerGoes) {
    const Uuid rule = add_rule(model, TriggerTitleChanged{});
    announcements.announce_title_change("first");
    {
        DynamicWorkerThread thread(inputs());
        announcements.announce_title_change("second");
        EXPECT_TRUE(poll_until([&] {
            std::lock_guard lock(firing.mutex);
            return !firing.fired.empty();
        }));
    }
    EXPECT_EQ(firing.fired[0].rule, rule);
}

}  // namespace
}  // namespace tandra::testing
