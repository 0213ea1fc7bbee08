// The lists of a fire: reference scores from a source's detail, the rules' actions, and the
// seeing source a fire names.

#include <gtest/gtest.h>

#include "detect/evaluation/fire_details.h"

namespace tandra::detect {
namespace {

Uuid rule_id(uint8_t last) {
    Uuid u{};
    u.bytes[15] = last;
    return u;
}

TEST(FireDetails, ReferenceScoresFromTheDetail) {
    const ReferenceRegion detector_region{0.1, 0.2, 0.3, 0.4};
    const std::vector<Reference> refs{
        ReferenceImage{"C:\\shots\\win.png", 1080, std::nullopt},
        ReferenceImage{"results/", 1080, ReferenceRegion{0, 0, 0.5, 0.5}},
        ReferenceWords{"VICTORY", WordsMode::contains, std::nullopt, 0.3f, std::nullopt},
    };
    WatchDetail detail;
    detail.scores = {{true, 0.91f}, {false, 0.5f}};
    detail.matches = {{true, {0.1, 0.2, 0.05, 0.05}}, {false, {}}};
    std::vector<RefScore> out;
    build_reference_scores(refs, 0, detail, detector_region, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], (RefScore{0, "reference", "image", "win.png", std::nullopt, 0.91f,
                                detector_region, std::array<double, 4>{0.1, 0.2, 0.05, 0.05}}));
    EXPECT_EQ(out[1].file, "");
    EXPECT_EQ(out[1].score, std::nullopt);  // not produced, whatever the value
    EXPECT_EQ(out[1].region, (ReferenceRegion{0, 0, 0.5, 0.5}));
    EXPECT_EQ(out[2].which, "also 2");
    EXPECT_EQ(out[2].words, "VICTORY");
    EXPECT_EQ(out[2].file, std::nullopt);
    EXPECT_EQ(out[2].score, std::nullopt);
    EXPECT_EQ(out[2].found_at, std::nullopt);
}

TEST(FireDetails, RuleActionsByKindAndChange) {
    ModelState collection;
    Rule cheer;
    cheer.id = rule_id(1);
    cheer.name = "Cheer";
    collection.rules = collection.rules.set(cheer.id, std::make_shared<const Rule>(cheer));
    const std::vector<RuleOutcome> outcomes{{RuleChange::switched_on, rule_id(1), true},
                                            {RuleChange::unchanged, rule_id(2), true},
                                            {RuleChange::unchanged, rule_id(2), false}};
    const std::vector<RuleOutcome> exits{{RuleChange::switched_off, rule_id(1), false},
                                         {RuleChange::unchanged, rule_id(2), true},
                                         {RuleChange::unchanged, rule_id(2), false}};
    std::vector<FireRule> enter, exit;
    describe_rule_outcomes(outcomes, FireSide::enter, collection, enter);
    describe_rule_outcomes(exits, FireSide::exit, collection, exit);
    std::vector<std::string> actions;
    for (const auto& r : enter) actions.push_back(r.action);
    for (const auto& r : exit) actions.push_back(r.action);
    EXPECT_EQ(actions, (std::vector<std::string>{"started", "already on", "waiting", "stopped",
                                                 "still on", "off"}));
    EXPECT_EQ(enter[0].name, "Cheer");
    EXPECT_EQ(enter[1].name, "");  // no longer in the collection
    EXPECT_EQ(enter[1].id, rule_id(2));
}

TEST(FireDetails, TheLowestRankedSeeingSourceIsNamed) {
    const std::map<Uuid, int64_t> ranks{{rule_id(2), 1}, {rule_id(4), 1}};
    EXPECT_EQ(choose_seeing_source({rule_id(2), rule_id(3), rule_id(4)}, ranks, {3, rule_id(1)}),
              std::pair(int64_t{1}, rule_id(2)));
    EXPECT_EQ(choose_seeing_source({}, ranks, {3, rule_id(1)}), std::pair(int64_t{3}, rule_id(1)));
}

}  // namespace
}  // namespace tandra::detect
