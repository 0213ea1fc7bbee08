// Judging a manifest against the running version and this installation, the documents'
// addresses and who gets the account's token, and this computer's platform.

#include "update/update_client.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include "base/hex_bytes.h"
#include "update_test_support.h"

namespace tandra::update {
namespace {

using namespace update_testing;

Manifest manifest_of(std::string version, std::vector<std::string> withdrawn = {},
                     bool with_artifact = true) {
    Manifest manifest;
    manifest.schema = 1;
    manifest.channel = "stable";
    manifest.sequence = 8;
    manifest.release.version = std::move(version);
    if (with_artifact) {
        manifest.release.artifacts.push_back(
            {"linux", "x86_64", "tarball", "https://d/s.tar.gz", std::string(64, 'a'), 3});
    }
    manifest.withdrawn = std::move(withdrawn);
    return manifest;
}

TEST(JudgingAManifest, OffersNewerReleasesAndReplacesAWithdrawnRunningVersion) {
    const UpdatePlatform tarball{UpdateOs::linux_os, UpdateArch::x86_64, UpdatePackage::tarball};
    const UpdatePlatform appimage{UpdateOs::linux_os, UpdateArch::x86_64, UpdatePackage::appimage};
    const UpdatePlatform flatpak{UpdateOs::linux_os, UpdateArch::x86_64, UpdatePackage::flatpak};
    struct Case {
        std::string name;
        Manifest manifest;
        std::string running;
        UpdatePlatform platform;
        bool offered;
        bool replaces_withdrawn;
        bool artifact;
        std::string latest;
    };
    const Case cases[] = {
        {"newer", manifest_of("1.5.0"), " v1.4.0 ", tarball, true, false, true, "1.5.0"},
        {"same", manifest_of("1.4.0"), "1.4.0", tarball, false, false, false, "1.4.0"},
        {"only build differs", manifest_of("1.4.0+b.2"), "1.4.0", tarball, false, false, false,
         "1.4.0+b.2"},
        {"older", manifest_of("1.3.2"), "1.4.0", tarball, false, false, false, "1.3.2"},
        {"withdrawn, older offered", manifest_of("1.3.2", {"1.4.0"}), "1.4.0", tarball, true, true,
         true, "1.3.2"},
        {"withdrawn, newer offered", manifest_of("1.5.0", {"1.4.0"}), "1.4.0", tarball, true, false,
         true, "1.5.0"},
        {"withdrawn, same offered", manifest_of("1.4.0", {"1.4.0"}), "1.4.0", tarball, false, false,
         false, "1.4.0"},
        {"withdrawn, build differs", manifest_of("1.4.0+b", {"1.4.0"}), "1.4.0", tarball, true,
         false, true, "1.4.0+b"},
        {"no download here", manifest_of("1.5.0"), "1.4.0", appimage, false, false, false, "1.5.0"},
        {"package manager", manifest_of("1.5.0"), "1.4.0", flatpak, true, false, false, "1.5.0"},
        {"placeholder", manifest_of("0.0.0", {}, false), "1.4.0", tarball, false, false, false, ""},
    };
    for (const Case& c : cases) {
        auto outcome = evaluate_manifest(c.manifest, c.running, c.platform);
        ASSERT_TRUE(outcome) << c.name << ": " << update_failure_text(outcome);
        EXPECT_EQ(outcome->offer.has_value(), c.offered) << c.name;
        EXPECT_EQ(outcome->sequence, 8u) << c.name;
        EXPECT_EQ(outcome->latest, c.latest) << c.name;
        if (outcome->offer) {
            EXPECT_EQ(outcome->offer->replaces_withdrawn, c.replaces_withdrawn) << c.name;
            EXPECT_EQ(outcome->offer->artifact.has_value(), c.artifact) << c.name;
            EXPECT_EQ(outcome->offer->running_version, c.running) << c.name;
        }
    }
    EXPECT_EQ(update_failure_text(evaluate_manifest(manifest_of("1.5.0"), "1.4", tarball)),
              "Not a version: \"1.4\": unexpected end of input while parsing minor version number");
}

TEST(UpdateAddresses, IgnoreTrailingSlashesAndGiveTheTokenOnlyToTheInternalChannelsBase) {
    for (const char* base : {"https://d.example/u", "https://d.example/u/", "https://d.example/u//"}) {
        UpdateConfig config;
        config.base = base;
        config.channel = "beta";
        EXPECT_EQ(channel_manifest_address(config), "https://d.example/u/channels/beta.json");
        EXPECT_EQ(channel_history_address(config), "https://d.example/u/channels/beta.history.json");
        EXPECT_EQ(release_record_address(config, "1.2.0"),
                  "https://d.example/u/releases/1.2.0/release.json");
    }
    UpdateClient client;
    client.config.base = "https://connect.example/updates/";
    client.config.channel = "internal";
    std::optional<std::string> token = "tok";
    client.config.token_source = std::make_shared<const TokenSource>([&] { return token; });
    EXPECT_EQ(update_auth_header(client, "https://connect.example/updates/channels/internal.json"),
              "Bearer tok");
    EXPECT_EQ(update_auth_header(client, "https://cdn.example/updates/s.tar.gz"), std::nullopt);
    EXPECT_EQ(update_auth_header(client, "https://connect.example/updatesX/a"), std::nullopt);
    token = "";
    EXPECT_EQ(update_auth_header(client, "https://connect.example/updates/a"), std::nullopt);
    token = "tok";
    client.config.channel = "stable";
    EXPECT_EQ(update_auth_header(client, "https://connect.example/updates/a"), std::nullopt);
}

TEST(ThisComputer, IsLinuxWithThePackageKindItWasInstalledAs) {
    ScratchFolder scratch;
    write_file(scratch.path() / "Studio.AppImage", "elf");
    struct Case {
        std::optional<std::string> package;
        std::optional<std::string> appimage;
        UpdatePackage expected;
    };
    const Case cases[] = {
        {"AppImage", std::nullopt, UpdatePackage::appimage},
        {"flatpak", std::nullopt, UpdatePackage::flatpak},
        {"", std::nullopt, UpdatePackage::tarball},
        {"snap", (scratch.path() / "Studio.AppImage").string(), UpdatePackage::appimage},
        {std::nullopt, scratch.path().string(), UpdatePackage::tarball},
        {std::nullopt, std::nullopt, UpdatePackage::tarball},
    };
    for (const Case& c : cases) {
        c.package ? ::setenv("TANDRA_UPDATE_PACKAGE", c.package->c_str(), 1)
                  : ::unsetenv("TANDRA_UPDATE_PACKAGE");
        c.appimage ? ::setenv("APPIMAGE", c.appimage->c_str(), 1) : ::unsetenv("APPIMAGE");
        const UpdatePlatform platform = current_platform();
        EXPECT_EQ(platform.os, UpdateOs::linux_os);
        EXPECT_EQ(platform.package, c.expected) << c.package.value_or("(unset)");
    }
    ::unsetenv("TANDRA_UPDATE_PACKAGE");
    ::unsetenv("APPIMAGE");
    const UpdateConfig config = make_update_config("1.0.0", "internal", "/cache");
    EXPECT_EQ(config.base, "https://connect.tandra.studio/updates");
    EXPECT_EQ(config.user_agent, "TandraStudio/1.0.0");
    EXPECT_EQ(make_update_config("1.0.0", "stable", "/cache").base, "https://downloads.tandra.studio");
}

// The one key a configuration trusts is the one the build was given.
TEST(UpdateConfig, TrustsOnlyTheBuildsSigningKey) {
    const UpdateConfig config = make_update_config("1.0.0", "stable", "/cache");
    ASSERT_EQ(config.trusted_keys, std::vector<Ed25519PublicKey>{release_signing_key()});
    EXPECT_EQ(hex_lower(release_signing_key()), TANDRA_RELEASE_SIGNING_KEY);
}

}  // namespace
}  // namespace tandra::update

