// Refreshing the index from the gallery stand-in: what is accepted is cached with its sequence,
// an older sequence or a broken signature is refused and leaves the cache as it was; package
// files are fetched into the cache unless withdrawn.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "gallery/gallery_fetch.h"
#include "gallery/gallery_index_rules.h"
#include "gallery/gallery_refresh.h"
#include "gallery_stand_in.h"
#include "gallery_test_support.h"
#include "json/write.h"

namespace tandra {
namespace {

using gallery_testing::envelope_text;
using gallery_testing::error_text_of;
using gallery_testing::file_bytes;
using gallery_testing::GalleryStandIn;
using gallery_testing::good_index_document;
using gallery_testing::ScratchFolder;
using gallery_testing::signed_parts;
using gallery_testing::TestSigner;

TEST(GalleryStoredSequence, ReadsDecimalDigitsAndElseZero) {
    const std::pair<std::string_view, uint64_t> cases[] = {
        {"12\n", 12}, {" +5 ", 5}, {"18446744073709551615", 18446744073709551615u},
        {"-3", 0},    {"abc", 0},  {"", 0},
        {"+", 0},     {"7x", 0},   {"18446744073709551616", 0},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(read_stored_sequence(text), value) << text;
    }
}

class GalleryRefreshTest : public ::testing::Test {
  protected:
    GalleryClient client() const {
        return GalleryClient::with_keys(server.address("/"), cache.path(), "TandraStudio/1.0",
                                        {signer.public_key()});
    }
    // The good index with `sequence`, signed by the fixed key.
    std::string signed_index(uint64_t sequence,
                             json::Value document = good_index_document()) const {
        (*document.if_object())["sequence"] = sequence;
        return envelope_text(
            signed_parts(signer, json::to_compact_text(document), gallery_index_domain));
    }
    void serve(const std::string& bytes) const { server.put("/gallery/index.json", bytes); }
    std::pair<std::string, std::string> cache_files() const {
        return {file_bytes(cache.path() / "index.json"), file_bytes(cache.path() / "sequence")};
    }

    GalleryStandIn server;
    ScratchFolder cache;
    TestSigner signer{0x5a};
};

TEST_F(GalleryRefreshTest, AcceptedIndexIsCachedAndOlderOrTamperedOnesLeaveTheCache) {
    ASSERT_TRUE(server.running());
    const std::string seven = signed_index(7);
    serve(seven);
    const auto fresh = refresh_index(client());
    ASSERT_TRUE(fresh) << error_text_of(fresh);
    EXPECT_EQ(fresh->sequence, 7u);
    EXPECT_EQ(cache_files(), std::pair(seven, std::string("7")));
    EXPECT_EQ(read_cached_gallery_index(client()), *fresh);

    serve(signed_index(6));
    EXPECT_EQ(error_text_of(refresh_index(client())),
              "The gallery's list is older than one this Studio has already seen (sequence 6, "
              "seen 7), so it was ignored");
    EXPECT_EQ(cache_files(), std::pair(seven, std::string("7")));

    std::string tampered = signed_index(8);
    tampered.replace(tampered.find("Dusk"), 4, "Dask");  // one byte inside the manifest
    serve(tampered);
    const auto refused = refresh_index(client());
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), GalleryError(GalleryBadSignature{}));
    EXPECT_EQ(cache_files(), std::pair(seven, std::string("7")));
    EXPECT_EQ(read_cached_gallery_index(client()), *fresh);

    TestSigner stranger{0x33};
    serve(envelope_text(signed_parts(stranger, json::to_compact_text(good_index_document()),
                                     gallery_index_domain)));
    EXPECT_EQ(refresh_index(client()).error(),
              GalleryError(GalleryUntrustedKey{stranger.public_key_hex()}));
    EXPECT_EQ(cache_files(), std::pair(seven, std::string("7")));

    const std::string again = signed_index(7);  // the same sequence is accepted
    serve(again + "\n");
    ASSERT_TRUE(refresh_index(client()));
    EXPECT_EQ(cache_files(), std::pair(again + "\n", std::string("7")));
}

TEST_F(GalleryRefreshTest, UnreadableStoredSequenceProtectsNothing) {
    ASSERT_TRUE(server.running());
    std::filesystem::create_directories(cache.path());
    std::ofstream(cache.path() / "sequence") << "abc";
    serve(signed_index(1));
    ASSERT_TRUE(refresh_index(client()));
    EXPECT_EQ(cache_files().second, "1");
}

TEST_F(GalleryRefreshTest, FailedFetchLeavesTheCacheAlone) {
    ASSERT_TRUE(server.running());
    EXPECT_EQ(error_text_of(refresh_index(client())),
              "Couldn't reach the Tandra gallery: http status: 404");
    EXPECT_FALSE(std::filesystem::exists(cache.path() / "index.json"));
    EXPECT_FALSE(std::filesystem::exists(cache.path() / "sequence"));
}

TEST_F(GalleryRefreshTest, PackageFilesAreFetchedUnlessWithdrawnOrUnlisted) {
    ASSERT_TRUE(server.running());
    const std::string package = "PK package bytes";
    server.put("/files/Dusk 1.10.zip", package);
    json::Value document = good_index_document();
    json::Object& item = *(*document.if_object())["items"].if_array()->front().if_object();
    json::Value& older = item["versions"].if_array()->at(1);
    json::Object bundle;
    bundle.emplace("url", server.address("/files/Dusk%201.10.zip"));
    bundle.emplace("sha256", gallery_sha256_hex(package));
    bundle.emplace("size", static_cast<uint64_t>(package.size()));
    (*older.if_object())["bundle"] = json::Value(std::move(bundle));
    serve(signed_index(7, document));
    const auto index = refresh_index(client());
    ASSERT_TRUE(index) << error_text_of(index);
    const GalleryItem& dusk = index->items.front();

    EXPECT_EQ(error_text_of(fetch_bundle(client(), *index, dusk, "v1.10.0")),
              "Dusk v1.10.0 isn't in the gallery");
    const auto fetched = fetch_bundle(client(), *index, dusk, "1.10.0");
    ASSERT_TRUE(fetched) << error_text_of(fetched);
    EXPECT_EQ(*fetched, cache.path() / "bundles" / gallery_sha256_hex(package) /
                            "Dusk_201.10.zip");  // not percent-decoded
    EXPECT_EQ(file_bytes(*fetched), package);

    GalleryIndex withdrawn = *index;
    withdrawn.revoked.push_back(
        GalleryRevocation{"com.example.dusk", {"1.10.0"}, {}, "It broke", {}});
    EXPECT_EQ(error_text_of(fetch_bundle(client(), withdrawn, dusk, "1.10.0")),
              "\u201cDusk\u201d was withdrawn from the gallery: It broke");

    GalleryItem heavy = dusk;
    heavy.versions.front().bundle.size = 20971521;
    const size_t asked = server.requests().size();
    EXPECT_EQ(error_text_of(fetch_bundle(client(), *index, heavy, std::nullopt)),
              "The download is the wrong size, so it was deleted (expected 20971520 bytes, got "
              "20971521)");
    EXPECT_EQ(server.requests().size(), asked);
}

}  // namespace
}  // namespace tandra
