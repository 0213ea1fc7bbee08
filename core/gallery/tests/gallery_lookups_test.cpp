// The look-ups the core makes in an opened index.

#include "gallery/gallery_lookups.h"

#include <gtest/gtest.h>

namespace tandra {
namespace {

GalleryItemVersion version_needing(std::optional<std::string> min_studio) {
    GalleryItemVersion version;
    version.version = "1.0.0";
    version.min_studio = std::move(min_studio);
    return version;
}

TEST(GalleryLookups, SupportsStudioComparesWithTheOldestStudio) {
    const struct {
        std::optional<std::string> min_studio;
        std::string_view studio;
        bool suits;
    } cases[] = {
        {std::nullopt, "0.1.0", true},    {"", "0.1.0", true},
        {"1.4.0", "1.4.0", true},         {"1.4.0", "v1.4.0", true},
        {"1.4.0", "1.4.0-beta.1", false}, {"1.4.0", "1.3.9", false},
        {"1.4.0", "nightly", true},       {"1.4", "2.0.0", false},
        {" v1.4.0 ", "1.10.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.min_studio.value_or("(none)") + " with " + std::string(c.studio));
        EXPECT_EQ(supports_studio(version_needing(c.min_studio), c.studio), c.suits);
    }
}

class GalleryRevocationLookup : public ::testing::Test {
  protected:
    void SetUp() override {
        GalleryRevocation whole;
        whole.id = "com.example.gone";
        whole.reason = "every version";
        GalleryRevocation one_version;
        one_version.id = "com.example.dusk";
        one_version.versions = {"1.0.0"};
        one_version.reason = "one version";
        GalleryRevocation file;
        file.id = "com.example.other";
        file.versions = {"9.9.9"};
        file.sha256 = {std::string(64, 'a')};
        file.reason = "one file";
        index.revoked = {whole, one_version, file};

        GalleryItem item;
        item.id = "com.example.dusk";
        item.versions = {version_needing(std::nullopt), version_needing(std::nullopt)};
        item.versions[0].version = "1.0.0";
        item.versions[1].version = "1.0.0";  // the first of equal texts is found
        index.items = {item};
    }

    std::string reason_for(std::string_view id, std::optional<std::string_view> version,
                           std::optional<std::string_view> digest) const {
        const GalleryRevocation* found = find_revocation(index, id, version, digest);
        return found == nullptr ? "none" : found->reason;
    }

    GalleryIndex index;
};

TEST_F(GalleryRevocationLookup, FindsTheFirstApplyingRevocation) {
    EXPECT_EQ(reason_for("com.example.gone", std::nullopt, std::nullopt), "every version");
    EXPECT_EQ(reason_for("com.example.gone", "3.0.0", std::nullopt), "every version");
    EXPECT_EQ(reason_for("com.example.dusk", "1.0.0", std::nullopt), "one version");
    EXPECT_EQ(reason_for("com.example.dusk", "1.0.1", std::nullopt), "none");
    EXPECT_EQ(reason_for("com.example.dusk", std::nullopt, std::nullopt), "none");
    // A digest withdraws its file whatever item asks, in any case of its letters.
    EXPECT_EQ(reason_for("com.example.dusk", "2.0.0", std::string(64, 'A')), "one file");
    EXPECT_EQ(reason_for("com.example.other", std::nullopt, std::string(64, 'b')), "none");
}

TEST_F(GalleryRevocationLookup, ItemsAndVersionsAreFoundByExactText) {
    const GalleryItem* item = find_item(index, "com.example.dusk");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(find_item(index, "com.example.Dusk"), nullptr);
    EXPECT_EQ(find_version(*item, "1.0.0"), &item->versions[0]);
    EXPECT_EQ(find_version(*item, "v1.0.0"), nullptr);
}

}  // namespace
}  // namespace tandra
