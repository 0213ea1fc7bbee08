#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "answers/replies/raid_selection.h"

namespace tandra {
namespace {

RaidTarget named(std::string id, std::string login) {
    RaidTarget t;
    t.id = std::move(id);
    t.login = std::move(login);
    return t;
}

// Matches keyed by the candidate's id; a candidate not in the table does not match.
MatchOf table(std::map<std::string, std::optional<RaidMatch>> matches) {
    return [matches = std::move(matches)](const RaidTarget& t) -> std::optional<RaidMatch> {
        auto it = matches.find(t.id);
        return it == matches.end() ? std::nullopt : it->second;
    };
}

RaidMatch match(MatchLevel level, float confidence, std::string summary) {
    RaidMatch m;
    m.match = level;
    m.confidence = confidence;
    m.summary = std::move(summary);
    return m;
}

class FixedClient : public RaidClient {
  public:
    explicit FixedClient(std::optional<json::Value> state) : state_(std::move(state)) {}
    std::optional<json::Value> own_channel_state() const override { return state_; }

  private:
    std::optional<json::Value> state_;
};

TEST(RaidSelection, CountingDownRaidsKeepTheirPlaceInTheList) {
    auto client = std::make_shared<FixedClient>(std::nullopt);
    std::vector<RunningRaid> raids(3);
    raids[0].state.phase = RaidPhase::counting_down;
    raids[1].state.phase = RaidPhase::sent;
    raids[2].state.phase = RaidPhase::counting_down;
    raids[2].platform = client;
    std::vector<CountingDownRaid> kept = counting_down_raids(raids);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].position, 0u);
    EXPECT_EQ(kept[1].position, 2u);
    EXPECT_EQ(kept[1].raid.platform, client);  // shared, not copied
}

TEST(RaidSelection, ALinkedMatchComesFirstElseTheMostConfidentLaterOneWins) {
    const std::vector<RaidTarget> three = {named("a", "a"), named("b", "b"), named("c", "c")};
    auto matches = table({{"a", match(MatchLevel::likely, 0.9f, "a")},
                          {"b", match(MatchLevel::linked, 0.1f, "b")},
                          {"c", match(MatchLevel::possible, 0.5f, "c")}});
    EXPECT_EQ(first_linked_match(three, matches)->summary, "b");
    const std::vector<RaidTarget> without_linked = {named("a", "a"), named("c", "c")};
    EXPECT_FALSE(first_linked_match(without_linked, matches));
    EXPECT_EQ(best_match(without_linked, matches)->summary, "a");

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::vector<float> confidences;  // candidate i matches with confidences[i]
        std::optional<size_t> best;
    };
    const Case cases[] = {
        {{0.8f, 0.8f}, 1},  // equal confidences: the later one
        {{0.9f, 0.2f}, 0},
        {{nan, 0.9f}, 0},  // a positive NaN is above every number
        {{0.9f, nan}, 1},
        {{-0.0f, 0.0f}, 1},
        {{0.0f, -0.0f}, 0},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::vector<RaidTarget> candidates;
        std::map<std::string, std::optional<RaidMatch>> by_id;
        for (size_t i = 0; i < c.confidences.size(); ++i) {
            std::string id = std::to_string(i);
            candidates.push_back(named(id, id));
            by_id[id] = match(MatchLevel::possible, c.confidences[i], id);
        }
        // A candidate without a match is skipped wherever it stands.
        candidates.push_back(named("none", "none"));
        std::optional<RaidMatch> best = best_match(candidates, table(by_id));
        if (c.best) {
            ASSERT_TRUE(best);
            EXPECT_EQ(best->summary, std::to_string(*c.best));
        } else {
            EXPECT_FALSE(best);
        }
    }
}

TEST(RaidSelection, CandidatesKeepTheirOrderWithTheirClientsAnswers) {
    auto answering = std::make_shared<FixedClient>(json::Value("live"));
    auto silent = std::make_shared<FixedClient>(std::nullopt);
    RaidClientLookup lookup = [&](std::string_view platform) -> std::shared_ptr<RaidClient> {
        if (platform == "twitch") return answering;
        if (platform == "kick") return silent;
        return nullptr;
    };
    std::vector<CandidateWithClient> out = raid_candidates_with_clients(
        {{"kick", named("1", "k")}, {"twitch", named("2", "t")}, {"rumble", named("3", "r")}},
        lookup);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].candidate.platform, "kick");
    EXPECT_EQ(out[0].client, nullptr);  // no answer: the client is let go
    EXPECT_FALSE(out[0].own_channel);
    EXPECT_EQ(out[1].client, answering);
    EXPECT_EQ(out[1].own_channel, json::Value("live"));
    EXPECT_EQ(out[2].client, nullptr);
    EXPECT_EQ(out[2].candidate.target.id, "3");
}

TEST(RaidSelection, TargetsAreFoundByIdOrByLoginIgnoringTheCaseOfLatinLetters) {
    const std::vector<RaidTarget> targets = {named("10", "Luna"), named("11", "luna"),
                                             named("12", "\xC3\xA9lan")};
    struct Case {
        std::string id;
        std::string login;
        const RaidTarget* by_login;
        const RaidTarget* by_id_or_login;
    };
    const Case cases[] = {
        {"", "LUNA", &targets[0], &targets[0]},
        {"11", "LUNA", &targets[0], &targets[0]},  // the first target hits by its login
        {"11", "nobody", nullptr, &targets[1]},
        {"", "\xC3\x89LAN", nullptr, nullptr},  // only A-Z fold
        {"", "lun", nullptr, nullptr},
        {"", "", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_target_by_login(targets, c.login), c.by_login) << c.login;
        EXPECT_EQ(find_target_by_id_or_login(targets, c.id, c.login), c.by_id_or_login)
            << c.id << " " << c.login;
    }
}

}  // namespace
}  // namespace tandra
