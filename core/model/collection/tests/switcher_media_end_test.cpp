// The media watcher's switches for switchers that move on when their media ends.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "model/collection/switcher_media_end.h"
#include "model/state/tests/switcher_fixtures.h"

namespace tandra {
namespace {

using testing::add_members;
using testing::add_source;
using testing::add_switcher;

constexpr int64_t now = 1'700'000'000'000;

class FakePlayers final : public MediaPlaybackRegistry {
  public:
    std::map<Uuid, MediaPlaybackStatus> statuses;
    std::optional<MediaPlaybackStatus> playback_status(const Uuid& source) const override {
        auto it = statuses.find(source);
        return it != statuses.end() ? std::optional{it->second} : std::nullopt;
    }
};

struct Studio {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    std::vector<Uuid> members = add_members(state, 3);
    FakePlayers players;
    IdSet on_air;

    Uuid switcher(std::string_view name, const char* order, const char* mode = "media_end") {
        const Uuid id = add_switcher(
            state, name, members, {{"mode", PropertyText{mode}}, {"order", PropertyText{order}}});
        on_air = on_air.set(id, {});
        return id;
    }
    // The member on show (position 0 with no anchor) has ended.
    void first_member_ended(int64_t taken_ms = now) {
        players.statuses[members[0]] = {true, taken_ms};
    }
    std::vector<commands::SwitchSource> commands() const {
        return media_end_switch_commands(state, now, players, on_air);
    }
};

TEST(SwitcherMediaEnd, EndedMediaMovesOnAirSwitchersTheWayOfTheirOrder) {
    Studio studio;
    const Uuid next = studio.switcher("Next", "next");
    const Uuid previous = studio.switcher("Previous", "previous");
    const Uuid random = studio.switcher("Random", "random");
    const Uuid shuffle = studio.switcher("Shuffle", "shuffle");
    studio.first_member_ended();
    const uint64_t at = now;
    EXPECT_EQ(studio.commands(),
              (std::vector<commands::SwitchSource>{{next, switch_steps::Next{}, at},
                                                   {previous, switch_steps::Previous{}, at},
                                                   {random, switch_steps::Random{}, at},
                                                   {shuffle, switch_steps::Random{}, at}}));
}

TEST(SwitcherMediaEnd, OnlyOnAirMediaEndSwitchersWithTwoMembersWhoseMediaHasEnded) {
    Studio studio;
    const Uuid moving = studio.switcher("Moving", "next");
    studio.switcher("Timer", "next", "timer");
    studio.switcher("Manual", "next", "manual");
    const Uuid off_air = studio.switcher("Off air", "next");
    studio.on_air = studio.on_air.erase(off_air);
    const Uuid single = add_switcher(studio.state, "Single", {studio.members[0]},
                                     {{"mode", PropertyText{"media_end"}}});
    studio.on_air = studio.on_air.set(single, {});
    studio.first_member_ended();
    ASSERT_EQ(studio.commands().size(), 1u);
    EXPECT_EQ(studio.commands()[0].source, moving);

    studio.players.statuses[studio.members[0]].ended = false;
    EXPECT_TRUE(studio.commands().empty());
    studio.players.statuses.clear();
    EXPECT_TRUE(studio.commands().empty());
}

TEST(SwitcherMediaEnd, AnEndReadTooSoonAfterTheSwitchDoesNotCount) {
    Studio studio;
    const Uuid id = studio.switcher("Switcher", "next");
    const int64_t switched = now - 1000;
    studio.state.switcher_anchors =
        studio.state.switcher_anchors.set(id, SwitcherAnchor{uint64_t{2}, 0, switched});
    studio.first_member_ended(switched + 149);
    EXPECT_TRUE(studio.commands().empty());
    studio.first_member_ended(switched + 150);
    EXPECT_EQ(studio.commands().size(), 1u);

    // A switch at the far end of time saturates instead of wrapping past the check.
    studio.state.switcher_anchors = studio.state.switcher_anchors.set(
        id, SwitcherAnchor{uint64_t{2}, 0, std::numeric_limits<int64_t>::max() - 10});
    studio.first_member_ended(now);
    EXPECT_TRUE(studio.commands().empty());
}

TEST(SwitcherMediaEnd, AMirrorMemberIsJudgedByTheMediaItShows) {
    Studio studio;
    const Uuid media = add_source(studio.state, "Clip", "tandra.media");
    const Uuid mirror = add_source(studio.state, "Mirror", "tandra.mirror");
    testing::set_source_property(studio.state, mirror, "source", PropertyNodeRef{media});
    studio.members[0] = mirror;
    const Uuid id = studio.switcher("Switcher", "next");
    studio.players.statuses[mirror] = {false, now};
    studio.players.statuses[media] = {true, now};
    ASSERT_EQ(studio.commands().size(), 1u);
    EXPECT_EQ(studio.commands()[0].source, id);
    studio.players.statuses[media].ended = false;
    EXPECT_TRUE(studio.commands().empty());
}

}  // namespace
}  // namespace tandra
