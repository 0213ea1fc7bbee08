#include <signal.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/host/process.h"
#include "plugin/host/supervision.h"
#include "plugin/link/connection.h"
#include "plugin/link/frames.h"

namespace tandra::plugin::host {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

class FakeClock final : public HostClock {
  public:
    std::chrono::nanoseconds monotonic() override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    std::chrono::nanoseconds wall() override { return monotonic() + 1'700'000'000s; }
    void sleep_for(std::chrono::nanoseconds duration) override {
        std::lock_guard lock(mutex_);
        now_ += duration;
        slept_ += duration;
    }
    void advance(std::chrono::nanoseconds by) {
        std::lock_guard lock(mutex_);
        now_ += by;
    }
    std::chrono::nanoseconds slept() {
        std::lock_guard lock(mutex_);
        return slept_;
    }

  private:
    std::mutex mutex_;
    std::chrono::nanoseconds now_ = 1000s;
    std::chrono::nanoseconds slept_{};
};

// Waits for `done` with a bound only a hang reaches.
template <typename F>
bool eventually(F done) {
    for (int i = 0; i < 6000; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

struct Hosts {
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    std::mutex mutex;
    std::vector<std::string> lines;
    std::string library = "test-plugin.so";
    std::unique_ptr<PluginHosts> hosts;

    explicit Hosts(std::string library_name = "test-plugin.so") : library(std::move(library_name)) {
        HostSettings settings;
        settings.installed = [this](std::string_view) -> Result<PluginInstallation> {
            return PluginInstallation{library, "00ff", PluginTrust::Community, "1.2.0"};
        };
        settings.host_program = TANDRA_PLUGIN_TEST_HOST;
        settings.clock = clock;
        settings.log_sink = [this](std::string_view, uint8_t level, std::string_view line) {
            std::lock_guard lock(mutex);
            lines.push_back(std::to_string(level) + " " + std::string(line));
        };
        hosts = std::make_unique<PluginHosts>(std::move(settings));
    }
    std::vector<std::string> log() {
        std::lock_guard lock(mutex);
        return lines;
    }
    HostView view(const std::string& id) { return *hosts->view(id); }
    bool running(const std::string& id) {
        auto seen = hosts->view(id);
        return seen && std::holds_alternative<state::Running>(seen->state) && seen->linked;
    }
    // Waits until the watch has looked at the running host `ticks` more times.
    void watch_ticks(const std::string& id, uint64_t ticks) {
        const uint64_t from = view(id).watch_ticks;
        ASSERT_TRUE(eventually([&] { return view(id).watch_ticks >= from + ticks; }));
    }
};

TEST(PluginHostLookup, TheVariableThenBesideTheProgramThenBesideTheCoreThenItsLibFolder) {
    const auto root = std::filesystem::temp_directory_path() /
                      ("tandra-host-lookup-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const auto bin = root / "bin", lib = root / "lib", helpers = root / "lib" / "tandra-studio";
    for (const auto& folder : {bin, lib, helpers, root / "core"}) {
        std::filesystem::create_directories(folder);
    }
    const auto program = bin / "tandra-studio", core = root / "core" / "libtandra_core.so";
    auto place = [](const std::filesystem::path& at) { std::ofstream(at) << "host"; };
    struct Case {
        std::vector<std::filesystem::path> present;
        std::optional<std::string> variable;
        std::optional<std::filesystem::path> expected;
    };
    const std::vector<Case> cases = {
        {{}, "/nowhere/tandra-plugin-host", "/nowhere/tandra-plugin-host"},  // used unchanged
        {{bin / "tandra-plugin-host", root / "core" / "tandra-plugin-host"}, std::nullopt,
         bin / "tandra-plugin-host"},
        {{root / "core" / "tandra-plugin-host", helpers / "tandra-plugin-host"}, std::nullopt,
         root / "core" / "tandra-plugin-host"},
        {{helpers / "tandra-plugin-host"}, std::nullopt, helpers / "tandra-plugin-host"},
        {{}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        for (const auto& folder : {bin, helpers, root / "core"}) {
            std::filesystem::remove(folder / "tandra-plugin-host");
        }
        std::filesystem::create_directories(bin / "tandra-plugin-host-dir");
        for (const auto& path : c.present) {
            place(path);
        }
        EXPECT_EQ(find_plugin_host({c.variable, program, core}), c.expected)
            << (c.expected ? c.expected->string() : "none");
    }
    // A folder of the program's name is no program.
    std::filesystem::create_directories(bin / "tandra-plugin-host");
    EXPECT_EQ(find_plugin_host({std::nullopt, program, std::nullopt}), std::nullopt);
    std::filesystem::remove_all(root);
}

TEST(PluginHostRestarts, FailuresCountWithinTenMinutesAndSetTheBackOff) {
    struct Case {
        std::vector<std::chrono::seconds> failures;
        size_t counted;
        std::chrono::milliseconds backoff;
    };
    const std::vector<Case> cases = {
        {{0s}, 1, 500ms},
        {{0s, 1s}, 2, 1000ms},
        {{0s, 1s, 2s}, 3, 2000ms},
        {{0s, 1s, 2s, 3s}, 4, 4000ms},
        {{0s, 1s, 2s, 3s, 4s}, 5, 4000ms},
        {{0s, 660s, 1320s, 1980s, 2640s, 3300s}, 1, 500ms},  // 11 minutes apart: never 5
        {{0s, 600s}, 2, 1000ms},                             // exactly 10 minutes still counts
        {{0s, 601s}, 1, 500ms},
    };
    for (const Case& c : cases) {
        std::deque<std::chrono::nanoseconds> recent;
        size_t counted = 0;
        for (auto at : c.failures) {
            counted = count_failure(recent, at);
        }
        EXPECT_EQ(counted, c.counted) << c.failures.back().count();
        EXPECT_EQ(restart_backoff(counted), c.backoff);
    }
}

TEST(PluginHostSupervision, AHostThatCrashesAfterEveryStartBacksOffAndIsDisabledAtTheFifth) {
    Hosts hosts("crashing");
    hosts.hosts->add_host("crash.test");
    ASSERT_TRUE(eventually([&] { return hosts.log().size() == 5; }));
    const std::string last = "it exited (exit code: 7)";
    EXPECT_EQ(hosts.view("crash.test").state,
              HostState(state::Disabled{"it stopped 5 times in 10 minutes (last: " + last + ")"}));
    EXPECT_THAT(hosts.log(),
                ElementsAre("2 host stopped (" + last + "); starting it again in 500 ms",
                            "2 host stopped (" + last + "); starting it again in 1000 ms",
                            "2 host stopped (" + last + "); starting it again in 2000 ms",
                            "2 host stopped (" + last + "); starting it again in 4000 ms",
                            "1 disabled for this session: it stopped 5 times in 10 minutes (last: " +
                                last + ")"));
    EXPECT_EQ(hosts.clock->slept(), 7500ms);
    EXPECT_EQ(hosts.view("crash.test").restarts, 5u);
}

TEST(PluginHostSupervision, AHeartbeatTwoSecondsOldKeepsTheHostAndOneNanosecondMoreKillsIt) {
    Hosts hosts;
    hosts.hosts->add_host("beat.test");
    ASSERT_TRUE(eventually([&] { return hosts.running("beat.test"); }));
    const pid_t first = hosts.view("beat.test").host_pid;
    hosts.clock->advance(2s);
    hosts.watch_ticks("beat.test", 3);
    EXPECT_TRUE(hosts.running("beat.test"));
    EXPECT_EQ(hosts.view("beat.test").host_pid, first);
    hosts.clock->advance(1ns);
    ASSERT_TRUE(eventually([&] { return hosts.view("beat.test").restarts == 1; }));
    // The restart's line is written once the record has counted it.
    ASSERT_TRUE(eventually([&] { return hosts.log().size() >= 2; }));
    EXPECT_EQ(hosts.log().at(0), "1 hung: no heartbeat for 2000 ms; killed");
    EXPECT_EQ(hosts.log().at(1),
              "2 host stopped (it hung: no heartbeat for 2000 ms); starting it again in 500 ms");
    // The next host runs once the back-off has passed on the clock.
    ASSERT_TRUE(eventually([&] { return hosts.running("beat.test"); }));
    EXPECT_NE(hosts.view("beat.test").host_pid, first);
}

TEST(PluginHostSupervision, APluginCallOfTwoSecondsCountsAsHungThoughHeartbeatsCome) {
    Hosts hosts;
    hosts.hosts->add_host("busy.test");
    ASSERT_TRUE(eventually([&] { return hosts.running("busy.test"); }));
    ASSERT_TRUE(hosts.hosts->send("busy.test", protocol::PressButton{0, "busy:1999"}));
    ASSERT_TRUE(eventually([&] { return hosts.view("busy.test").longest_call_ms == 1999; }));
    hosts.watch_ticks("busy.test", 3);
    EXPECT_TRUE(hosts.running("busy.test"));
    EXPECT_EQ(hosts.view("busy.test").restarts, 0u);
    ASSERT_TRUE(hosts.hosts->send("busy.test", protocol::PressButton{0, "busy:2000"}));
    ASSERT_TRUE(eventually([&] { return hosts.log().size() == 2; }));
    EXPECT_THAT(hosts.log(),
                ElementsAre("1 hung: a plugin call ran 2000 ms without returning; killed",
                            "2 host stopped (it hung: a plugin call ran 2000 ms without "
                            "returning); starting it again in 500 ms"));
}

// A host the link cuts off for what it sent, or for no longer reading, is logged and restarted
// with the link's reason, not as one that hung.
TEST(PluginHostSupervision, AHostTheLinkCutsOffIsRestartedWithTheLinksReason) {
    using protocol::PressButton;
    using protocol::UpdateInstance;
    struct Case {
        std::string what;
        std::function<void(PluginHosts&)> provoke;
        std::string reason;  // the start of the link's reason
    };
    const std::vector<Case> cases = {
        {"a frame over 16 MiB",
         [](PluginHosts& hosts) {  // a header that announces 16 MiB and one byte
             hosts.send("cut.test", UpdateInstance{0, "raw:0100000131000000"});
         },
         "a 16777217-byte message is larger than allowed"},
        {"garbage",
         [](PluginHosts& hosts) { hosts.send("cut.test", UpdateInstance{0, "raw:0000000077770000"}); },
         "unknown message type 30583"},
        {"bytes of another process",
         [](PluginHosts& hosts) { hosts.send("cut.test", PressButton{0, "foreign"}); },
         "a process that isn't the plugin host (pid "},
        {"a host that stops reading",
         [](PluginHosts& hosts) {
             hosts.send("cut.test", PressButton{0, "stall"});
             // More than the socket holds: the writer waits out its stall limit.
             for (size_t i = 0; i < link::outgoing_queue_size; ++i) {
                 hosts.send("cut.test", UpdateInstance{0, std::string(65536, 'x')});
             }
         },
         link::stalled_text},
    };
    for (const Case& c : cases) {
        Hosts hosts;
        hosts.hosts->add_host("cut.test");
        ASSERT_TRUE(eventually([&] { return hosts.running("cut.test"); })) << c.what;
        const pid_t first = hosts.view("cut.test").host_pid;
        c.provoke(*hosts.hosts);
        ASSERT_TRUE(eventually([&] { return hosts.log().size() >= 2; })) << c.what;
        const std::vector<std::string> lines = hosts.log();
        EXPECT_THAT(lines.at(0), ::testing::StartsWith("1 cut off: " + c.reason)) << c.what;
        EXPECT_THAT(lines.at(0), ::testing::EndsWith("; killed")) << c.what;
        EXPECT_THAT(lines.at(1),
                    ::testing::StartsWith("2 host stopped (it was cut off: " + c.reason))
            << c.what;
        EXPECT_THAT(lines.at(1), ::testing::EndsWith("); starting it again in 500 ms")) << c.what;
        EXPECT_EQ(hosts.view("cut.test").restarts, 1u) << c.what;
        EXPECT_EQ(::kill(first, 0), -1) << c.what << ": the host was killed";
        ASSERT_TRUE(eventually([&] { return hosts.running("cut.test"); })) << c.what;
    }
}

TEST(PluginHostSupervision, AHostThatNeverConnectsFailsAtTheConnectionLimit) {
    Hosts hosts;
    hosts.hosts->add_host("mute");
    ASSERT_TRUE(eventually([&] { return hosts.view("mute").host_pid != 0; }));
    hosts.clock->advance(10s);
    ASSERT_TRUE(eventually([&] {
        return std::holds_alternative<state::Restarting>(hosts.view("mute").state);
    }));
    EXPECT_EQ(hosts.view("mute").state,
              HostState(state::Restarting{500, "it didn't connect: the plugin host didn't connect"}));
}

TEST(PluginHostSupervision, AHostThatConnectsButNeverAnswersIsCutOffAtTheHandshakeLimit) {
    Hosts hosts;
    hosts.hosts->add_host("silent");
    ASSERT_TRUE(eventually([&] { return hosts.view("silent").connected; }));
    hosts.clock->advance(10s);
    ASSERT_TRUE(eventually([&] {
        return std::holds_alternative<state::Restarting>(hosts.view("silent").state);
    }));
    EXPECT_EQ(std::get<state::Restarting>(hosts.view("silent").state).why,
              "the handshake failed: the other side closed the connection");
}

TEST(PluginHostSupervision, OutcomesOfTheLaunchThatDisableOrMissTheirPlugin) {
    struct Case {
        std::string library;
        PluginTrust trust;
        std::optional<std::string> program;
        bool installed;
        HostState expected;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"unloadable", PluginTrust::Community, TANDRA_PLUGIN_TEST_HOST, true,
         state::Disabled{"it couldn't be loaded: the library has no plugin entry"},
         {"1 disabled: it couldn't be loaded: the library has no plugin entry"}},
        {"x.so", PluginTrust::Blocked, TANDRA_PLUGIN_TEST_HOST, true,
         state::Disabled{"it's on the revocation list"},
         {"1 disabled: it's on the revocation list"}},
        {"x.so", PluginTrust::Verified, std::nullopt, true,
         state::Disabled{"tandra-plugin-host isn't installed with this Studio"},
         {"1 disabled: tandra-plugin-host isn't installed with this Studio"}},
        {"x.so", PluginTrust::Verified, "/nowhere/tandra-plugin-host", true,
         state::Disabled{"tandra-plugin-host couldn't start: No such file or directory"},
         {"1 disabled: tandra-plugin-host couldn't start: No such file or directory"}},
        {"x.so", PluginTrust::Verified, TANDRA_PLUGIN_TEST_HOST, false,
         state::Missing{"Test has no version for this computer"}, {}},
    };
    for (const Case& c : cases) {
        std::mutex mutex;
        std::vector<std::string> lines;
        HostSettings settings;
        settings.installed = [&c](std::string_view) -> Result<PluginInstallation> {
            if (!c.installed) {
                return fail("Test has no version for this computer");
            }
            return PluginInstallation{c.library, "00ff", c.trust, "1.0.0"};
        };
        if (c.program) {
            settings.host_program = *c.program;
        }
        settings.log_sink = [&](std::string_view, uint8_t level, std::string_view line) {
            std::lock_guard lock(mutex);
            lines.push_back(std::to_string(level) + " " + std::string(line));
        };
        PluginHosts hosts(std::move(settings));
        hosts.add_host("case.test");
        ASSERT_TRUE(eventually([&] {
            auto seen = hosts.view("case.test")->state;
            return std::holds_alternative<state::Disabled>(seen) ||
                   std::holds_alternative<state::Missing>(seen);
        }));
        EXPECT_EQ(hosts.view("case.test")->state, c.expected) << c.library;
        std::lock_guard lock(mutex);
        EXPECT_EQ(lines, c.log) << c.library;
    }
}

TEST(PluginHostSupervision, TheThirdProtocolViolationDisablesThePlugin) {
    Hosts hosts;
    hosts.hosts->add_host("rude.test");
    ASSERT_TRUE(eventually([&] { return hosts.running("rude.test"); }));
    for (uint32_t i = 1; i <= 2; ++i) {
        ASSERT_TRUE(hosts.hosts->send("rude.test", protocol::PressButton{0, "violate"}));
        ASSERT_TRUE(eventually([&] { return hosts.view("rude.test").violations == i; }));
        EXPECT_TRUE(hosts.running("rude.test"));
    }
    ASSERT_TRUE(hosts.hosts->send("rude.test", protocol::PressButton{0, "violate"}));
    const std::string why = "repeated protocol violations: unexpected host message";
    ASSERT_TRUE(eventually([&] { return !hosts.log().empty(); }));
    EXPECT_THAT(hosts.log(), ElementsAre("1 disabled: " + why));
    EXPECT_EQ(hosts.view("rude.test").state, HostState(state::Disabled{why}));
    // The host was killed.
    EXPECT_EQ(::kill(hosts.view("rude.test").host_pid, 0), -1);
}

TEST(PluginHostSupervision, AReloadRestartsTheHostWithoutCountingAFailure) {
    Hosts hosts;
    hosts.hosts->add_host("fresh.test");
    ASSERT_TRUE(eventually([&] { return hosts.running("fresh.test"); }));
    const HostView before = hosts.view("fresh.test");
    EXPECT_EQ(before.loaded, "1.2.0");
    EXPECT_EQ(before.info, R"({"id":"fresh.test","name":"Test"})");
    ASSERT_TRUE(hosts.hosts->reload("fresh.test"));
    ASSERT_TRUE(eventually([&] {
        return hosts.running("fresh.test") && hosts.view("fresh.test").host_pid != before.host_pid;
    }));
    EXPECT_EQ(hosts.view("fresh.test").restarts, 0u);
    EXPECT_EQ(hosts.clock->slept(), 0ns);
    EXPECT_TRUE(hosts.log().empty());
    // The host was asked to stop and ended by itself, before its successor started.
    EXPECT_EQ(::kill(before.host_pid, 0), -1);
}

TEST(PluginHostProcess, AHostStartedForAThreadThatEndedLivesOn) {
    std::optional<StartedHostProcess> started;
    std::thread([&] {
        auto spawned = spawn_host(TANDRA_PLUGIN_TEST_HOST, {"--plugin", "lives.test"}, {});
        ASSERT_TRUE(spawned) << spawned.error().message;
        // Once it answers, the host has asked for its death signal.
        ASSERT_TRUE(link::write_message(spawned->socket.get(), protocol::Hello{}));
        ASSERT_TRUE(link::read_message(spawned->socket.get()));
        started = std::move(*spawned);
    }).join();
    ASSERT_TRUE(started);
    // The thread that asked for it is gone; the host still answers.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(link::write_message(started->socket.get(), protocol::Hello{}));
        auto answer = link::read_message(started->socket.get());
        ASSERT_TRUE(answer) << answer.error().message;
        EXPECT_TRUE(std::holds_alternative<protocol::HostHello>(answer->message));
    }
    EXPECT_EQ(wait_host_exit(started->process, 0ms), std::nullopt);
    kill_host(started->process);
    ASSERT_TRUE(started->process.status);
    EXPECT_EQ(exit_status_text(*started->process.status), "signal 9");
}

TEST(PluginHostProcess, AHostEndsWhenTheStudioProcessIsKilled) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t studio = ::fork();
    ASSERT_GE(studio, 0);
    if (studio == 0) {
        auto spawned = spawn_host(TANDRA_PLUGIN_TEST_HOST, {"--plugin", "orphan.test"},
                                  {"TANDRA_PLUGIN_TRUST=Community"});
        const pid_t pid = spawned ? spawned->process.pid : 0;
        (void)::write(report[1], &pid, sizeof(pid));
        while (true) {
            ::pause();
        }
    }
    ::close(report[1]);
    pid_t host = 0;
    ASSERT_EQ(::read(report[0], &host, sizeof(host)), static_cast<ssize_t>(sizeof(host)));
    ::close(report[0]);
    ASSERT_GT(host, 0);
    HostProcess watched{host, UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, host, 0))), {}};
    ASSERT_TRUE(watched.pidfd);
    ::kill(studio, SIGKILL);
    ::waitpid(studio, nullptr, 0);
    pollfd gone{watched.pidfd.get(), POLLIN, 0};
    EXPECT_EQ(::poll(&gone, 1, 60'000), 1);
}

}  // namespace
}  // namespace tandra::plugin::host
