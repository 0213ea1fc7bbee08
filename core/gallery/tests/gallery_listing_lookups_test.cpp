// The cached index as the publishing requests and the plug-in list read it.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "gallery/gallery_client.h"
#include "gallery/gallery_index_rules.h"
#include "gallery/gallery_listing_lookups.h"
#include "gallery_test_support.h"
#include "json/write.h"

namespace tandra {
namespace {

using gallery_testing::envelope_text;
using gallery_testing::good_index_document;
using gallery_testing::ScratchFolder;
using gallery_testing::signed_parts;
using gallery_testing::TestSigner;

class GalleryListingLookupsTest : public ::testing::Test {
  protected:
    void TearDown() override { set_gallery_client(nullptr); }
    void configure() const {
        set_gallery_client(std::make_shared<const GalleryClient>(GalleryClient::with_keys(
            "https://gallery.example.com", cache.path(), "", {signer.public_key()})));
    }
    void cache_index() const {
        json::Value document = good_index_document();
        json::Object& item = *(*document.if_object())["items"].if_array()->front().if_object();
        item["description"] = "Dark and calm";
        item["tags"] = json::Array{json::Value("dark"), json::Value("calm")};
        std::ofstream(cache.path() / "index.json", std::ios::binary) << envelope_text(
            signed_parts(signer, json::to_compact_text(document), gallery_index_domain));
    }

    ScratchFolder cache;
    TestSigner signer;
};

TEST_F(GalleryListingLookupsTest, NothingWithoutAClientOrACachedIndex) {
    EXPECT_EQ(listing_current("com.example.dusk"), std::nullopt);
    EXPECT_EQ(listed_versions("com.example.dusk"), std::nullopt);
    EXPECT_EQ(plugin_revocation_reason("com.example.old", "1.0.0", ""), std::nullopt);
    EXPECT_EQ(listed_versions_for_listing("com.example.dusk").error(), "the gallery isn't set up");
    configure();
    EXPECT_EQ(listed_versions_for_listing("com.example.dusk").error(),
              "Open the Gallery first so Studio can check the versions already listed.");
    EXPECT_EQ(listed_versions("com.example.dusk"), std::nullopt);
}

TEST_F(GalleryListingLookupsTest, CachedIndexAnswersByExactId) {
    configure();
    cache_index();
    EXPECT_EQ(json::to_compact_text(*listing_current("com.example.dusk")),
              R"({"description":"Dark and calm","summary":"A dark theme","tags":["dark","calm"]})");
    EXPECT_EQ(listing_current("com.example.Dusk"), std::nullopt);
    EXPECT_EQ(listed_versions("com.example.dusk"), (std::vector<std::string>{"2.0.0", "1.10.0"}));
    EXPECT_EQ(listed_versions("com.example.other"), std::vector<std::string>{});
    EXPECT_EQ(listed_versions_for_listing("com.example.other").error(),
              "That item isn't in the gallery. Check its listed ID.");
    EXPECT_EQ(*listed_versions_for_listing("com.example.dusk"),
              (std::vector<std::string>{"2.0.0", "1.10.0"}));
    EXPECT_EQ(plugin_revocation_reason("com.example.unnamed", "9.9.9", std::string(64, 'F')),
              "It broke scenes");  // by checksum alone
    EXPECT_EQ(plugin_revocation_reason("com.example.dusk", "2.0.0", std::string(64, '0')),
              std::nullopt);
}

}  // namespace
}  // namespace tandra
