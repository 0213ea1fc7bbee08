// Downloading an offered update against the downloads' stand-in: resumed after a cut, refused
// when the size or digest is wrong, the partial file kept or dropped as each case needs; the
// version folders and their purge, which never follows a link.

#include "update/update_download.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "update_test_support.h"

namespace tandra::update {
namespace {

using namespace update_testing;
namespace fs = std::filesystem;

TEST(VersionFolders, KeepSafeCharactersAndNeverNameTheCacheItself) {
    const fs::path cache = "/cache";
    const std::pair<std::string, std::string> cases[] = {
        {"1.2.3-beta+x", "/cache/1.2.3-beta+x"},
        {"1.2/3", "/cache/1.2_3"},
        {"..x", "/cache/x"},
        {"1.2.3+win/x", "/cache/1.2.3+win_x"},
        {"1.0 é", "/cache/1.0__"},
    };
    for (const auto& [version, folder] : cases) {
        EXPECT_EQ(version_folder(cache, version), fs::path(folder)) << version;
    }
    for (const char* version : {"..", ".", ""}) {
        EXPECT_EQ(version_folder(cache, version), std::nullopt) << version;
    }
}

TEST(PurgingTheCache, RemovesOtherVersionsAndLinksButNeverWhatALinkPointsAt) {
    ScratchFolder scratch;
    const fs::path cache = scratch.path() / "cache";
    const fs::path home = scratch.path() / "home";
    fs::create_directories(cache / "1.0.0");
    fs::create_directories(cache / "1.1.0");
    fs::create_directories(home / "Videos");
    write_file(home / "Videos" / "stream.mkv", "precious");
    write_file(cache / "1.1.0" / "keep.tar.gz", "kept");
    write_file(cache / "notes.txt", "a plain file stays");
    fs::create_directory_symlink(home, cache / "home-link");
    fs::create_directory_symlink(home / "Videos", cache / "1.0.0" / "inner-link");
    UpdateConfig config;
    config.cache_folder = cache;

    purge_download_folder(config, "1.1.0");
    EXPECT_FALSE(fs::exists(fs::symlink_status(cache / "home-link")));
    EXPECT_FALSE(fs::exists(cache / "1.0.0"));
    EXPECT_EQ(file_bytes(cache / "1.1.0" / "keep.tar.gz"), "kept");
    EXPECT_EQ(file_bytes(cache / "notes.txt"), "a plain file stays");
    EXPECT_EQ(file_bytes(home / "Videos" / "stream.mkv"), "precious");

    purge_download_folder(config, "..");
    EXPECT_TRUE(fs::exists(cache / "1.1.0")) << "a version naming no folder purges nothing";
    purge_download_folder(config, std::nullopt);
    EXPECT_FALSE(fs::exists(cache / "1.1.0"));
    EXPECT_TRUE(fs::exists(cache / "notes.txt"));
}

TEST(AppImagePath, IsAnExistingFileOnly) {
    ScratchFolder scratch;
    write_file(scratch.path() / "Studio.AppImage", "elf");
    ::setenv("APPIMAGE", (scratch.path() / "Studio.AppImage").c_str(), 1);
    EXPECT_EQ(appimage_path(), scratch.path() / "Studio.AppImage");
    ::setenv("APPIMAGE", scratch.path().c_str(), 1);
    EXPECT_EQ(appimage_path(), std::nullopt);
    ::unsetenv("APPIMAGE");
    EXPECT_EQ(appimage_path(), std::nullopt);
}

class Downloads : public ::testing::Test {
  protected:
    void SetUp() override { client.config.cache_folder = scratch.path() / "cache"; }

