// The gallery's guarded GET, its cache files and its cached downloads, against the stand-in
// server on 127.0.0.1.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gallery/gallery_fetch.h"
#include "gallery_stand_in.h"
#include "gallery_test_support.h"

namespace tandra {
namespace {

using gallery_testing::error_text_of;
using gallery_testing::file_bytes;
using gallery_testing::GalleryStandIn;
using gallery_testing::ScratchFolder;

// Every character but letters and digits as %XX, so a whole address survives as a query.
std::string encoded(std::string_view text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto ch = static_cast<unsigned char>(c);
        if (std::isalnum(ch)) {
            out.push_back(c);
        } else {
            out += {'%', digits[ch >> 4], digits[ch & 15]};
        }
    }
    return out;
}

TEST(GalleryErrorText, EveryFailureSaysWhatHappenedWithItsKind) {
    struct Case {
        GalleryError error;
        std::string text;
        std::string_view kind;
    };
    const Case cases[] = {
        {GalleryUnreachable{"host not found"}, "Couldn't reach the Tandra gallery: host not found",
         "network"},
        {GalleryStatus{204}, "The Tandra gallery answered with status 204", "network"},
        {GalleryBadSignature{},
         "The gallery's list isn't signed correctly, so it was ignored (it may have been "
         "tampered with)",
         "signature"},
        {GalleryUntrustedKey{"ab"},
         "The gallery's list is signed by a key this Studio doesn't trust (ab), so it was ignored",
         "signature"},
        {GalleryUnusable{"x"}, "The gallery's list can't be used: x", "index"},
        {GalleryRollback{6, 7},
         "The gallery's list is older than one this Studio has already seen (sequence 6, seen "
         "7), so it was ignored",
         "index"},
        {GalleryNotHttps{"ftp://a"}, "Refusing an address that isn't https: ftp://a", "index"},
        {GalleryChecksumMismatch{"aa", "bb"},
         "The download doesn't match the gallery's checksum, so it was deleted (expected aa, got "
         "bb)",
         "integrity"},
        {GalleryWrongSize{100, 101},
         "The download is the wrong size, so it was deleted (expected 100 bytes, got 101)",
         "integrity"},
        {GalleryWithdrawn{"Dusk", "broken"},
         "\u201cDusk\u201d was withdrawn from the gallery: broken", "revoked"},
        {GalleryNotInGallery{"Dusk 9.0.0"}, "Dusk 9.0.0 isn't in the gallery", "not_listed"},
        {GalleryIo{"Couldn't save."}, "Couldn't save.", "io"},
        {GalleryCancelled{}, "The download was cancelled.", "cancelled"},
        {GalleryNoSpace{5242880, 1536},
         "There isn't enough free disk space: it needs 5.0 MB and 2 KB is free.", "disk"},
        {GalleryTerms{"Accept the terms first."}, "Accept the terms first.", "license"},
        {GalleryUnsafePackage{"a link"}, "The package isn't safe to unpack: a link", "integrity"},
        {GalleryOther{"Odd."}, "Odd.", "runtime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(gallery_error_text(c.error), c.text);
        EXPECT_EQ(gallery_error_kind(c.error), c.kind);
    }
}

TEST(GalleryErrorText, ByteSizesRoundToTheNearestWithTiesToEven) {
    const std::pair<uint64_t, std::string_view> cases[] = {
        {512, "512 bytes"},  {1023, "1023 bytes"}, {1536, "2 KB"},         {2560, "2 KB"},
        {5242880, "5.0 MB"}, {15728640, "15 MB"},  {3221225472, "3.0 GB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(byte_size_text(bytes), text) << bytes;
    }
}

TEST(GalleryAddresses, RedirectsStayOnHttpsOrOnThisMachine) {
    struct Case {
        std::string_view from;
        std::string_view to;
        bool followed;
    };
    const Case cases[] = {
        {"https://gallery.example.com/a", "https://cdn.example.com/a", true},
        {"http://127.0.0.1:8080/a", "https://cdn.example.com/a", true},
        {"http://127.0.0.1:8080/a", "http://localhost:9000/b", true},
        {"https://gallery.example.com/a", "http://cdn.example.com/a", false},
        {"https://gallery.example.com/a", "http://127.0.0.1/a", false},
        {"http://127.0.0.1:8080/a", "http://10.0.0.1/x", false},
        {"http://127.0.0.1:8080/a", "http://localhost.lan/x", false},
        {"https://gallery.example.com/a", "ftp://gallery.example.com/a", false},
        {"https://gallery.example.com/a", "HTTPS://gallery.example.com/a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(may_follow_gallery_redirect(c.from, c.to), c.followed)
            << c.from << " -> " << c.to;
    }
}

TEST(GalleryAddresses, DownloadFileNamesAreSafeLocally) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"https://g.example.com/files/Cool Theme (v2).zip?token=1", "Cool_Theme__v2_.zip"},
        {"https://g.example.com/files/..hidden", "hidden"},
        {"https://g.example.com/files/", "download"},
        {"https://g.example.com/files/\u00fcn\u00ef.png", "_n_.png"},
        {"https://g.example.com/a.zip#part", "a.zip"},
        {"plain.name", "plain.name"},
    };
    for (const auto& [address, name] : cases) {
        EXPECT_EQ(download_file_name(address), name) << address;
    }
}

TEST(GalleryCacheFiles, SavedThroughAPartFileBesideTheTarget) {
    EXPECT_EQ(cache_temporary_path("/c/index.json"), "/c/index.part");
    EXPECT_EQ(cache_temporary_path("/c/sequence"), "/c/sequence.part");

    ScratchFolder folder;
    const auto target = folder.path() / "deep" / "er" / "index.json";
    ASSERT_TRUE(save_to_cache(target, "first"));
    ASSERT_TRUE(save_to_cache(target, "second"));
    EXPECT_EQ(file_bytes(target), "second");
    EXPECT_FALSE(std::filesystem::exists(cache_temporary_path(target)));

    std::ofstream(folder.path() / "a-file") << "x";
    const auto refused = save_to_cache(folder.path() / "a-file" / "index.json", "bytes");
    ASSERT_FALSE(refused);
    EXPECT_TRUE(std::holds_alternative<GalleryIo>(refused.error()));
    EXPECT_TRUE(
        gallery_error_text(refused.error()).starts_with("Couldn't save to the gallery's cache: "))
        << gallery_error_text(refused.error());
}

class GalleryFetchTest : public ::testing::Test {
  protected:
    GalleryClient client() const {
        return GalleryClient::with_keys(server.address("/"), cache.path(), "TandraStudio/1.0", {});
    }
    Asset asset_of(std::string_view path, std::string_view bytes) const {
        server.put(path, bytes);
        return Asset{server.address(path), gallery_sha256_hex(bytes), bytes.size(), {}, {}};
    }

