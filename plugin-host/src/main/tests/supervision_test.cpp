// The studio's own supervision starting the real host: found where the studio looks for it,
// started, handshaken and loaded, sent requests, and stopped in order.

#include <filesystem>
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

}  // namespace
}  // namespace tandra::plugin_host
