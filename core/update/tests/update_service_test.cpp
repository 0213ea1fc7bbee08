// The update service against the downloads' stand-in on 127.0.0.1, with manifests signed by a
// test key and the service's pauses on a stepping clock: checks and offers with earlier notes,
// refusals in the status, an install that waits while the studio is live, retries and apply.

#include "update/update_service.h"

#include <gtest/gtest.h>

#include <thread>

#include "json/write.h"
#include "update_test_support.h"

namespace tandra::update {
namespace {

using namespace update_testing;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Long enough only for a real hang.
constexpr std::chrono::seconds hang_bound{60};

class UpdateServiceTest : public ::testing::Test {
  protected:
    UpdateConfig config(std::string channel = "stable", std::string version = "1.0.0") {
        UpdateConfig made;
        made.base = stand_in.address("/");
        made.channel = std::move(channel);
        made.version = std::move(version);
        made.user_agent = "TandraStudio/" + made.version;
        made.trusted_keys = {signer.public_key()};
        made.cache_folder = scratch.path() / "cache";
        made.platform = {UpdateOs::linux_os, UpdateArch::x86_64, UpdatePackage::tarball};
        return made;
    }
    std::shared_ptr<UpdateService> service_of(UpdateConfig made) {
        auto service = UpdateService::create(std::move(made), 2s, clock);
        service->set_busy_check([this]() -> std::optional<std::string> {
            std::lock_guard guard(busy_lock);
            ++busy_asked;
            if (busy_answers.empty()) {
                return busy_rest;
            }
            std::string word = busy_answers.front();
            busy_answers.erase(busy_answers.begin());
            return word;
        });
        return service;
    }
    void publish(std::string_view channel, uint64_t sequence, std::string_view version,
                 const std::vector<TestArtifact>& artifacts) {
        stand_in.put("/channels/" + std::string(channel) + ".json",
                     signed_envelope(signer, manifest_text(channel, sequence, version, artifacts,
                                                           {}, "Notes of " + std::string(version))));
    }
    TestArtifact tarball(std::string bytes, std::string path = "/files/studio-1.3.0.tar.gz") {
        stand_in.put(path, bytes);
        return TestArtifact{stand_in.address(path), std::move(bytes)};
    }
    // Waits until the status passes `test` (a hang-only bound).
    template <typename Test>
    UpdaterStatus wait_until(UpdateService& service, Test test) {
        const auto until = std::chrono::steady_clock::now() + hang_bound;
        UpdaterStatus now = service.status();
        while (!test(now) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(10ms);
            now = service.status();
        }
        return now;
    }
    // Waits until the status shows `state` (a hang-only bound).
    UpdaterStatus wait_for(UpdateService& service, UpdateState state) {
        const auto until = std::chrono::steady_clock::now() + hang_bound;
        UpdaterStatus now = service.wait_idle(hang_bound);
        while (now.state != state && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(10ms);
            now = service.wait_idle(hang_bound);
        }
        return now;
    }

