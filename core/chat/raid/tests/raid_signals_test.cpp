#include "chat/raid/raid_signals.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tandra::chat {
namespace {

using raid_signal_kinds::Cancelled;
using raid_signal_kinds::Launched;
using raid_signal_kinds::Started;

std::vector<uint64_t> seqs(const std::vector<RaidSignal>& signals) {
    std::vector<uint64_t> out;
    for (const RaidSignal& signal : signals) {
        out.push_back(signal.seq);
    }
    return out;
}

TEST(RaidSignals, NumberedBoundedAndPerPlatform) {
    RaidSignals store;
    EXPECT_EQ(last_raid_signal_seq(store), 0u);
    push_raid_signal(store, ChatPlatform::orbisk, Started{"s1", "luna", 5});
    EXPECT_EQ(raid_signals_since(store, ChatPlatform::orbisk, 0),
              (std::vector<RaidSignal>{{1, ChatPlatform::orbisk, Started{"s1", "luna", 5}}}));
    for (int i = 2; i <= 70; ++i) {
        push_raid_signal(store, i == 70 ? ChatPlatform::twitch : ChatPlatform::orbisk,
                         Cancelled{std::nullopt, "r"});
    }
    EXPECT_EQ(last_raid_signal_seq(store), 70u);
    std::vector<uint64_t> kept;
    for (uint64_t seq = 7; seq < 70; ++seq) {
        kept.push_back(seq);
    }
    EXPECT_EQ(seqs(raid_signals_since(store, ChatPlatform::orbisk, 0)), kept);
    EXPECT_EQ(seqs(raid_signals_since(store, ChatPlatform::twitch, 0)), std::vector<uint64_t>{70});
    EXPECT_THAT(raid_signals_since(store, ChatPlatform::twitch, 70), ::testing::IsEmpty());
    EXPECT_THAT(raid_signals_since(store, ChatPlatform::kick, 0), ::testing::IsEmpty());
}

TEST(RaidSignals, ProcessStoreIsOne) {
    EXPECT_EQ(&raid_signals(), &raid_signals());
}

RaidSignal signal(RaidSignalKind kind) {
    return {1, ChatPlatform::orbisk, std::move(kind)};
}

TEST(ApplyRaidSignals, FoldsIntoAWaitingRaid) {
    struct Case {
        const char* name;
        std::vector<RaidSignal> signals;
        RaidState state;
        std::optional<int64_t> countdown;
        std::optional<uint64_t> viewers;
        std::string message;
    };
    const Case cases[] = {
        {"start for the target in another case",
         {signal(Started{"s", "SomeOne", 99})},
         RaidState::waiting,
         99,
         std::nullopt,
         ""},
        {"start without countdown",
         {signal(Started{"s", "someone", std::nullopt})},
         RaidState::waiting,
         std::nullopt,
         std::nullopt,
         ""},
        {"launch for another target",
         {signal(Launched{std::nullopt, "other", 5})},
         RaidState::waiting,
         std::nullopt,
         std::nullopt,
         ""},
        {"launch",
         {signal(Started{"s", "someone", 99}), signal(Launched{"s", "SOMEONE", 12})},
         RaidState::launched,
         std::nullopt,
         12,
         ""},
        {"launch without count",
         {signal(Launched{std::nullopt, "someone", std::nullopt})},
         RaidState::launched,
         std::nullopt,
         std::nullopt,
         ""},
        {"cancel whatever its target",
         {signal(Started{"s", "someone", 99}), signal(Cancelled{"other", "Raid cancelled."})},
         RaidState::cancelled,
         std::nullopt,
         std::nullopt,
         "Raid cancelled."},
        {"nothing after the end",
         {signal(Launched{std::nullopt, "someone", 3}), signal(Cancelled{std::nullopt, "late"})},
         RaidState::launched,
         std::nullopt,
         3,
         ""},
    };
    for (const Case& c : cases) {
        RaidInProgress raid;
        raid.target = "someone";
        apply_raid_signals(raid, c.signals);
        EXPECT_EQ(raid.state, c.state) << c.name;
        EXPECT_EQ(raid.countdown_ends_at, c.countdown) << c.name;
        EXPECT_EQ(raid.viewer_count, c.viewers) << c.name;
        EXPECT_EQ(raid.message, c.message) << c.name;
    }
    RaidInProgress done;
    done.target = "someone";
    done.state = RaidState::cancelled;
    apply_raid_signals(done, {signal(Launched{std::nullopt, "someone", 3})});
    EXPECT_EQ(done.state, RaidState::cancelled);
}

RaidTarget account(std::string id, std::string login, std::string category, std::string title,
                   std::vector<LinkedAccount> linked = {}) {
    RaidTarget target;
    target.id = std::move(id);
    target.login = std::move(login);
    target.display_name = target.login;
    target.category = std::move(category);
    target.title = std::move(title);
    target.linked = std::move(linked);
    return target;
}

TEST(MatchRaidCandidate, LinkedFirstThenLikeness) {
    const RaidTarget twitch_luna = account("t1", "luna", "Chess", "Speedrun any% practice");
    RaidTarget kick_luna = account("k9", "luna", "chess", "any% speedrun practice");

    const auto linked = [&](std::vector<LinkedAccount> links) {
        const RaidTarget a = account("o1", "zzz", "", "", std::move(links));
        const RaidTarget b = account("t1", "qqq", "", "");
        return match_raid_candidate(ChatPlatform::orbisk, a, ChatPlatform::twitch, b,
                                    PictureVerdict::unknown);
    };
    const std::string why = "Linked to their Orbisk account";
    EXPECT_EQ(linked({{"kick", "t1", "", ""}, {"twitch", "t1", "", ""}}),
              (RaidCandidateMatch{{why}, why, 1.0f, MatchLevel::linked}));
    EXPECT_EQ(linked({{"twitch", "", "", ""}}), std::nullopt);    // an empty id links nothing
    EXPECT_EQ(linked({{"twitch", "T1", "", ""}}), std::nullopt);  // ids compare exactly
    EXPECT_EQ(linked({{"kick", "t1", "", ""}}), std::nullopt);    // another platform's id
    // The other side's list counts too.
    const RaidTarget listing = account("t1", "qqq", "", "", {{"orbisk", "o1", "", ""}});
    EXPECT_EQ(match_raid_candidate(ChatPlatform::orbisk, account("o1", "zzz", "", ""),
                                   ChatPlatform::twitch, listing, PictureVerdict::unknown)
                  ->kind,
              MatchLevel::linked);

    const auto likely = match_raid_candidate(ChatPlatform::twitch, twitch_luna, ChatPlatform::kick,
                                             kick_luna, PictureVerdict::different);
    ASSERT_TRUE(likely.has_value());
    EXPECT_EQ(likely->kind, MatchLevel::likely);
    EXPECT_EQ(likely->explanation, "Same name, same game, and the titles match");
    kick_luna.category = "Golf";
    EXPECT_EQ(match_raid_candidate(ChatPlatform::twitch, twitch_luna, ChatPlatform::kick, kick_luna,
                                   PictureVerdict::same)
                  ->kind,
              MatchLevel::possible);
    EXPECT_EQ(match_raid_candidate(ChatPlatform::twitch, twitch_luna, ChatPlatform::kick,
                                   account("k2", "omega", "Golf", ""), PictureVerdict::same),
              std::nullopt);
}

}  // namespace
}  // namespace tandra::chat
