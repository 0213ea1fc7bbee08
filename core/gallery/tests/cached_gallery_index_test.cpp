// The cached index: read back from the client's cache folder and checked again on every read,
// and the process-wide client that the core's entries share.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "gallery/gallery_client.h"
#include "gallery/gallery_index_rules.h"
#include "gallery_test_support.h"
#include "json/write.h"

namespace tandra {
namespace {

using gallery_testing::envelope_text;
using gallery_testing::good_index_document;
using gallery_testing::ScratchFolder;
using gallery_testing::signed_parts;
using gallery_testing::TestSigner;

class CachedGalleryIndexTest : public ::testing::Test {
  protected:
    void TearDown() override { set_gallery_client(nullptr); }

    std::shared_ptr<const GalleryClient> client_trusting(const TestSigner& who) const {
        return std::make_shared<const GalleryClient>(GalleryClient::with_keys(
            "https://gallery.example.com//", cache.path(), "TandraStudio/1.0", {who.public_key()}));
    }

    void write_cache(const std::string& bytes) const {
        std::ofstream(cache.path() / "index.json", std::ios::binary) << bytes;
    }

    std::string good_envelope() const {
        return envelope_text(signed_parts(signer, json::to_compact_text(good_index_document()),
                                          gallery_index_domain));
    }

    ScratchFolder cache;
    TestSigner signer;
};

TEST_F(CachedGalleryIndexTest, ClientKeepsItsBaseWithoutTrailingSlashes) {
    const auto client = client_trusting(signer);
    EXPECT_EQ(client->base(), "https://gallery.example.com");
    EXPECT_EQ(client->index_url(), "https://gallery.example.com/gallery/index.json");
}

TEST_F(CachedGalleryIndexTest, WithoutAClientThereIsNothing) {
    write_cache(good_envelope());
    const auto client = gallery_client();
    ASSERT_FALSE(client.has_value());
    EXPECT_EQ(client.error(), "the gallery isn't set up");
    EXPECT_FALSE(cached_gallery_index().has_value());
}

TEST_F(CachedGalleryIndexTest, GoodCacheFileGivesTheIndex) {
    write_cache(good_envelope());
    set_gallery_client(client_trusting(signer));
    const auto index = cached_gallery_index();
    ASSERT_TRUE(index.has_value());
    ASSERT_EQ(index->items.size(), 1u);
    EXPECT_EQ(index->items[0].id, "com.example.dusk");
    EXPECT_EQ(read_cached_gallery_index(*client_trusting(signer)), index);
}

TEST_F(CachedGalleryIndexTest, MissingOrDamagedCacheFileGivesNothing) {
    set_gallery_client(client_trusting(signer));
    EXPECT_FALSE(cached_gallery_index().has_value());  // no file yet

    const std::string good = good_envelope();
    std::string edited = good;
    edited.replace(edited.find("Dusk"), 4, "Dark");  // inside the manifest
    const std::string damaged[] = {
        std::string(),
        good.substr(0, good.size() / 2),
        edited,
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        write_cache(bytes);
        EXPECT_FALSE(cached_gallery_index().has_value());
    }
}

TEST_F(CachedGalleryIndexTest, CacheIsCheckedWithTheKeysTrustedAtReadingTime) {
    write_cache(good_envelope());
    TestSigner replacement;
    set_gallery_client(client_trusting(replacement));
    EXPECT_FALSE(cached_gallery_index().has_value());
    set_gallery_client(client_trusting(signer));
    EXPECT_TRUE(cached_gallery_index().has_value());
}

TEST_F(CachedGalleryIndexTest, SignedIndexBreakingARuleIsNotServedFromTheCache) {
    json::Value document = good_index_document();
    (*document.if_object())["product"] = "other-gallery";
    write_cache(
        envelope_text(signed_parts(signer, json::to_compact_text(document), gallery_index_domain)));
    set_gallery_client(client_trusting(signer));
    EXPECT_FALSE(cached_gallery_index().has_value());
}

TEST_F(CachedGalleryIndexTest, CacheFolderThatIsAFileGivesNothing) {
    const std::filesystem::path not_a_folder = cache.path() / "plain-file";
    std::ofstream(not_a_folder) << "x";
    set_gallery_client(std::make_shared<const GalleryClient>(GalleryClient::with_keys(
        "https://gallery.example.com", not_a_folder, "", {signer.public_key()})));
    EXPECT_FALSE(cached_gallery_index().has_value());
}

}  // namespace
}  // namespace tandra
