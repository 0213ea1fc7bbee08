// The checks a release manifest passes before the updater uses it, the version texts, channel
// names, the artifact for this computer, download names and the notes' versions.

#include "update/release_checks.h"

#include <gtest/gtest.h>

#include "net/http_post/web_address.h"
#include "update_test_support.h"

namespace tandra::update {
namespace {

using namespace update_testing;
using namespace update_errors;

TEST(VersionTexts, AreTrimmedOfOneLeadingVAndRefusedWithTheReadersReason) {
    const std::pair<std::string, std::string> read[] = {
        {" v1.4.0\n", "1.4.0"},
        {"V1.2.3-rc.1+build.7", "1.2.3-rc.1+build.7"},
        {"0.0.0", "0.0.0"},
    };
    for (const auto& [text, canonical] : read) {
        auto version = parse_version_text(text);
        ASSERT_TRUE(version) << text;
        EXPECT_EQ(semver_text(*version), canonical);
    }
    const std::pair<std::string, std::string> refused[] = {
        {"1.4", "\"1.4\": unexpected end of input while parsing minor version number"},
        {"vv1.2.3", "\"vv1.2.3\": unexpected character 'v' while parsing major version number"},
        {"01.2.3", "\"01.2.3\": invalid leading zero in major version number"},
        {"1.2.3-01", "\"1.2.3-01\": invalid leading zero in pre-release identifier"},
        {"1.2.3-", "\"1.2.3-\": empty identifier segment in pre-release identifier"},
        {"1.2.3+a..b", "\"1.2.3+a..b\": empty identifier segment in build metadata"},
        {"1.2.3 beta", "\"1.2.3 beta\": unexpected character ' ' after patch version number"},
        {"1.2.x", "\"1.2.x\": unexpected character 'x' while parsing patch version number"},
        {"18446744073709551616.0.0",
         "\"18446744073709551616.0.0\": value of major version number exceeds u64::MAX"},
        {"  ", "\"  \": empty string, expected a semver version"},
    };
    for (const auto& [text, detail] : refused) {
        EXPECT_EQ(update_failure_text(parse_version_text(text)), "Not a version: " + detail);
    }
}

TEST(ChannelNames, AreShortLowerCaseWords) {
    for (const char* name : {"stable", "beta-2", "internal", "abcdefghijklmnopqrstuvwxyz012345"}) {
        EXPECT_TRUE(is_valid_channel_name(name)) << name;
    }
    for (const char* name : {"", "Stable", "beta.1", "be ta", "abcdefghijklmnopqrstuvwxyz0123456"}) {
        EXPECT_FALSE(is_valid_channel_name(name)) << name;
    }
}

TEST(WebAddresses, HttpsOrPlainHttpToThisMachineWithoutAUserPart) {
    for (const char* address :
         {"https://downloads.example/a", "https://x", "http://localhost:8080/updates/x?y=1",
          "http://[::1]:8080", "http://127.0.0.1", "http://localhost#f"}) {
        EXPECT_TRUE(is_https_or_this_machine(address)) << address;
    }
    for (const char* address :
         {"http://127.0.0.2/", "http://LOCALHOST/", "http://::1/", "http://me@127.0.0.1/",
          "https://me@downloads.example/", "https://me:pw@downloads.example/",
          "http://localhost.example/", "http://localhost:80x/", "HTTPS://downloads.example/",
          "ftp://downloads.example/", "http://downloads.example/", ""}) {
        EXPECT_FALSE(is_https_or_this_machine(address)) << address;
    }
    EXPECT_TRUE(may_follow_web_redirect("http://127.0.0.1/a", "https://cdn.example/b"));
    EXPECT_FALSE(may_follow_web_redirect("https://a.example/", "http://127.0.0.1/b"));
    EXPECT_FALSE(may_follow_web_redirect("http://127.0.0.1/a", "http://cdn.example/b"));
}

TEST(ArtifactNames, KeepSafeCharactersOfTheLastSegment) {
    const std::pair<std::string, std::string> cases[] = {
        {"https://d.example/1.2/setup%20v1.AppImage?sig=1", "setup_20v1.AppImage"},
        {"https://d.example/a/Setup 1.2.exe?x=1#y", "Setup_1.2.exe"},
        {"https://d.example/a/.config", "config"},
        {"https://d.example/a/", "tandra-studio-update"},
        {"https://d.example/a/tänd+ra_1.tar.gz", "t_nd+ra_1.tar.gz"},
    };
    for (const auto& [url, name] : cases) {
        EXPECT_EQ(artifact_file_name(url), name) << url;
    }
}

TEST(PickArtifact, TakesThisComputersArchOrAUniversalOneOnMacosOnly) {
    Release release;
    release.artifacts = {
        {"macos", "universal", "dmg", "https://d/u.dmg", std::string(64, 'a'), 1},
        {"MacOS", "arm64", "dmg", "https://d/a.dmg", std::string(64, 'a'), 1},
        {"Linux", "x64", "AppImage", "https://d/l.AppImage", std::string(64, 'a'), 1},
        {"linux", "universal", "tarball", "https://d/l.tar.gz", std::string(64, 'a'), 1},
        {"beos", "x86_64", "tarball", "https://d/b.tar.gz", std::string(64, 'a'), 1},
    };
    const auto url_for = [&](UpdatePlatform platform) {
        auto picked = pick_artifact(release, platform);
        return picked ? picked->url : std::string("none");
    };
    EXPECT_EQ(url_for({UpdateOs::macos, UpdateArch::aarch64, UpdatePackage::dmg}), "https://d/a.dmg");
    EXPECT_EQ(url_for({UpdateOs::macos, UpdateArch::x86_64, UpdatePackage::dmg}), "https://d/u.dmg");
    EXPECT_EQ(url_for({UpdateOs::linux_os, UpdateArch::x86_64, UpdatePackage::appimage}),
              "https://d/l.AppImage");
    EXPECT_EQ(url_for({UpdateOs::linux_os, UpdateArch::x86_64, UpdatePackage::tarball}), "none");
    EXPECT_EQ(parse_update_package("AppImage"), UpdatePackage::appimage);
    EXPECT_EQ(parse_update_package(" tarball"), std::nullopt);
}

class ReleaseManifests : public ::testing::Test {
  protected:
    std::string read(std::string_view manifest, std::string_view channel = "stable") {
        return update_failure_text(read_release_manifest(signed_envelope(signer, manifest), keys, channel));
    }
    TestSigner signer{7};
    std::vector<Ed25519PublicKey> keys{signer.public_key()};
};

TEST_F(ReleaseManifests, AGoodManifestReadsWhole) {
    const std::string text = manifest_text(
        "stable", 5, "1.3.0", {{"https://d.example/t.tar.gz", "bytes"}}, {"1.2.0"}, "Faster.");
    auto manifest = read_release_manifest(signed_envelope(signer, text), keys, "stable");
    ASSERT_TRUE(manifest) << update_failure_text(manifest);
    EXPECT_EQ(manifest->sequence, 5u);
    EXPECT_EQ(manifest->release.notes, "Faster.");
    EXPECT_EQ(manifest->withdrawn, std::vector<std::string>{"1.2.0"});
    EXPECT_EQ(manifest->release.artifacts.at(0).size, 5u);
}

TEST_F(ReleaseManifests, EachRefusalInItsOrder) {
    const auto with = [](std::string from, std::string_view was, std::string_view is) {
        from.replace(from.find(was), was.size(), is);
        return from;
    };
    const std::string good = manifest_text("stable", 5, "1.3.0", {{"https://d/t.tar.gz", "b"}});
    const std::pair<std::string, std::string> cases[] = {
        {with(good, "\"schema\":1", "\"schema\":2"),
         "The update information can't be used: manifest schema 2 (this Studio reads 1): a newer "
         "Studio is needed to read it"},
        {with(with(good, "\"schema\":1", "\"schema\":0"), "\"stable\"", "\"beta\""),
         "The update information can't be used: manifest schema 0 (this Studio reads 1): a newer "
         "Studio is needed to read it"},
        {with(good, "\"tandra-studio\"", "\"other\""),
         "The update information can't be used: a manifest for \"other\", not Tandra Studio"},
        {with(good, "\"stable\"", "\"Stable\""),
         "The update information can't be used: asked for the stable channel and got the Stable "
         "channel's manifest"},
        {with(good, "\"1.3.0\"", "\"1.3\""),
         "Not a version: \"1.3\": unexpected end of input while parsing minor version number"},
        {with(good, "\"withdrawn\":[]", "\"withdrawn\":[\"x\"]"),
         "Not a version: \"x\": unexpected character 'x' while parsing major version number"},
        {with(good, "https://d/t.tar.gz", "http://d/t.tar.gz"),
         "The update information can't be used: an artifact's address isn't https: "
         "http://d/t.tar.gz"},
        {with(good, "\"size\":1", "\"size\":0"),
         "The update information can't be used: t.tar.gz: size 0"},
        {with(good, "\"withdrawn\":[]", "\"withdrawn\":null"),
         "The update information can't be used: signed, but unreadable: invalid type: null, "
         "expected a sequence at line 1 column " +
             std::to_string(with(good, "\"withdrawn\":[]", "\"withdrawn\":null").find("null") + 4)},
    };
    for (const auto& [manifest, text] : cases) {
        EXPECT_EQ(read(manifest), text);
    }
}

TEST_F(ReleaseManifests, AChangedByteOrAnotherDomainOrKeyIsRefused) {
    const std::string text = manifest_text("stable", 5, "1.3.0", {});
    std::string envelope = signed_envelope(signer, text);
    envelope.replace(envelope.find("1.3.0"), 5, "1.3.1");
    EXPECT_EQ(update_failure_text(read_release_manifest(envelope, keys, "stable")),
              "The update information isn't signed correctly, so it was ignored (it may have been "
              "tampered with)");
    EXPECT_EQ(update_failure_text(read_release_manifest(
                  signed_envelope(signer, text, "tandra-studio gallery index v1\n"), keys, "stable")),
              "The update information isn't signed correctly, so it was ignored (it may have been "
              "tampered with)");
    const TestSigner stranger(9);
    EXPECT_EQ(update_failure_text(read_release_manifest(signed_envelope(stranger, text), keys, "stable")),
              "The update information is signed by a key this Studio doesn't trust (" +
                  stranger.public_key_hex() + "), so it was ignored");
}

TEST(ChannelDocuments, ReadersReportTheFaultAndWhere) {
    EXPECT_EQ(update_failure_text(read_channel_history(R"({"published":[]})")),
              "The update information can't be used: the channel's history can't be read: "
              "missing field `channel` at line 1 column 16");
    EXPECT_EQ(update_failure_text(read_channel_history("[]")),
              "The update information can't be used: the channel's history can't be read: "
              "invalid length 0, expected struct History with 2 elements at line 1 column 2");
    auto one = read_channel_history(R"(["stable"])");
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->published.empty());
    auto pulled = read_channel_history(R"({"channel":"s","published":[{"version":"1.0.0","pulled":null}]})");
    ASSERT_TRUE(pulled);
    EXPECT_EQ(pulled->published.at(0).pulled, std::nullopt);
    EXPECT_TRUE(update_failure_text(
                    read_release_record(R"({"version":"1.0.0","version":"1.0.0"})", "1.0.0"))
                    .starts_with("The update information can't be used: release record for "
                                 "1.0.0 can't be read: duplicate field `version` at line 1"));
}

TEST(NotesVersions, BetweenTheTwoNewestFirstWithoutWithdrawnOrPulled) {
    const auto history = [](std::vector<Published> published) {
        return History{"stable", std::move(published)};
    };
    const auto entry = [](std::string version, std::optional<std::string> pulled = {}) {
        return Published{std::move(version), 0, std::move(pulled)};
    };
    const History plain = history({entry("1.1.0"), entry("1.2.0"), entry("1.2.1"), entry("1.3.0"),
                                   entry("1.0.0"), entry("0.9.0")});
    const std::vector<std::string> none;
    EXPECT_EQ(versions_for_notes(plain, "stable", "1.0.0", "1.3.0", none, 15),
              (NotesVersions{{"1.2.1", "1.2.0", "1.1.0"}, 0}));
    const std::vector<std::string> withdrawn = {"1.2.0"};
    EXPECT_EQ(versions_for_notes(plain, "stable", "1.0.0", "1.3.0", withdrawn, 15),
              (NotesVersions{{"1.2.1", "1.1.0"}, 0}));
    const History pulled = history(
        {entry("1.1.0"), entry("1.2.0"), entry("1.2.1", "v1.2.0"), entry("v1.1.0")});
    EXPECT_EQ(versions_for_notes(pulled, "stable", "1.0.0", "1.3.0", none, 15),
              (NotesVersions{{"1.2.1", "1.1.0"}, 0}));
    EXPECT_EQ(versions_for_notes(plain, "Stable", "1.0.0", "1.3.0", none, 15), NotesVersions{});
    EXPECT_EQ(versions_for_notes(plain, "stable", "1.3.0", "1.3.0", none, 15), NotesVersions{});
    std::vector<Published> twenty;
    for (int i = 1; i <= 20; ++i) {
        twenty.push_back(entry("1." + std::to_string(i) + ".0"));
    }
    const NotesVersions limited =
        versions_for_notes(history(twenty), "stable", "1.0.0", "2.0.0", none, 15);
    EXPECT_EQ(limited.versions.size(), 14u);
    EXPECT_EQ(limited.versions.front(), "1.20.0");
    EXPECT_EQ(limited.more, 6u);
}

TEST(ReleaseRecords, MustBeTheAskedVersions) {
    auto asked_with_v = read_release_record(release_record_text("1.2.0", "n"), "v1.2.0");
    ASSERT_TRUE(asked_with_v);
    EXPECT_EQ(asked_with_v->version, "v1.2.0");
    EXPECT_EQ(update_failure_text(read_release_record(release_record_text("1.2.0+b", "n"), "1.2.0")),
              "The update information can't be used: asked for 1.2.0's release record and got "
              "1.2.0+b's");
    for (const char* safe : {"1.2.3", "1.2.3-rc.1", "1.2.3+build.7"}) {
        EXPECT_TRUE(is_version_path_safe(safe)) << safe;
    }
    for (const char* unsafe : {"v1.2.3", " 1.2.3", "1.2.3+a..b", "1.2"}) {
        EXPECT_FALSE(is_version_path_safe(unsafe)) << unsafe;
    }
    EXPECT_FALSE(is_version_path_safe("1.2.3-" + std::string(60, 'a')));
}

}  // namespace
}  // namespace tandra::update
