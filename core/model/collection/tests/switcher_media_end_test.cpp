// The media watcher's switches for switchers that move on when their media ends.

#include <gtest/gtest.h>

#include <algorithm>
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

// A look at media of 10 s shown on air whose player has played it out.
MediaPlaybackStatus played_out(int64_t taken_ms = now) {
    return {.ended = true,
            .taken_ms = taken_ms,
            .length_s = 10.0,
            .pass = 0,
            .playing = false,
            .shown_on_air = true};
}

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
        players.statuses[members[0]] = played_out(taken_ms);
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
    MediaPlaybackStatus mirror_not_ended = played_out();
    mirror_not_ended.ended = false;
    studio.players.statuses[mirror] = mirror_not_ended;
    studio.players.statuses[media] = played_out();
    ASSERT_EQ(studio.commands().size(), 1u);
    EXPECT_EQ(studio.commands()[0].source, id);
    studio.players.statuses[media].ended = false;
    EXPECT_TRUE(studio.commands().empty());
}

// Played to its end: a known, positive length, shown on air, and played out or past the first
// pass of a loop.
TEST(SwitcherMediaEnd, OnlyMediaOfAKnownLengthShownOnAirAndPlayedThroughMovesOn) {
    struct Case {
        const char* what;
        MediaPlaybackStatus status;
        bool moves;
    };
    // The changes are plain functions: g++ 12 fails (an internal error) on generic lambdas here.
    using Change = void (*)(MediaPlaybackStatus&);
    const auto with = [](Change change) {
        MediaPlaybackStatus s = played_out();
        change(s);
        return s;
    };
    const Case cases[] = {
        {"played out", played_out(), true},
        {"played out on a later pass", with([](MediaPlaybackStatus& s) { s.pass = 3; }), true},
        {"no length", with([](MediaPlaybackStatus& s) { s.length_s.reset(); }), false},
        {"length 0", with([](MediaPlaybackStatus& s) { s.length_s = 0.0; }), false},
        {"negative length", with([](MediaPlaybackStatus& s) { s.length_s = -1.0; }), false},
        {"endless length",
         with([](MediaPlaybackStatus& s) { s.length_s = std::numeric_limits<double>::infinity(); }),
         false},
        {"not a number", with([](MediaPlaybackStatus& s) {
             s.length_s = std::numeric_limits<double>::quiet_NaN();
         }),
         false},
        {"not shown on air", with([](MediaPlaybackStatus& s) { s.shown_on_air = false; }), false},
        {"playing its first pass", with([](MediaPlaybackStatus& s) {
             s.ended = false;
             s.playing = true;
         }),
         false},
        // The member on show has been on since 0 (no switch recorded yet).
        {"playing its second pass, which began once it was on show",
         with([](MediaPlaybackStatus& s) {
             s.ended = false;
             s.playing = true;
             s.pass = 1;
             s.pass_began_ms = now - 2000;
         }),
         true},
        {"playing its second pass, which began as it came on", with([](MediaPlaybackStatus& s) {
             s.ended = false;
             s.playing = true;
             s.pass = 1;
             s.pass_began_ms = 0;
         }),
         true},
        {"playing a later pass that began before it came on", with([](MediaPlaybackStatus& s) {
             s.ended = false;
             s.playing = true;
             s.pass = 4;
             s.pass_began_ms = -1;
         }),
         false},
        {"paused on its second pass", with([](MediaPlaybackStatus& s) {
             s.ended = false;
             s.pass = 1;
         }),
         false},
    };
    for (const Case& c : cases) {
        Studio studio;
        studio.switcher("Switcher", "next");
        studio.players.statuses[studio.members[0]] = c.status;
        EXPECT_EQ(studio.commands().size(), c.moves ? 1u : 0u) << c.what;
    }
}

TEST(SwitcherLiveMembers, LiveKindsOfOnAirSwitchersAndWhatTheirMirrorsShow) {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    const Uuid page = add_source(state, "Page", "tandra.browser");
    const Uuid clip = add_source(state, "Clip", "tandra.media");
    const Uuid picture = add_source(state, "Picture", "tandra.image");
    const Uuid words = add_source(state, "Words", "tandra.text");
    const Uuid plugin = add_source(state, "Plug-in", "plugin.acme/feed");
    const Uuid linked_camera = add_source(state, "Far camera", "tandra.camera");
    const Uuid mirror = add_source(state, "Mirror", "tandra.mirror");
    testing::set_source_property(state, mirror, "source", PropertyNodeRef{linked_camera});
    const Uuid on_air_switcher = add_switcher(
        state, "On air", {camera, clip, picture, words, mirror, plugin, new_id()}, {});
    const Uuid off_air_camera = add_source(state, "Off-air camera", "tandra.camera");
    add_switcher(state, "Off air", {page, off_air_camera}, {});
    const IdSet on_air = IdSet{}.set(on_air_switcher, {});

    std::vector<Uuid> live;
    for (const auto& [id, unused] : switcher_live_members(state, on_air)) {
        live.push_back(id);
    }
    std::vector<Uuid> expected = {camera, linked_camera, plugin};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(live, expected);
    EXPECT_TRUE(switcher_live_members(state, IdSet{}).empty());
}

}  // namespace
}  // namespace tandra