namespace tandra::update {
namespace {

using namespace update_testing;

TEST(EarlierNotes, FailuresOnlyShortenTheList) {
    UpdateStandIn stand_in;
    UpdateClient client;
    client.config.base = stand_in.address("");
    client.config.channel = "stable";
    UpdateOffer offer;
    offer.version = "1.4.0";
    offer.running_version = "1.0.0";
    const auto gather = [&] {
        return gather_earlier_notes(client, offer, [](const std::string& version) {
            return version == "1.3.0" ? std::optional(ReleaseRecord{"1.3.0", "d", "Known."})
                                      : std::nullopt;
        });
    };
    EXPECT_TRUE(gather().releases.empty()) << "no history: no notes, no error";

    stand_in.put("/channels/stable.history.json",
                 history_text("stable", {"1.1.0", "1.2.0", "1.3.0", "1.4.0"}));
    stand_in.put("/releases/1.1.0/release.json", release_record_text("1.1.0", "Eleven."));
    stand_in.put("/releases/1.2.0/release.json", release_record_text("1.2.0", "Twelve."));
    // 1.1.0's answer is cut three times, so it is left out; 1.3.0 the cache already knows.
    stand_in.set_rules(
        json::Object{{"/releases/1.1.0/release.json", json::Object{{"cuts", json::Array{2, 2, 2}}}}});
    const EarlierNotes notes = gather();
    ASSERT_EQ(notes.releases.size(), 2u);
    EXPECT_EQ(notes.releases[0].notes, "Known.");
    EXPECT_EQ(notes.releases[1].notes, "Twelve.");
    EXPECT_EQ(stand_in.requests_for("/releases/1.1.0/release.json").size(), 3u);
    EXPECT_TRUE(stand_in.requests_for("/releases/1.3.0/release.json").empty());

    offer.replaces_withdrawn = true;
    const size_t asked = stand_in.requests().size();
    EXPECT_TRUE(gather().releases.empty());
    offer.replaces_withdrawn = false;
    client.config.channel = "internal";
    EXPECT_TRUE(gather().releases.empty());
    EXPECT_EQ(stand_in.requests().size(), asked) << "neither asks for the history";
}

}  // namespace
}  // namespace tandra::update
