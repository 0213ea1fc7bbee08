// The studio host's update operations through the process's real update service, its downloads
// on the update tests' stand-in on 127.0.0.1 and its manifests signed by a test key: the status,
// a check that answers once the check ends, installs and their refusals, and the restart waiter
// that asks the window to restart into a downloaded update.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "control/controller/control_host.h"
#include "control/host/update_restart.h"
#include "control/window_requests.h"
#include "ffi/tandra_core.h"
#include "ffi/update/update_slot.h"
#include "json/write.h"
#include "testing/poll_until.h"
#include "update_test_support.h"

namespace tandra {
namespace {

using namespace update_testing;
using namespace std::chrono_literals;
using control::HostAnswer;

std::string member_of(const json::Value& value, std::string_view key) {
    const json::Value* found = value.find(key);
    return found != nullptr ? json::to_compact_text(*found) : "(absent)";
}

std::string failure_of(const HostAnswer& answer) {
    return answer ? "no error: " + json::to_compact_text(*answer) : answer.error();
}

// Whether a thread of this process carries the restart waiter's name (as the system cuts it).
bool restart_waiter_running() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "tandra-update-r") {
            return true;
        }
    }
    return false;
}

// The window's callback: what it was asked.
struct UpdateWindow {
    std::mutex mutex;
    std::vector<std::pair<uint64_t, std::string>> seen;

    static void callback(void* user, uint64_t id, const char* request) {
        auto* window = static_cast<UpdateWindow*>(user);
        std::lock_guard lock(window->mutex);
        window->seen.emplace_back(id, request);
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return seen.size();
    }
    std::pair<uint64_t, std::string> at(size_t index) {
        std::lock_guard lock(mutex);
        return seen.at(index);
    }
};

class IdleServer final : public RemoteServer {
  public:
    json::Value status() override { return json::Object{{"running", true}}; }
    json::Value apply_settings(const json::Value&) override { return status(); }
    json::Value begin_pairing() override { return status(); }
    void cancel_pairing() override {}
    json::Value renew_local_token() override { return status(); }
    json::Value renew_relay_identity() override { return status(); }
    json::Value remove_device(const std::string&) override { return status(); }
    json::Value set_device_access(const std::string&, const json::Value&) override {
        return status();
    }
    void core_attached(TandraCore*) override {}
    void wake() override {}
    void stop() override {}
};

class HostUpdates : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("TANDRA_UPDATE_PACKAGE", "tarball", 1);
        ::unsetenv("TANDRA_UPDATE_CHANNEL");
        ::unsetenv("TANDRA_UPDATE_BASE");
        const std::string setup =
            R"({"version":"1.0.0","cache_dir":")" + (scratch.path() / "setup").string() + "\"}";
        ASSERT_EQ(member_of(set_up_updates(setup), "error"), "null");
        service = update_service_slot();
        ASSERT_TRUE(service);
        // The process's service, trusting the test key and fetching from the stand-in.
        service->reconfigure(config());

        set_remote_server_maker(
            [](const RemoteServerSetup&) { return std::make_shared<IdleServer>(); });
        core_free_string(
            core_remote_start("/srv/host-updates", "1.0.0", &UpdateWindow::callback, &window));
        auto made = control_host();
        ASSERT_TRUE(made);
        host = *made;
    }
    void TearDown() override {
        core_remote_stop();
        set_remote_server_maker(nullptr);
        // Nothing of this test's service may still run into the next one's.
        service->cancel();
        (void)service->wait_idle(hang_limit);
        ASSERT_TRUE(poll_until([] { return !restart_waiter_running(); }));
    }

    update::UpdateConfig config() {
        update::UpdateConfig made;
        made.base = stand_in.address("/");
        made.channel = "stable";
        made.version = "1.0.0";
        made.user_agent = "TandraStudio/1.0.0";
        made.trusted_keys = {signer.public_key()};
        made.cache_folder = scratch.path() / "cache";
        made.platform = {update::UpdateOs::linux_os, update::UpdateArch::x86_64,
                         update::UpdatePackage::tarball};
        return made;
    }
    // Offers 1.3.0 as a tarball of `bytes`, served as `served` (the same unless given).
    void publish(const TestSigner& key, std::string bytes = "0123456789",
                 std::optional<std::string> served = std::nullopt) {
        stand_in.put(file_path, served.value_or(bytes));
        stand_in.put("/channels/stable.json",
                     signed_envelope(key, manifest_text("stable", 12, "1.3.0",
                                                        {{stand_in.address(file_path), bytes}})));
    }
    // Keeps the download after its first four bytes until `stand_in.release()`.
    void hold_download() const {
        stand_in.set_rules(
            json::Object{{std::string(file_path), json::Object{{"holds", json::Array{4}}}}});
    }
    std::string host_state() {
        std::optional<json::Object> status = host->update_status();
        return status ? member_of(json::Value(*status), "state") : "(none)";
    }

    static constexpr std::string_view file_path = "/files/studio-1.3.0.tar.gz";
    UpdateStandIn stand_in;
    ScratchFolder scratch;
    TestSigner signer{3};
    UpdateWindow window;
    std::shared_ptr<update::UpdateService> service;
    std::shared_ptr<control::ControlHost> host;
};