    GalleryStandIn server;
    ScratchFolder cache;
};

TEST_F(GalleryFetchTest, AddressesOutsideHttpsAndThisMachineAreRefusedUnsent) {
    ASSERT_TRUE(server.running());
    const std::string_view refused[] = {
        "http://localhost.lan/x", "http://10.0.0.1/x",  "HTTPS://gallery.example.com/x",
        "ftp://127.0.0.1/x",      "file:///etc/passwd",
    };
    for (const std::string_view address : refused) {
        EXPECT_EQ(error_text_of(gallery_fetch(client(), address, 100)),
                  "Refusing an address that isn't https: " + std::string(address));
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(GalleryFetchTest, AnswersOtherThanAGoodBodyAreFailures) {
    ASSERT_TRUE(server.running());
    server.put("/five.txt", "12345");
    const std::string closed = "http://127.0.0.1:1/x";
    struct Case {
        std::string address;
        uint64_t limit;
        std::string text;
    };
    const Case cases[] = {
        {server.address("/five.txt"), 5, "no error"},
        {server.address("/five.txt"), 4,
         "The download is the wrong size, so it was deleted (expected 3 bytes, got 4)"},
        {server.address("/missing"), 100, "Couldn't reach the Tandra gallery: http status: 404"},
        {server.address("/status/503"), 100, "Couldn't reach the Tandra gallery: http status: 503"},
        {server.address("/status/204"), 100, "The Tandra gallery answered with status 204"},
        {closed, 100, "Couldn't reach the Tandra gallery: connection failed"},
        {server.address("/redirect?" + encoded("http://10.0.0.1/x")), 100,
         "Refusing an address that isn't https: http://10.0.0.1/x"},
        {server.address("/redirect?" + encoded("ftp://127.0.0.1/x")), 100,
         "Refusing an address that isn't https: ftp://127.0.0.1/x"},
        {server.address("/redirect?" + encoded(server.address("/five.txt"))), 100, "no error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(error_text_of(gallery_fetch(client(), c.address, c.limit)), c.text);
    }
    EXPECT_EQ(gallery_fetch(client(), server.address("/five.txt"), 5), "12345");
}

TEST_F(GalleryFetchTest, AtMostFiveRedirectsAreFollowed) {
    ASSERT_TRUE(server.running());
    server.put("/end.txt", "end");
    auto chain = [&](int redirects) {
        std::string address = server.address("/end.txt");
        for (int i = 0; i < redirects; ++i) {
            address = server.address("/redirect?" + encoded(address));
        }
        return address;
    };
    EXPECT_EQ(gallery_fetch(client(), chain(5), 100), "end");
    EXPECT_EQ(error_text_of(gallery_fetch(client(), chain(6), 100)),
              "Couldn't reach the Tandra gallery: too many redirects");
}

TEST_F(GalleryFetchTest, IndexAnswerOverFourMebibytesIsCutOff) {
    ASSERT_TRUE(server.running());
    server.put("/gallery/index.json", std::string(gallery_index_limit + 1, ' '));
    EXPECT_EQ(error_text_of(gallery_fetch(client(), client().index_url(), gallery_index_limit)),
              "The download is the wrong size, so it was deleted (expected 4194303 bytes, got "
              "4194304)");
    server.put("/gallery/index.json", std::string(gallery_index_limit, ' '));
    EXPECT_EQ(gallery_fetch(client(), client().index_url(), gallery_index_limit)->size(),
              gallery_index_limit);
}

TEST_F(GalleryFetchTest, AssetIsCheckedBeforeItIsSavedAndReusedWhileItMatches) {
    ASSERT_TRUE(server.running());
    const std::string bytes(100, 'a');
    const Asset asset = asset_of("/a.png", bytes);
    const auto target = cache.path() / "assets" / "a.png";

    struct Case {
        std::string name;
        std::string served;
        Asset asset;
        std::string text;
    };
    Asset upper = asset;
    for (char& c : upper.sha256) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    const Case refused[] = {
        {"one byte more", bytes + "b", asset,
         "The download is the wrong size, so it was deleted (expected 100 bytes, got 101)"},
        {"far more, cut at the limit", std::string(1000, 'a'), asset,
         "The download is the wrong size, so it was deleted (expected 100 bytes, got 101)"},
        {"other bytes", std::string(100, 'b'), asset,
         "The download doesn't match the gallery's checksum, so it was deleted (expected " +
             asset.sha256 + ", got " + gallery_sha256_hex(std::string(100, 'b')) + ")"},
        {"digest in upper case", bytes, upper,
         "The download doesn't match the gallery's checksum, so it was deleted (expected " +
             upper.sha256 + ", got " + asset.sha256 + ")"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        server.put("/a.png", c.served);
        EXPECT_EQ(error_text_of(fetch_asset(client(), c.asset, target, 1000)), c.text);
        EXPECT_FALSE(std::filesystem::exists(target));
    }

    server.put("/a.png", bytes);
    ASSERT_EQ(fetch_asset(client(), asset, target, 1000), target);
    EXPECT_EQ(file_bytes(target), bytes);
    const size_t asked = server.requests().size();
    ASSERT_EQ(fetch_asset(client(), asset, target, 1000), target);
    EXPECT_EQ(server.requests().size(), asked) << "a matching cached file is not fetched again";

    std::ofstream(target, std::ios::app) << "x";  // the right digest's bytes, one more
    ASSERT_EQ(fetch_asset(client(), asset, target, 1000), target);
    EXPECT_EQ(file_bytes(target), bytes);
    EXPECT_EQ(server.requests().size(), asked + 1);
}

TEST_F(GalleryFetchTest, AssetOverTheCallersLimitIsNotFetched) {
    ASSERT_TRUE(server.running());
    const Asset asset = asset_of("/big.zip", std::string(101, 'z'));
    EXPECT_EQ(error_text_of(fetch_asset(client(), asset, cache.path() / "big.zip", 100)),
              "The download is the wrong size, so it was deleted (expected 100 bytes, got 101)");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(GalleryFetchTest, PicturesAreKeptUnderTheirDigestAndType) {
    ASSERT_TRUE(server.running());
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/p/One.PNG", "png"},  {"/p/two.jpeg", "jpeg"}, {"/p/three.webp?x=1", "webp"},
        {"/p/four.gif", "bin"}, {"/p/five", "bin"},
    };
    int n = 0;
    for (const auto& [path, type] : cases) {
        SCOPED_TRACE(path);
        const std::string bytes = "picture " + std::to_string(++n);
        const Asset asset = asset_of(std::string(path.substr(0, path.find('?'))), bytes);
        Asset asked = asset;
        asked.url = server.address(path);
        const auto saved = fetch_artwork(client(), asked);
        ASSERT_TRUE(saved) << error_text_of(saved);
        EXPECT_EQ(*saved, cache.path() / "assets" / (asset.sha256 + "." + std::string(type)));
        EXPECT_EQ(file_bytes(*saved), bytes);
    }
}

}  // namespace
}  // namespace tandra
