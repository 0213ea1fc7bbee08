// Matching the window in front against app triggers, the debounce of arrivals and departures,
// and the front pass that starts, ends and puts back the rules.

#include <gtest/gtest.h>

#include <map>

#include "automation/triggers/front_apps.h"
#include "automation/triggers/tests/recording_firing.h"
#include "json/text_reader.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::testing {
namespace {

using std::chrono::milliseconds;

constexpr uint32_t own_pid = 4242;

FrontWindow window_of(std::string executable, std::string title, uint64_t handle = 1,
                      uint32_t pid = 100) {
    FrontWindow w;
    w.executable = std::move(executable);
    const size_t cut = w.executable.find_last_of("/\\");
    w.program = cut == std::string::npos ? w.executable : w.executable.substr(cut + 1);
    w.title = std::move(title);
    w.window = handle;
    w.pid = pid;
    return w;
}

AppWatch program_watch(std::string program, std::string title = "") {
    AppWatch t;
    t.choice = AppProgram{std::move(program)};
    t.title = std::move(title);
    t.start_ms = 0;
    t.stop_ms = 0;
    return t;
}

TEST(FrontAppMatch, MatchesProgramsTitlesAndNeverTheStudio) {
    struct Case {
        const char* what;
        AppWatch trigger;
        FrontWindow window;
        bool matches;
    };
    AppWatch any_titled;
    any_titled.choice = AppAnyApp{};
    any_titled.title = "  notes ";
    AppWatch any_untitled;
    any_untitled.choice = AppAnyApp{};
    FrontWindow program_text = window_of("", "x");
    program_text.program = "FOO";
    const std::vector<Case> cases = {
        {"path ending in foo.exe", program_watch("C:\\Games\\Foo.EXE"),
         window_of("/opt/games/foo.exe", "Foo"), true},
        {"program text FOO", program_watch("C:\\Games\\Foo.EXE"), program_text, true},
        {"other program", program_watch("foo"), window_of("/usr/bin/bar", "Foo"), false},
        {"blank program", program_watch("   "), window_of("/usr/bin/bar", "x"), false},
        {"title contained, folded", program_watch("bar", "REPORT"),
         window_of("/usr/bin/bar", "Monthly report"), true},
        {"title missing", program_watch("bar", "budget"), window_of("/usr/bin/bar", "Report"),
         false},
        {"any app by title", any_titled, window_of("/usr/bin/editor", "My Notes"), true},
        {"any app without a title", any_untitled, window_of("/usr/bin/editor", "My Notes"),
         false},
        {"the studio itself", any_titled, window_of("/usr/bin/tandra-studio", "Notes", 1, own_pid),
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(match_front_app(c.trigger, c.window, {}, own_pid).has_value(), c.matches)
            << c.what;
    }
    const std::vector<std::string> known = {"foo"};
    AppWatch game;
    game.choice = AppAnyGame{};
    const auto label = match_front_app(game, window_of("/opt/foo", "Foo"), known, own_pid);
    ASSERT_TRUE(label.has_value());
    EXPECT_EQ(*label, "a game you've captured before");
}

TEST(FrontAppMatch, CollectsKnownGamesOnceEach) {
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    const Uuid capture = add_source(model, "Game", "tandra.game_capture");
    auto games = json::parse_json_value(R"(["Game.exe", 3, "Game.exe", "other"])");
    ASSERT_TRUE(games.has_value());
    edit_source(model, capture, [&](Source& s) {
        s.props.values.insert_or_assign("known_games", Value{PropertyOpaque{*games}});
    });
    EXPECT_EQ(collect_known_games(model), (std::vector<std::string>{"game", "other"}));
}

class FrontWatchTest : public ::testing::Test {
  protected:
    AppEvent at(int64_t ms, const std::optional<FrontWindow>& window) {
        return update_front_watch(watch, trigger, window, {}, own_pid,
                                  [this](uint64_t w) { return alive[w]; }, milliseconds(ms));
    }
    AppWatch trigger = program_watch("foo");
    FrontWatch watch;
    std::map<uint64_t, bool> alive{{1, true}, {2, true}, {9, true}};
    FrontWindow foo = window_of("/opt/foo", "Foo", 1);
    FrontWindow other = window_of("/usr/bin/term", "Terminal", 9);
};

TEST_F(FrontWatchTest, AnArrivalWaitsStartMsAndStartsOverWhenAnotherAppShows) {
    trigger.start_ms = 3000;
    EXPECT_TRUE(std::holds_alternative<app_events::Nothing>(at(0, other)));
    at(1000, foo);
    at(3000, foo);
    at(3250, other);
    at(3500, foo);
    EXPECT_TRUE(std::holds_alternative<app_events::Nothing>(at(6250, foo)));
    const AppEvent came = at(6500, foo);
    ASSERT_TRUE(std::holds_alternative<app_events::CameToFront>(came));
    EXPECT_EQ(std::get<app_events::CameToFront>(came).app,
              (FrontApp{"foo", "Foo", 1, ""}));
}

TEST_F(FrontWatchTest, AnAppAlreadyInFrontNeverArrivesAndMovingBetweenItsWindowsIsNoEvent) {
    EXPECT_TRUE(std::holds_alternative<app_events::Nothing>(at(0, foo)));
    FrontWindow second = window_of("/opt/foo", "Foo: settings", 2);
    EXPECT_TRUE(std::holds_alternative<app_events::Nothing>(at(250, second)));
    EXPECT_EQ(watch.current->window, "Foo: settings");
}

TEST_F(FrontWatchTest, AClosedWindowLeavesAtOnceAndAHiddenOneAfterStopMs) {
    trigger.stop_ms = 10000;
    at(0, other);
    at(250, foo);
    alive[1] = false;
    const AppEvent closed = at(500, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<app_events::LeftFront>(closed));
    EXPECT_TRUE(std::get<app_events::LeftFront>(closed).closed);

    alive[1] = true;
    at(750, foo);
    EXPECT_TRUE(std::holds_alternative<app_events::Nothing>(at(1000, other)));
    EXPECT_TRUE(std::holds_alternative<app_events::Nothing>(at(10999, other)));
    const AppEvent hidden = at(11000, other);
    ASSERT_TRUE(std::holds_alternative<app_events::LeftFront>(hidden));
    EXPECT_FALSE(std::get<app_events::LeftFront>(hidden).closed);
}

class FakeWatcher : public ForegroundWatcher {
  public:
    std::optional<FrontWindow> current_front() override { return front; }
    bool window_alive(uint64_t w) override { return w == front_handle_alive; }
    std::optional<std::string> front_unavailable() override { return unavailable; }
    std::optional<FrontWindow> front;
    uint64_t front_handle_alive = 0;
    std::optional<std::string> unavailable;
};

TEST(FrontAppPassTest, StartsEndsAndPutsBackTheRulesOfTheAppInFront) {
    ModelState model = new_collection(1920, 1080, 30, "Scene");
    AppWatch any;
    any.choice = AppAnyApp{};
    any.title = "Notes";
    any.start_ms = 0;
    any.stop_ms = 0;
    const Uuid in_front = add_rule(model, TriggerAppInFront{any});
    const Uuid left = add_rule(model, TriggerAppLeftFront{program_watch("editor")});
    RecordingFiring firing;
    FakeWatcher watcher;
    FrontAppPass pass;
    const auto run = [&](int64_t ms) { pass.pass(model, &watcher, firing, own_pid, milliseconds(ms)); };

    run(0);  // nothing in front
    watcher.front = window_of("/usr/bin/editor", "Notes", 5);
    watcher.front_handle_alive = 5;
    run(250);
    ASSERT_EQ(firing.fired.size(), 1u);
    EXPECT_EQ(firing.fired[0].rule, in_front);
    EXPECT_EQ(firing.fired[0].fire.because, "\"Notes\" came to the front");
    EXPECT_EQ(firing.fired[0].fire.fields,
              (TriggerFields{{"front.app", "editor"}, {"front.program", "editor"},
                             {"front.window", "Notes"}, {"trigger.app", "editor"},
                             {"trigger.program", "editor"}, {"trigger.window", "Notes"}}));
    EXPECT_EQ(firing.put_backs, (std::vector<std::pair<Uuid, std::string>>{
                                    {in_front, "\"Notes\" no longer in front: put back"}}));

    watcher.unavailable = "no desktop";
    watcher.front.reset();
    run(500);
    EXPECT_TRUE(firing.ended.empty()) << "nothing moves while the watcher cannot tell";
    watcher.unavailable.reset();
    watcher.front_handle_alive = 0;  // the editor closed
    run(750);
    EXPECT_EQ(firing.ended, std::vector<Uuid>{in_front});
    ASSERT_EQ(firing.fired.size(), 2u);
    EXPECT_EQ(firing.fired[1].rule, left);
    EXPECT_EQ(firing.fired[1].fire.because, "editor closed");
}

}  // namespace
}  // namespace tandra::testing
