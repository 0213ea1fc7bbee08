// The studio's own supervision starting the real host: found where the studio looks for it,
// started, handshaken and loaded, sent requests, and stopped in order.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/host/process.h"
#include "plugin/host/supervision.h"
#include "support/host_session.h"

namespace tandra::plugin_host {
namespace {

using namespace host_testing;
namespace host = plugin::host;

template <typename F>
bool eventually(F done) {
    const auto end = std::chrono::steady_clock::now() + hang_bound;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

TEST(Supervision, FindsTheProgramBesideTheCoresLibrary) {
    const std::filesystem::path program(TANDRA_PLUGIN_HOST_PROGRAM);
    // The build puts a copy beside the core's library, where a program that loads it looks.
    const auto core_folder = program.parent_path().parent_path() / "core";
    host::HostSearch search;
    search.core_library = core_folder / "libtandra_core.so";
    auto found = host::find_plugin_host(search);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, core_folder / "tandra-plugin-host");
    search = host::HostSearch{};
    search.program = program.parent_path() / "tandra-studio";
    EXPECT_EQ(host::find_plugin_host(search), program);
}

TEST(Supervision, RunsTheSampleAndPassesItsAnswersOn) {
    std::mutex lock;
    std::vector<protocol::PluginMessage> messages;
    host::HostSettings settings;
    settings.installed = [](std::string_view) -> Result<host::PluginInstallation> {
        return host::PluginInstallation{sample_plugin(), file_sha256(sample_plugin()),
                                        host::PluginTrust::FirstParty, "1.2.3"};
    };
    settings.host_program = std::filesystem::path(TANDRA_PLUGIN_HOST_PROGRAM);
    settings.log_sink = [](std::string_view, uint8_t, std::string_view) {};
    settings.message = [&](std::string_view, const protocol::PluginMessage& message) {
        std::lock_guard guard(lock);
        messages.push_back(message);
    };
    host::PluginHosts hosts(std::move(settings));
    hosts.add_host("tandra.sample");
    ASSERT_TRUE(eventually([&] {
        auto view = hosts.view("tandra.sample");
        return view && std::holds_alternative<host::state::Running>(view->state) && view->linked;
    }));
    auto view = hosts.view("tandra.sample");
    ASSERT_TRUE(view->info);
    EXPECT_THAT(*view->info, ::testing::HasSubstr(R"("id":"tandra.sample")"));
    EXPECT_EQ(view->loaded, "1.2.3");

    ASSERT_TRUE(hosts.send("tandra.sample", protocol::CreateInstance{21, "pattern", "{}"}));
    ASSERT_TRUE(eventually([&] {
        std::lock_guard guard(lock);
        for (const auto& message : messages) {
            if (std::holds_alternative<protocol::InstanceCreated>(message)) {
                return true;
            }
        }
        return false;
    }));
    {
        std::lock_guard guard(lock);
        const auto created = std::find_if(messages.begin(), messages.end(), [](const auto& m) {
            return std::holds_alternative<protocol::InstanceCreated>(m);
        });
        EXPECT_EQ(std::get<protocol::InstanceCreated>(*created),
                  (protocol::InstanceCreated{21, 64, 32}));
    }
    // Heartbeats keep it running: it is neither restarted nor told off.
    const uint64_t ticks = hosts.view("tandra.sample")->watch_ticks;
    ASSERT_TRUE(eventually([&] { return hosts.view("tandra.sample")->watch_ticks >= ticks + 15; }));
    EXPECT_EQ(hosts.view("tandra.sample")->restarts, 0u);
    EXPECT_EQ(hosts.view("tandra.sample")->violations, 0u);
    const pid_t pid = hosts.view("tandra.sample")->host_pid;
    hosts.remove_host("tandra.sample");
    EXPECT_FALSE(hosts.view("tandra.sample"));
    EXPECT_NE(::kill(pid, 0), 0);  // the host is gone
}

std::string file_text(const std::string& path) {
    std::ifstream file(path);
    std::string text;
    std::getline(file, text);
    return text;
}

// A plug-in that allocates without end: its host alone is killed at the memory limit, restarted
// with the back-off and, the fifth time, disabled; the other plug-in's host runs on untouched.
// Every host is the one the system's out-of-memory killer takes first.
TEST(Supervision, AHostThatAllocatesWithoutEndDiesAloneAndIsRestartedThenDisabled) {
    constexpr uint64_t limit = uint64_t{512} << 20;
    std::mutex lock;
    std::vector<std::string> lines;
    host::HostSettings settings;
    settings.installed = [](std::string_view id) -> Result<host::PluginInstallation> {
        const std::string library = id == "tandra.hostile" ? hostile_plugin() : sample_plugin();
        return host::PluginInstallation{library, file_sha256(library),
                                        host::PluginTrust::Community, "1.0.0"};
    };
    settings.host_program = std::filesystem::path(TANDRA_PLUGIN_HOST_PROGRAM);
    settings.memory_limit = limit;
    settings.log_sink = [&](std::string_view id, uint8_t level, std::string_view line) {
        const bool supervision = line.starts_with("over its memory limit") ||
                                 line.starts_with("host stopped") || line.starts_with("disabled");
        if (id == "tandra.hostile" && supervision) {
            std::lock_guard guard(lock);
            lines.push_back(std::to_string(level) + " " + std::string(line));
        }
    };
    // Every run of the hostile plug-in makes its hog at once.
    settings.bind_instances = [](std::string_view id, host::HostLink& link,
                                 const std::optional<std::string>&) {
        if (id == "tandra.hostile") {
            link.send(protocol::CreateInstance{1, "hog", "{}"});
        }
    };
    host::PluginHosts hosts(std::move(settings));
    hosts.add_host("tandra.sample");
    ASSERT_TRUE(eventually([&] {
        auto view = hosts.view("tandra.sample");
        return view && std::holds_alternative<host::state::Running>(view->state) && view->linked;
    }));
    const pid_t sample = hosts.view("tandra.sample")->host_pid;
    EXPECT_EQ(file_text("/proc/" + std::to_string(sample) + "/oom_score_adj"), "1000");
    // Well below the limit while it does nothing, sanitized or not.
    auto idle = host::host_private_memory(sample);
    ASSERT_TRUE(idle);
    EXPECT_LT(*idle, limit / 2);

    hosts.add_host("tandra.hostile");
    // Five runs and four back-offs (7.5 s) of real time.
    const auto end = std::chrono::steady_clock::now() + 4 * hang_bound;
    while (std::chrono::steady_clock::now() < end &&
           !std::holds_alternative<host::state::Disabled>(hosts.view("tandra.hostile")->state)) {
        std::this_thread::sleep_for(20ms);
    }
    const host::HostState state = hosts.view("tandra.hostile")->state;
    ASSERT_TRUE(std::holds_alternative<host::state::Disabled>(state));
    EXPECT_THAT(std::get<host::state::Disabled>(state).why,
                ::testing::StartsWith("it stopped 5 times in 10 minutes (last: it went over its "
                                      "memory limit: it took "));
    EXPECT_THAT(std::get<host::state::Disabled>(state).why,
                ::testing::EndsWith("MiB, the limit is 512 MiB)"));
    EXPECT_EQ(hosts.view("tandra.hostile")->restarts, 5u);
    std::vector<std::string> seen;
    {
        std::lock_guard guard(lock);
        seen = lines;
    }
    ASSERT_EQ(seen.size(), 10u) << ::testing::PrintToString(seen);
    const char* backoffs[] = {"500", "1000", "2000", "4000"};
    for (size_t run = 0; run < 5; ++run) {
        EXPECT_THAT(seen[2 * run], ::testing::StartsWith("1 over its memory limit: it took "));
        EXPECT_THAT(seen[2 * run], ::testing::EndsWith("MiB, the limit is 512 MiB; killed"));
        if (run < 4) {
            EXPECT_THAT(seen[2 * run + 1],
                        ::testing::EndsWith(std::string("); starting it again in ") +
                                            backoffs[run] + " ms"));
        } else {
            EXPECT_THAT(seen[2 * run + 1], ::testing::StartsWith("1 disabled for this session: "
                                                                 "it stopped 5 times in 10 "
                                                                 "minutes"));
        }
    }
    // The other host never stopped.
    EXPECT_EQ(hosts.view("tandra.sample")->host_pid, sample);
    EXPECT_EQ(hosts.view("tandra.sample")->restarts, 0u);
    EXPECT_EQ(::kill(sample, 0), 0);
}

// A plug-in that allocates without end while it is loaded is cut off at the limit too, not ten
// seconds (and as many gigabytes) later at the handshake's end.
TEST(Supervision, AHostThatAllocatesWithoutEndWhileItsPluginLoadsIsKilledAtTheLimit) {
    ::setenv("TANDRA_HOSTILE_HOG_AT_LOAD", "1", 1);
    std::mutex lock;
    std::vector<std::string> lines;
    host::HostSettings settings;
    settings.installed = [](std::string_view) -> Result<host::PluginInstallation> {
        return host::PluginInstallation{hostile_plugin(), file_sha256(hostile_plugin()),
                                        host::PluginTrust::Community, "1.0.0"};
    };
    settings.host_program = std::filesystem::path(TANDRA_PLUGIN_HOST_PROGRAM);
    settings.memory_limit = uint64_t{512} << 20;
    settings.log_sink = [&](std::string_view, uint8_t level, std::string_view line) {
        std::lock_guard guard(lock);
        lines.push_back(std::to_string(level) + " " + std::string(line));
    };
    host::PluginHosts hosts(std::move(settings));
    hosts.add_host("tandra.hostile");
    ASSERT_TRUE(eventually([&] { return hosts.view("tandra.hostile")->restarts >= 1; }));
    ::unsetenv("TANDRA_HOSTILE_HOG_AT_LOAD");
    hosts.remove_host("tandra.hostile");
    std::lock_guard guard(lock);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_THAT(lines[0], ::testing::StartsWith("1 over its memory limit: it took "));
    EXPECT_THAT(lines[0], ::testing::EndsWith("MiB, the limit is 512 MiB; killed"));
    EXPECT_THAT(lines[1], ::testing::StartsWith("2 host stopped (it went over its memory limit: "));
}

}  // namespace
}  // namespace tandra::plugin_host