TEST_F(HostUpdates, ChecksAndInstallsAnswerTheServicesStatusOrItsRefusal) {
    ASSERT_EQ(host_state(), R"("idle")");

    const HostAnswer nothing_offered = host->install_update(true);
    EXPECT_EQ(failure_of(nothing_offered), "There's no update to install: check for updates first");
    EXPECT_FALSE(restart_waiter_running()) << "a refused install starts no waiter";

    // A check that fails is the status it leaves, not a failure of the operation.
    const TestSigner stranger(5);
    publish(stranger);
    const HostAnswer distrusted = host->check_for_update();
    ASSERT_TRUE(distrusted) << distrusted.error();
    EXPECT_EQ(member_of(*distrusted, "state"), R"("error")");
    EXPECT_EQ(member_of(*distrusted, "error_kind"), R"("signature")");

    // The check's answer is the status at its end, which the status operation then repeats.
    publish(signer);
    const HostAnswer offered = host->check_for_update();
    ASSERT_TRUE(offered) << offered.error();
    EXPECT_EQ(member_of(*offered, "state"), R"("available")");
    EXPECT_EQ(member_of(*offered, "version"), R"("1.3.0")");
    EXPECT_EQ(stand_in.requests_for("/channels/stable.json").size(), 2u);
    const std::optional<json::Object> status = host->update_status();
    ASSERT_TRUE(status);
    EXPECT_EQ(member_of(json::Value(*status), "version"), R"("1.3.0")");

    hold_download();
    const HostAnswer installing = host->install_update(false);
    ASSERT_TRUE(installing) << installing.error();
    EXPECT_EQ(member_of(*installing, "state"), R"("downloading")");
    EXPECT_FALSE(restart_waiter_running()) << "an install without restart starts no waiter";
    // A second install while the download runs changes nothing.
    const HostAnswer again = host->install_update(false);
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(member_of(*again, "state"), R"("downloading")");

    stand_in.release();
    EXPECT_TRUE(poll_until([&] { return host_state() == R"("ready")"; })) << host_state();
    EXPECT_EQ(stand_in.requests_for(file_path).size(), 1u) << "one download for both installs";
    // A waiter started by mistake would now ask the window and wait for its answer.
    ASSERT_TRUE(poll_until([] { return !restart_waiter_running(); }));
    EXPECT_EQ(window.count(), 0u) << "nobody asked for a restart";
}