    UpdateStandIn stand_in;
    ScratchFolder scratch;
    TestSigner signer{3};
    std::shared_ptr<SteppingUpdateClock> clock = std::make_shared<SteppingUpdateClock>();
    std::mutex busy_lock;
    std::vector<std::string> busy_answers;
    std::optional<std::string> busy_rest;  // the answer once the list is used up
    int busy_asked = 0;
};

TEST_F(UpdateServiceTest, ACheckOffersTheReleaseWithTheNotesOfTheReleasesBetween) {
    publish("stable", 12, "1.3.0", {tarball("0123456789")});
    stand_in.put("/channels/stable.history.json",
                 history_text("stable", {"1.1.0", "1.2.0", "1.3.0", "0.9.0"}));
    stand_in.put("/releases/1.1.0/release.json", release_record_text("1.1.0", "Eleven."));
    stand_in.put("/releases/1.2.0/release.json", release_record_text("1.2.0", "Twelve."));
    auto service = service_of(config());

    const UpdaterStatus checking = service->check();
    EXPECT_EQ(checking.state, UpdateState::checking);
    const UpdaterStatus offered = service->wait_idle(hang_bound);
    EXPECT_EQ(offered.state, UpdateState::available) << offered.error.value_or("");
    EXPECT_EQ(offered.version, "1.3.0");
    EXPECT_EQ(offered.latest, "1.3.0");
    EXPECT_EQ(offered.notes, "Notes of 1.3.0");
    EXPECT_EQ(offered.size, 10u);
    EXPECT_EQ(offered.sequence, 12u);
    EXPECT_EQ(offered.last_checked_ms, clock->unix_ms());
    ASSERT_EQ(offered.earlier.size(), 2u);
    EXPECT_EQ(offered.earlier[0].version, "1.2.0");
    EXPECT_EQ(offered.earlier[0].notes, "Twelve.");
    EXPECT_EQ(offered.earlier[1].version, "1.1.0");
    const auto manifest_asked = stand_in.requests_for("/channels/stable.json");
    ASSERT_EQ(manifest_asked.size(), 1u);
    EXPECT_EQ(manifest_asked[0].authorization, std::nullopt) << "no token off the internal channel";

    // A second check finds the notes it already holds and fetches none again.
    service->check();
    EXPECT_EQ(service->wait_idle(hang_bound).earlier.size(), 2u);
    EXPECT_EQ(stand_in.requests_for("/releases/1.1.0/release.json").size(), 1u);
}

TEST_F(UpdateServiceTest, RefusedChecksShowTheirSentenceAndKind) {
    struct Case {
        std::string channel;
        uint64_t minimum_sequence;
        std::string text;
        UpdateErrorKind kind;
    };
    publish("stable", 4, "1.3.0", {});
    stand_in.set_rules(
        json::Object{{"/channels/internal.json", json::Object{{"status", 401}}},
                     {"/channels/nightly.json", json::Object{{"status", 503}}}});
    const Case cases[] = {
        {"stable", 9,
         "The update information is older than what this Studio has already seen (sequence 4, "
         "seen 9), so it was ignored",
         UpdateErrorKind::manifest},
        {"beta", 0, "There's no \"beta\" update channel", UpdateErrorKind::no_channel},
        {"internal", 0,
         "Internal builds are for the Tandra team: sign in to Tandra Connect with your team "
         "account.",
         UpdateErrorKind::not_allowed},
        {"nightly", 0, "Tandra's downloads answered with status 503", UpdateErrorKind::network},
    };
    for (const Case& c : cases) {
        UpdateConfig made = config(c.channel);
        made.minimum_sequence = c.minimum_sequence;
        made.token_source = std::make_shared<const TokenSource>([] { return "team-token"; });
        auto service = service_of(made);
        service->check();
        const UpdaterStatus refused = service->wait_idle(hang_bound);
        EXPECT_EQ(refused.state, UpdateState::error) << c.channel;
        EXPECT_EQ(refused.error, c.text);
        EXPECT_EQ(refused.error_kind, c.kind) << c.channel;
        EXPECT_EQ(refused.last_checked_ms, clock->unix_ms());
    }
    // Only the internal channel's own documents carry the account's token.
    const auto internal = stand_in.requests_for("/channels/internal.json");
    ASSERT_EQ(internal.size(), 1u);
    EXPECT_EQ(internal[0].authorization, "Bearer team-token");
    EXPECT_EQ(stand_in.requests_for("/channels/beta.json").at(0).authorization, std::nullopt);
}

TEST_F(UpdateServiceTest, AnInstallWaitsWhileTheStudioIsLiveThenDownloadsAndHandsOverTheFile) {
    publish("stable", 12, "1.3.0", {tarball("0123456789")});
    auto service = service_of(config());
    service->check();
    ASSERT_EQ(service->wait_idle(hang_bound).state, UpdateState::available);

    {
        std::lock_guard guard(busy_lock);
        busy_answers = {"live", "live", "live"};  // the install's look and two polls
    }
    const std::chrono::nanoseconds paused_before = clock->paused();
    auto waiting = service->install(false);
    ASSERT_TRUE(waiting) << describe_update_error(waiting.error());
    EXPECT_EQ(waiting->state, UpdateState::available);
    EXPECT_TRUE(waiting->install_pending);
    EXPECT_EQ(waiting->waiting_for, "live");
    EXPECT_TRUE(stand_in.requests_for("/files/studio-1.3.0.tar.gz").empty());

    const UpdaterStatus ready = wait_for(*service, UpdateState::ready);
    ASSERT_EQ(ready.state, UpdateState::ready) << ready.error.value_or("");
    // Two polls found the studio live, the third free: the download started at once.
    EXPECT_EQ(clock->paused() - paused_before, 6s);
    EXPECT_FALSE(ready.install_pending);
    EXPECT_EQ(ready.waiting_for, std::nullopt);
    EXPECT_EQ(ready.progress, 1.0);
    EXPECT_EQ(ready.downloaded_bytes, 10u);
    const fs::path file = scratch.path() / "cache" / "1.3.0" / "studio-1.3.0.tar.gz";
    EXPECT_EQ(ready.ready_path, file.string());

    auto step = service->apply();
    ASSERT_TRUE(step) << describe_update_error(step.error());
    EXPECT_EQ(json::to_compact_text(install_action_to_json_value(*step)),
              R"({"action":"reveal","path":")" + file.string() + R"("})");

    // A file changed after its download is deleted at apply and the status says why.
    write_file(file, "9876543210");
    auto changed = service->apply();
    ASSERT_FALSE(changed);
    EXPECT_EQ(update_error_kind(changed.error()), UpdateErrorKind::integrity);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(service->status().state, UpdateState::error);
    EXPECT_EQ(describe_update_error(service->apply().error()), "No update is downloaded yet");
}

TEST_F(UpdateServiceTest, GoingLiveDuringADownloadStopsItAndItResumesOnceTheStudioIsFree) {
    publish("stable", 12, "1.3.0", {tarball("0123456789")});
    stand_in.set_rules(json::Object{
        {"/files/studio-1.3.0.tar.gz", json::Object{{"holds", json::Array{4, 7}}}}});
    auto service = service_of(config());
    service->check();
    ASSERT_EQ(service->wait_idle(hang_bound).state, UpdateState::available);
    ASSERT_TRUE(service->install(true));

    const fs::path partial = scratch.path() / "cache" / "1.3.0" / "studio-1.3.0.tar.gz.part";
    const auto until = std::chrono::steady_clock::now() + hang_bound;
    while (file_bytes(partial).size() < 4 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(10ms);
    }
    {
        std::lock_guard guard(busy_lock);
        busy_rest = "live";
    }
    clock->advance(1s);  // the download looks at the busy rule every half second
    stand_in.release(1);
    const UpdaterStatus stopped =
        wait_until(*service, [](const UpdaterStatus& s) { return s.install_pending; });
    EXPECT_EQ(stopped.state, UpdateState::available);
    EXPECT_EQ(stopped.waiting_for, "live");
    EXPECT_EQ(stopped.error, std::nullopt) << "a stop is no failure";
    // Stopped after the first chunk or the second, whichever the download looked after.
    const std::string kept = file_bytes(partial);
    EXPECT_TRUE(kept == "0123" || kept == "0123456") << kept;

    {
        std::lock_guard guard(busy_lock);
        busy_rest.reset();
    }
    stand_in.release(2);
    const UpdaterStatus ready = wait_for(*service, UpdateState::ready);
    ASSERT_EQ(ready.state, UpdateState::ready) << ready.error.value_or("");
    const auto asked = stand_in.requests_for("/files/studio-1.3.0.tar.gz");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].range, "bytes=" + std::to_string(kept.size()) + "-");
    EXPECT_EQ(file_bytes(scratch.path() / "cache" / "1.3.0" / "studio-1.3.0.tar.gz"), "0123456789");
}