    UpdateOffer offer_of(std::string_view path, std::string_view declared_bytes) {
        UpdateOffer offer;
        offer.version = "1.3.0";
        Artifact artifact;
        artifact.url = stand_in.address(path);
        artifact.sha256 = sha256_hex(declared_bytes);
        artifact.size = declared_bytes.size();
        offer.artifact = artifact;
        return offer;
    }
    std::expected<ReadyUpdate, UpdateError> download(const UpdateOffer& offer) {
        return download_update(client, offer,
                               [this](uint64_t done, uint64_t total) {
                                   reports.emplace_back(done, total);
                               },
                               cancel, clock);
    }
    fs::path finished() const { return scratch.path() / "cache" / "1.3.0" / "studio.tar.gz"; }
    fs::path partial() const { return finished().string() + ".part"; }

    UpdateStandIn stand_in;
    ScratchFolder scratch;
    UpdateClient client;
    SteppingUpdateClock clock;
    std::atomic<bool> cancel{false};
    std::vector<std::pair<uint64_t, uint64_t>> reports;
};

TEST_F(Downloads, ACutDownloadResumesWhereItStoppedAndIsThenReused) {
    stand_in.put("/studio.tar.gz", "0123456789");
    stand_in.set_rules(json::Object{{"/studio.tar.gz", json::Object{{"cuts", json::Array{7}}}}});
    const UpdateOffer offer = offer_of("/studio.tar.gz", "0123456789");

    EXPECT_EQ(update_failure_text(download(offer)),
              "Couldn't reach Tandra's downloads: the download stopped at 7 of 10 bytes");
    EXPECT_EQ(file_bytes(partial()), "0123456");
    auto ready = download(offer);
    ASSERT_TRUE(ready) << update_failure_text(ready);
    EXPECT_EQ(ready->path, finished());
    EXPECT_FALSE(ready->reused);
    EXPECT_EQ(file_bytes(finished()), "0123456789");
    EXPECT_FALSE(fs::exists(partial()));
    const auto asked = stand_in.requests_for("/studio.tar.gz");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].range, std::nullopt);
    EXPECT_EQ(asked[1].range, "bytes=7-");
    EXPECT_EQ(reports.back(), (std::pair<uint64_t, uint64_t>{10, 10}));

    reports.clear();
    auto again = download(offer);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->reused);
    EXPECT_EQ(stand_in.requests_for("/studio.tar.gz").size(), 2u) << "no request for a reuse";
    EXPECT_EQ(reports, (std::vector<std::pair<uint64_t, uint64_t>>{{10, 10}}));
}

TEST_F(Downloads, AWrongSizeOrDigestDeletesThePartialFile) {
    stand_in.put("/short.tar.gz", "0123456");
    stand_in.put("/long.tar.gz", "0123456789abc");
    stand_in.put("/other.tar.gz", "9876543210");
    struct Case {
        std::string path;
        std::string text;
    };
    const Case cases[] = {
        {"/short.tar.gz",
         "The download is the wrong size, so it was deleted (expected 10 bytes, got 7)"},
        {"/long.tar.gz",
         "The download is the wrong size, so it was deleted (expected 10 bytes, got 13)"},
        {"/other.tar.gz", "The download doesn't match its checksum, so it was deleted (expected " +
                              sha256_hex("0123456789") + ", got " + sha256_hex("9876543210") + ")"},
    };
    for (const Case& c : cases) {
        UpdateOffer offer = offer_of(c.path, "0123456789");
        EXPECT_EQ(update_failure_text(download(offer)), c.text);
        const fs::path folder = scratch.path() / "cache" / "1.3.0";
        EXPECT_TRUE(fs::is_empty(folder)) << c.path;
    }
}

TEST_F(Downloads, ARangeTheServerIgnoresRestartsAndOnePastTheEndDropsThePartialFile) {
    stand_in.put("/studio.tar.gz", "0123456789");
    fs::create_directories(finished().parent_path());
    write_file(partial(), "01234");
    stand_in.set_rules(json::Object{{"/studio.tar.gz", json::Object{{"ignore_range", 1}}}});
    auto ready = download(offer_of("/studio.tar.gz", "0123456789"));
    ASSERT_TRUE(ready) << update_failure_text(ready);
    EXPECT_EQ(file_bytes(finished()), "0123456789");

    fs::remove(finished());
    stand_in.put("/studio.tar.gz", "01234");  // the server's file is now shorter than the part
    stand_in.set_rules(json::Object{});
    write_file(partial(), "0123456");
    EXPECT_EQ(update_failure_text(download(offer_of("/studio.tar.gz", "0123456789"))),
              "Tandra's downloads answered with status 416");
    EXPECT_FALSE(fs::exists(partial()));
}