TEST_F(HostUpdates, AnInstallWithRestartAsksTheWindowOnceTheDownloadIsReady) {
    publish(signer);
    ASSERT_EQ(member_of(host->check_for_update().value_or(json::Value()), "state"),
              R"("available")");
    hold_download();
    const HostAnswer installing = host->install_update(true);
    ASSERT_TRUE(installing) << installing.error();
    EXPECT_EQ(member_of(*installing, "state"), R"("downloading")");
    EXPECT_TRUE(poll_until(restart_waiter_running));
    EXPECT_EQ(window.count(), 0u) << "the window is asked only once the update is ready";

    stand_in.release();
    ASSERT_TRUE(poll_until([&] { return window.count() == 1; }));
    EXPECT_EQ(window.at(0).second, R"({"op":"update_restart"})");
    EXPECT_EQ(host_state(), R"("ready")");
    core_remote_answer(window.at(0).first, R"({"ok":true})");
    EXPECT_TRUE(poll_until([] { return !restart_waiter_running(); }));
}

// The waiter itself, on services of its own: it asks the window only when the update waits for
// the restart once the service stops working (or its wait ends) and a server runs.
TEST_F(HostUpdates, TheRestartWaiterAsksOnlyForAReadyUpdateWithAServerRunning) {
    struct Case {
        std::string name;
        std::optional<std::string> served;  // the download's bytes when not the offered ones
        bool held = false;                  // the download stays held during the wait
        bool with_server = true;
        bool asked = false;
        bool live_first = false;  // the install waits until the test frees the studio
    };
    const Case cases[] = {
        {"a ready update", std::nullopt, false, true, true},
        {"a ready update without a server", std::nullopt, false, false, false},
        {"a download that fails its check", "9876543210", false, true, false},
        {"a download still running when the wait ends", std::nullopt, true, true, false},
        {"an install that waits while the studio is live", std::nullopt, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stand_in.set_rules(json::Object{});
        publish(signer, "0123456789", c.served);
        if (c.held) {
            hold_download();
        }
        update::UpdateConfig own = config();
        own.cache_folder = scratch.path() / ("cache " + c.name);
        // The service's own pauses (its polls of the busy studio) pass at once.
        auto waited_on = update::UpdateService::create(
            std::move(own), 2s, std::make_shared<update::SteppingUpdateClock>());
        auto live = std::make_shared<std::atomic<bool>>(c.live_first);
        waited_on->set_busy_check([live]() -> std::optional<std::string> {
            return live->load() ? std::optional<std::string>("live") : std::nullopt;
        });
        (void)waited_on->check();
        ASSERT_EQ(waited_on->wait_idle(hang_limit).state, UpdateState::available);
        const auto installing = waited_on->install(false);
        ASSERT_TRUE(installing);
        EXPECT_EQ(installing->install_pending, c.live_first);

        const size_t before = window.count();
        // A short wait only where the download is held: the waiter never sees it end.
        const std::chrono::nanoseconds wait =
            c.held ? std::chrono::nanoseconds(50ms) : std::chrono::nanoseconds(hang_limit);
        const std::shared_ptr<RemoteServer> server = c.with_server ? remote_server() : nullptr;
        std::atomic<int> looks{0};
        auto asked = std::async(std::launch::async, [&] {
            return wait_then_restart_into_update(waited_on, server, wait, [&] {
                ++looks;
                std::this_thread::sleep_for(1ms);
            });
        });
        if (c.live_first) {
            // The studio is freed only once the waiter has looked again at the waiting install.
            ASSERT_TRUE(poll_until([&] { return looks.load() > 0; }));
            EXPECT_EQ(window.count(), before) << "asked while the install waits";
            live->store(false);
        }
        if (c.asked) {
            ASSERT_TRUE(poll_until([&] { return window.count() == before + 1; }));
            EXPECT_EQ(window.at(before).second, R"({"op":"update_restart"})");
            core_remote_answer(window.at(before).first, "{}");
        }
        ASSERT_EQ(asked.wait_for(hang_limit), std::future_status::ready);
        EXPECT_EQ(asked.get(), c.asked);
        EXPECT_EQ(window.count(), before + (c.asked ? 1 : 0));
        if (c.held) {
            EXPECT_EQ(waited_on->status().state, UpdateState::downloading);
            waited_on->cancel();
            stand_in.release();
            (void)waited_on->wait_idle(hang_limit);
        }
    }
}

}  // namespace
}  // namespace tandra