TEST_F(UpdateServiceTest, AnAppImageIsReplacedInItsFolderAndRelaunched) {
    TestArtifact image = tarball("new studio", "/files/Studio-1.3.0.AppImage");
    image.package = "appimage";
    publish("stable", 12, "1.3.0", {image});
    UpdateConfig made = config();
    made.platform.package = UpdatePackage::appimage;
    auto service = service_of(made);
    service->check();
    ASSERT_EQ(service->wait_idle(hang_bound).state, UpdateState::available);
    ASSERT_TRUE(service->install(true));
    ASSERT_EQ(wait_for(*service, UpdateState::ready).state, UpdateState::ready);

    ::unsetenv("APPIMAGE");
    EXPECT_EQ(update_failure_text(service->apply()), "Studio isn't running from an AppImage");
    const fs::path running = scratch.path() / "bin" / "Studio.AppImage";
    fs::create_directories(running.parent_path());
    write_file(running, "old studio");
    fs::permissions(running, fs::perms(0755));
    ::setenv("APPIMAGE", running.c_str(), 1);
    auto step = service->apply();
    ::unsetenv("APPIMAGE");
    ASSERT_TRUE(step) << update_failure_text(step);
    EXPECT_EQ(json::to_compact_text(install_action_to_json_value(*step)),
              R"({"action":"relaunch","path":")" + running.string() + R"("})");
    EXPECT_EQ(file_bytes(running), "new studio");
    EXPECT_EQ(fs::status(running).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_EQ(fs::directory_iterator(running.parent_path())->path(), running)
        << "no temporary copy is left beside it";
}

TEST_F(UpdateServiceTest, RefusedInstallsSayWhy) {
    auto service = service_of(config());
    EXPECT_EQ(describe_update_error(service->install(false).error()),
              "There's no update to install: check for updates first");

    publish("stable", 12, "1.3.0", {tarball("0123456789")});
    service->check();
    service->wait_idle(hang_bound);
    {
        std::lock_guard guard(busy_lock);
        busy_answers = {"recording"};
    }
    auto now = service->install(true);
    ASSERT_FALSE(now);
    EXPECT_EQ(describe_update_error(now.error()),
              "Studio won't update while it's recording; the update will wait until the "
              "recording stops");
    EXPECT_EQ(update_error_kind(now.error()), UpdateErrorKind::busy);

    UpdateConfig flatpak = config();
    flatpak.platform.package = UpdatePackage::flatpak;
    auto managed = service_of(flatpak);
    EXPECT_TRUE(managed->status().updates_itself);
    EXPECT_EQ(update_error_kind(managed->install(false).error()), UpdateErrorKind::package_manager);
}

TEST_F(UpdateServiceTest, ADownloadServerThatCantBeReachedIsTriedFourTimes) {
    // Port 9 of this machine answers nobody.
    TestArtifact gone{"http://127.0.0.1:9/studio.tar.gz", "0123456789"};
    publish("stable", 12, "1.3.0", {gone});
    auto service = service_of(config());
    service->check();
    ASSERT_EQ(service->wait_idle(hang_bound).state, UpdateState::available);
    const std::chrono::nanoseconds paused_before = clock->paused();
    ASSERT_TRUE(service->install(true));
    const UpdaterStatus failed = wait_for(*service, UpdateState::error);
    EXPECT_EQ(failed.error_kind, UpdateErrorKind::network);
    EXPECT_EQ(failed.progress, std::nullopt);
    EXPECT_EQ(clock->paused() - paused_before, 3s);  // 0.5 s, 1 s and 1.5 s between the tries
}

TEST_F(UpdateServiceTest, AReconfigurationKeepsTheWorkUnlessItsEssentialsChange) {
    publish("stable", 12, "1.3.0", {tarball("0123456789")});
    auto service = service_of(config());
    service->check();
    const UpdaterStatus offered = service->wait_idle(hang_bound);

    UpdateConfig higher = config();
    higher.minimum_sequence = 20;
    service->reconfigure(higher);
    UpdaterStatus kept = service->status();
    EXPECT_EQ(kept.state, UpdateState::available);
    EXPECT_EQ(kept.version, "1.3.0");
    EXPECT_EQ(kept.sequence, 20u);

    service->reconfigure(config("beta"));
    const UpdaterStatus fresh = service->status();
    EXPECT_EQ(fresh.state, UpdateState::idle);
    EXPECT_EQ(fresh.channel, "beta");
    EXPECT_EQ(fresh.version, std::nullopt);
    EXPECT_EQ(fresh.last_checked_ms, offered.last_checked_ms);
    EXPECT_EQ(describe_update_error(service->install(false).error()),
              "There's no update to install: check for updates first");
}

}  // namespace
}  // namespace tandra::update