TEST_F(Downloads, CancellingMidTransferKeepsThePartialFileForTheNextTry) {
    stand_in.put("/studio.tar.gz", "0123456789");
    stand_in.set_rules(json::Object{{"/studio.tar.gz", json::Object{{"holds", json::Array{4}}}}});
    const UpdateOffer offer = offer_of("/studio.tar.gz", "0123456789");
    std::expected<ReadyUpdate, UpdateError> result;
    std::thread downloading([&] { result = download(offer); });
    // The first bytes are on the disk before the stop is asked for (a hang-only bound).
    for (int i = 0; i < 3000 && file_bytes(partial()).size() < 4; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    cancel = true;
    downloading.join();
    EXPECT_EQ(update_failure_text(result), "The download was stopped");
    EXPECT_EQ(file_bytes(partial()), "0123");

    cancel = false;
    stand_in.release();
    auto ready = download(offer);
    ASSERT_TRUE(ready) << update_failure_text(ready);
    EXPECT_EQ(stand_in.requests_for("/studio.tar.gz").back().range, "bytes=4-");
}

TEST_F(Downloads, RedirectsAreFollowedOnlyToAllowedAddressesAndTheTokenStaysHome) {
    stand_in.put("/mirror/studio.tar.gz", "0123456789");
    client.config.channel = "internal";
    client.config.base = stand_in.address("/");
    client.config.token_source = std::make_shared<const TokenSource>([] { return "tok"; });
    // "localhost" is this machine but not the base's host: it gets no token.
    std::string mirror = stand_in.address("/mirror/studio.tar.gz");
    mirror.replace(mirror.find("127.0.0.1"), 9, "localhost");
    stand_in.set_rules(json::Object{
        {"/studio.tar.gz", json::Object{{"redirect", mirror}}},
        {"/away.tar.gz", json::Object{{"redirect", "http://downloads.example/studio.tar.gz"}}}});

    auto ready = download(offer_of("/studio.tar.gz", "0123456789"));
    ASSERT_TRUE(ready) << update_failure_text(ready);
    EXPECT_EQ(file_bytes(ready->path), "0123456789");
    EXPECT_EQ(stand_in.requests_for("/studio.tar.gz").at(0).authorization, "Bearer tok");
    EXPECT_EQ(stand_in.requests_for("/mirror/studio.tar.gz").at(0).authorization, std::nullopt);

    EXPECT_EQ(update_failure_text(download(offer_of("/away.tar.gz", "0123456789"))),
              "Couldn't reach Tandra's downloads: a redirect to an address that isn't https: "
              "http://downloads.example/studio.tar.gz");
}

TEST_F(Downloads, NothingIsSentOrWrittenForARefusedOffer) {
    UpdateOffer elsewhere = offer_of("/studio.tar.gz", "0123456789");
    elsewhere.artifact->url = "http://downloads.example/studio.tar.gz";
    EXPECT_EQ(update_failure_text(download(elsewhere)),
              "Refusing an address that isn't https: http://downloads.example/studio.tar.gz");
    UpdateOffer no_artifact = elsewhere;
    no_artifact.artifact.reset();
    EXPECT_EQ(update_failure_text(download(no_artifact)),
              "This copy of Studio is updated by its package manager, not by Studio");
    UpdateOffer dotted = offer_of("/studio.tar.gz", "0123456789");
    dotted.version = "..";
    EXPECT_EQ(update_failure_text(download(dotted)), "Not a version: ..");
    EXPECT_FALSE(fs::exists(scratch.path() / "cache"));
    EXPECT_TRUE(stand_in.requests().empty());
}

}  // namespace
}  // namespace tandra::update
