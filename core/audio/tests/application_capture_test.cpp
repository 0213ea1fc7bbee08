#include "audio/application/application_capture.h"

#include <gtest/gtest.h>

#include "audio/application/application_process_keys.h"
#include "audio/application/one_program_plan.h"

namespace tandra::audio {
namespace {

ProcessEntry process(uint32_t pid, uint32_t parent, std::string path, uint64_t created = 10) {
    ProcessEntry e;
    e.pid = pid;
    e.parent_pid = parent;
    e.name = std::string(path.substr(path.find_last_of("/\\") + 1));
    e.path = std::move(path);
    e.key = 1000 + pid;
    e.created = created;
    return e;
}

struct FakeCapture final : ProcessCapture {
    std::shared_ptr<std::vector<std::vector<uint64_t>>> given;
    std::shared_ptr<bool> stopped;
    void set_processes(const std::vector<uint64_t>& keys) override { given->push_back(keys); }
    bool has_stopped() override { return *stopped; }
};

struct FakeStarter final : ProcessCaptureStarter {
    std::shared_ptr<std::vector<std::vector<uint64_t>>> given =
        std::make_shared<std::vector<std::vector<uint64_t>>>();
    std::shared_ptr<bool> stopped = std::make_shared<bool>(false);
    int starts = 0;
    std::expected<StartedCapture, Error> start(const CaptureStartArgument&) override {
        ++starts;
        auto capture = std::make_unique<FakeCapture>();
        capture->given = given;
        capture->stopped = stopped;
        return StartedCapture{std::move(capture), {44100, 2}};
    }
};

using capture_update::Failed;
using capture_update::Started;
using capture_update::Unchanged;
using capture_update::Waiting;

TEST(ApplicationCapture, AnOnlyRuleWaitsOnceThenFollowsItsApplication) {
    const ApplicationRule rule{{{"a.exe", {}, "A"}, {"b.exe", {}, "B"}, {"c.exe", {}, "C"}},
                               RuleMode::Only};
    ApplicationCaptureState state;
    FakeStarter starter;
    std::vector<ProcessEntry> entries = {process(5, 1, "/x/other")};
    EXPECT_EQ(update_application_capture(state, rule, entries, {}, starter),
              CaptureUpdate(Waiting{"waiting for A and 2 more"}));
    EXPECT_EQ(update_application_capture(state, rule, entries, {}, starter),
              CaptureUpdate(Unchanged{}));

    entries.push_back(process(7, 1, "C:\\Games\\B.EXE"));
    EXPECT_EQ(update_application_capture(state, rule, entries, {}, starter),
              CaptureUpdate(Started{{44100, 2}}));
    EXPECT_EQ(state.generation, 1u);
    EXPECT_FALSE(state.status);

    // A second process of the application: the running capture gets the longer list.
    entries.insert(entries.begin(), process(9, 7, "C:\\Games\\b.exe"));
    EXPECT_EQ(update_application_capture(state, rule, entries, {}, starter),
              CaptureUpdate(Unchanged{}));
    // The same processes in another order are the same list.
    std::swap(entries[0], entries[2]);
    EXPECT_EQ(update_application_capture(state, rule, entries, {}, starter),
              CaptureUpdate(Unchanged{}));
    EXPECT_EQ(*starter.given, (std::vector<std::vector<uint64_t>>{{1007}, {1007, 1009}}));

    // A capture that stopped by itself is replaced.
    *starter.stopped = true;
    EXPECT_EQ(update_application_capture(state, rule, entries, {}, starter),
              CaptureUpdate(Started{{44100, 2}}));
    EXPECT_EQ(state.generation, 2u);
    *starter.stopped = false;
    // The application quits.
    EXPECT_EQ(update_application_capture(state, rule, {process(5, 1, "/x/other")}, {}, starter),
              CaptureUpdate(Waiting{"waiting for A and 2 more"}));
    EXPECT_FALSE(state.capture);
}

TEST(ApplicationCapture, AnExceptRuleWithNothingElseRunningWaitsForAnApp) {
    const ApplicationRule rule{{{"a", {}, "A"}}, RuleMode::Except};
    ApplicationCaptureState state;
    FakeStarter starter;
    ProcessEntry studio = process(3, 1, "/usr/bin/tandra-studio");
    EXPECT_EQ(update_application_capture(state, rule, {process(2, 1, "/x/a"), studio}, {}, starter),
              CaptureUpdate(Waiting{"waiting for an app to play"}));
    EXPECT_EQ(starter.starts, 0);
}

TEST(ApplicationCapture, ARefusedStartIsReportedOncePerText) {
    const ApplicationRule rule{{{"game.exe", {}, "Game"}}, RuleMode::Only};
    ApplicationCaptureState state;
    UnsupportedCaptureStarter starter;
    const std::vector<ProcessEntry> running = {process(4, 1, "C:\\G\\game.exe")};
    EXPECT_EQ(
        update_application_capture(state, rule, running, {}, starter),
        CaptureUpdate(Failed{"capturing several applications at once needs PipeWire (Linux)"}));
    EXPECT_EQ(update_application_capture(state, rule, running, {}, starter),
              CaptureUpdate(Unchanged{}));
    EXPECT_EQ(update_application_capture(state, rule, {}, {}, starter),
              CaptureUpdate(Waiting{"waiting for Game"}));
}

TEST(ApplicationCapture, AStarterThatGivesNoCaptureHasFailed) {
    struct Empty final : ProcessCaptureStarter {
        std::expected<StartedCapture, Error> start(const CaptureStartArgument&) override {
            return StartedCapture{};
        }
    } starter;
    ApplicationCaptureState state;
    const ApplicationRule rule{{{"game", {}, "Game"}}, RuleMode::Only};
    EXPECT_EQ(update_application_capture(state, rule, {process(4, 1, "/g/game")}, {}, starter),
              CaptureUpdate(Failed{"the capture did not start"}));
    EXPECT_FALSE(state.capture);
}

// A source waiting for its program relists the processes only when the running executables'
// names say the program may have started, or when those names can't say.
TEST(ApplicationCapture, AWaitingProgramMayRunWhenTheRunningNamesCantRuleItOut) {
    const std::vector<std::string> running = {"player", "game", "chat.bin"};
    struct Case {
        ApplicationIdentity identity;
        bool may_run;
    };
    const Case cases[] = {
        {{"game", std::nullopt, "Game"}, true},
        {{"/opt/Game/GAME", std::nullopt, "Game"}, true},  // the file name, in any case
        {{"C:\\Games\\Chat.bin", std::nullopt, "Chat"}, true},
        {{"/opt/game/radio", std::nullopt, "Radio"}, false},
        {{"gamer", std::nullopt, "Gamer"}, false},
        {{"radio", std::string("org.example.Radio"), "Radio"}, true},  // found by its bundle
        {{"radio", std::string("  "), "Radio"}, false},
        {{"/opt/radio/", std::nullopt, "Radio"}, true},        // no file name to look for
        {{"steam_app_440", std::nullopt, "Team Game"}, true},  // found by its windows
        {{"radio.exe", std::nullopt, "Radio"}, true},          // may run under Wine
        {{"/usr/bin/wine64", std::nullopt, "Radio"}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(waiting_identity_may_run(c.identity, running), c.may_run)
            << c.identity.executable;
    }
}

// A program that a game launcher or compatibility layer started is captured with everything
// its nearest launcher runs: not the launcher itself, nor what runs beside the launcher, nor the
// studio's own processes; a launcher that started the studio, or a "parent" younger than its
// child (a reused pid), is none.
TEST(OneProgramPlan, AProgramALauncherStartedComesWithEverythingThatLauncherRuns) {
    const auto named = [](uint32_t pid, uint32_t parent, std::string path, std::string name,
                          uint64_t created = 10) {
        ProcessEntry entry = process(pid, parent, std::move(path), created);
        entry.name = std::move(name);
        return entry;
    };
    const std::vector<ProcessEntry> entries = {
        process(1, 0, "/usr/lib/systemd/systemd", 1),
        process(10, 1, "/home/u/.steam/ubuntu12_32/steam"),
        process(11, 10, "/home/u/.steam/ubuntu12_32/steamwebhelper"),
        named(20, 10, "/usr/bin/python3", "proton"),  // a script: its name is the launcher's
        process(21, 20, "/opt/proton/bin/wineserver"),
        named(22, 20, "/opt/proton/bin/wine64-preloader", "game.exe"),
        named(23, 21, "/opt/proton/bin/wine64-preloader", "winedevice.exe"),
        named(30, 1, "/usr/bin/python3", "lutris"),
        process(31, 30, "/games/hades/crash-reporter"),
        process(32, 30, "/games/hades/hades"),
        process(33, 30, "/usr/bin/tandra-gamecapture"),
        process(40, 1, "/usr/bin/bash"),
        process(41, 40, "/usr/bin/player"),
        process(60, 1, "/usr/bin/steam"),  // started the studio
        process(61, 60, "/opt/tandra/studio"),
        process(62, 60, "/usr/bin/chat"),
        process(70, 1, "/usr/bin/lutris", 50),
        process(71, 70, "/usr/bin/radio", 20),
    };
    struct Case {
        const char* what;
        std::vector<uint64_t> matched;
        std::vector<uint64_t> keys;
        std::vector<std::string> launchers;
    };
    const Case cases[] = {
        {"a game under Proton under Steam", {1022}, {1021, 1022, 1023}, {"proton"}},
        {"a game under Lutris", {1032}, {1031, 1032}, {"lutris"}},
        {"both", {1022, 1032}, {1021, 1022, 1023, 1031, 1032}, {"proton", "lutris"}},
        {"a program a shell started", {1041}, {1041}, {}},
        {"a program the studio's launcher started", {1062}, {1062}, {}},
        {"a program under a younger launcher", {1071}, {1071}, {}},
        {"a launcher chosen itself", {1010}, {1010}, {}},
    };
    for (const Case& c : cases) {
        const OneProgramPlan plan = plan_one_program_capture(c.matched, entries, 61, 60);
        EXPECT_EQ(plan.keys, c.keys) << c.what;
        EXPECT_EQ(plan.launchers, c.launchers) << c.what;
    }
}

TEST(ApplicationProcessKeys, RootsOfABrowsersProcesses) {
    const std::vector<ProcessEntry> entries = {process(10, 1, "/opt/browser/browser"),
                                               process(11, 10, "/opt/browser/browser", 20),
                                               process(12, 10, "/opt/browser/helper", 20)};
    EXPECT_EQ(application_root_keys({1012, 1011, 555}, entries, 0, 0, {}),
              (std::vector<uint64_t>{555, 1010}));
}

TEST(ApplicationProcessKeys, ARuleTakesItsTreesAndTheStudiosOnceAnythingMatched) {
    const std::vector<ProcessEntry> entries = {
        process(10, 1, "/opt/game/game"), process(11, 10, "/opt/game/worker", 20),
        process(20, 1, "/usr/bin/tandra-studio"), process(21, 20, "/usr/bin/encoder", 20),
        process(30, 1, "/usr/bin/other")};
    const std::vector<ApplicationIdentity> game = {{"game", {}, "Game"}};
    EXPECT_EQ(rule_process_keys(game, entries, 20, 1, {}, {}), (std::vector<uint64_t>{1010, 1020}));
    EXPECT_EQ(rule_process_keys({{"absent", {}, "Absent"}}, entries, 20, 1, {}, {}),
              (std::vector<uint64_t>{no_process_key}));
    // Another input's application joins by its own tree's root.
    EXPECT_EQ(rule_process_keys({}, entries, 20, 1, {{"worker", {}, "Worker"}}, {}),
              (std::vector<uint64_t>{1010, 1020}));
}

TEST(ApplicationProcessKeys, WineGamesAreFoundByTheirWindows) {
    ProcessEntry loader = process(40, 1, "/usr/bin/wine64-preloader");
    loader.name = "wine64-preloader";
    const std::vector<ProcessEntry> entries = {loader, process(41, 1, "/usr/bin/other")};
    const std::vector<WindowRecord> windows = {{"Half-Life 2", 40, "", ""}, {"Other", 41, "", ""}};
    EXPECT_EQ(identity_process_keys({"steam_app_220", {}, "Half Life 2"}, entries, windows),
              (std::vector<uint64_t>{1040}));
    EXPECT_EQ(identity_process_keys({"steam_app_220", {}, "Half Life 2"}, entries, {}),
              (std::vector<uint64_t>{}));
    EXPECT_EQ(windows_named("!!", windows).size(), 0u);
    EXPECT_EQ(windows_named("OTHER", windows).front().pid, 41u);
}

TEST(ApplicationProcessKeys, RulesNeverSelectTheStudioOrUnreadableProcesses) {
    ProcessEntry unreadable = process(50, 1, "/x/y");
    unreadable.key = 0;
    ProcessEntry nameless = process(51, 1, "/x/z");
    nameless.name = " ";
    const std::vector<ProcessEntry> entries = {process(52, 1, "/usr/bin/tandra"), unreadable,
                                               nameless, process(53, 1, "/x/w")};
    EXPECT_EQ(rule_matching_keys({{}, RuleMode::Except}, entries), (std::vector<uint64_t>{1053}));
}

}  // namespace
}  // namespace tandra::audio
