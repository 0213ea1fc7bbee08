// Opening the signed gallery index: the envelope's failures as the gallery reports them, the
// index document, and every catalogue rule.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "gallery/gallery_index_rules.h"
#include "gallery/semantic_version.h"
#include "gallery_test_support.h"
#include "json/write.h"

namespace tandra {
namespace {

using gallery_testing::envelope_text;
using gallery_testing::good_index_document;
using gallery_testing::signed_parts;
using gallery_testing::TestSigner;

class GalleryIndexTest : public ::testing::Test {
  protected:
    std::expected<GalleryIndex, GalleryError> open(const json::Value& document) const {
        return open_manifest(json::to_compact_text(document));
    }
    std::expected<GalleryIndex, GalleryError> open_manifest(std::string_view manifest) const {
        return open_index(envelope_text(signed_parts(signer, manifest, gallery_index_domain)),
                          trusted);
    }

    TestSigner signer;
    std::vector<Ed25519PublicKey> trusted{signer.public_key()};
};

TEST_F(GalleryIndexTest, OpensAGoodIndex) {
    const auto index = open(good_index_document());
    ASSERT_TRUE(index.has_value()) << gallery_error_text(index.error());
    EXPECT_EQ(index->sequence, 7u);
    ASSERT_EQ(index->items.size(), 1u);
    const GalleryItem& item = index->items[0];
    EXPECT_EQ(item.id, "com.example.dusk");
    EXPECT_EQ(item.category, GalleryCategory::themes);
    ASSERT_EQ(item.versions.size(), 2u);
    EXPECT_EQ(item.versions[0].min_studio, "1.4.0");
    EXPECT_EQ(item.versions[1].bundle.url, "http://127.0.0.1:8080/dusk-1.10.0.zip");
    ASSERT_EQ(item.art.screenshots.size(), 1u);
    EXPECT_EQ(item.art.screenshots[0].caption, "The dark look");
    EXPECT_EQ(item.art.screenshots[0].asset.size, 1234u);
    EXPECT_EQ(index->revoked[0].reason, "It broke scenes");
    ASSERT_TRUE(item.theme.has_value());
    EXPECT_EQ(item.theme->based_on, (BasedOn{"night", "Night Sky", "Tandra"}));
}

TEST_F(GalleryIndexTest, EnvelopeFailuresAreReportedAsTheGallerysList) {
    TestSigner stranger;
    const std::string manifest = json::to_compact_text(good_index_document());

    auto untrusted = signed_parts(stranger, manifest, gallery_index_domain);
    untrusted.signature = std::string(128, 'f');
    const auto by_stranger = open_index(envelope_text(untrusted), trusted);
    ASSERT_FALSE(by_stranger.has_value());
    EXPECT_EQ(gallery_error_text(by_stranger.error()),
              "The gallery's list is signed by a key this Studio doesn't trust (" +
                  stranger.public_key_hex() + "), so it was ignored");
    EXPECT_EQ(gallery_error_kind(by_stranger.error()), "signature");

    auto changed = signed_parts(signer, manifest, gallery_index_domain);
    changed.manifest.replace(changed.manifest.find("Dusk"), 4, "Dark");
    const auto tampered = open_index(envelope_text(changed), trusted);
    ASSERT_FALSE(tampered.has_value());
    EXPECT_EQ(gallery_error_text(tampered.error()),
              "The gallery's list isn't signed correctly, so it was ignored (it may have been "
              "tampered with)");

    auto bad_hex = signed_parts(signer, manifest, gallery_index_domain);
    bad_hex.key[0] = 'z';
    const auto unreadable_key = open_index(envelope_text(bad_hex), trusted);
    ASSERT_FALSE(unreadable_key.has_value());
    EXPECT_EQ(unreadable_key.error(), GalleryError(GalleryBadSignature{}));

    // Signed for the gallery's index, not for the release manifest and not bare.
    auto other_domain = signed_parts(signer, manifest, "tandra-studio release manifest v1\n");
    const auto release_signed = open_index(envelope_text(other_domain), trusted);
    ASSERT_FALSE(release_signed.has_value());
    EXPECT_EQ(release_signed.error(), GalleryError(GalleryBadSignature{}));

    auto other_format = signed_parts(signer, manifest, gallery_index_domain);
    other_format.format = "tandra-signed-manifest/2";
    const auto wrong_format = open_index(envelope_text(other_format), trusted);
    ASSERT_FALSE(wrong_format.has_value());
    EXPECT_EQ(gallery_error_text(wrong_format.error()),
              "The gallery's list can't be used: unknown list format \"tandra-signed-list/2\" "
              "(this Studio reads tandra-signed-list/1)");
    EXPECT_EQ(gallery_error_kind(wrong_format.error()), "index");

    const auto not_json = open_index("{\"format\": ", trusted);
    ASSERT_FALSE(not_json.has_value());
    const auto* unusable = std::get_if<GalleryUnusable>(&not_json.error());
    ASSERT_NE(unusable, nullptr);
    EXPECT_TRUE(unusable->text.starts_with("not a signed list: EOF while parsing"))
        << unusable->text;
}

TEST_F(GalleryIndexTest, ManifestThatIsNoIndexIsSignedButUnreadable) {
    const struct {
        std::string manifest;
        std::string reader_message;
    } cases[] = {
        {"null", "invalid type: null, expected struct Index"},
        {R"({"schema": 1})", "missing field `product`"},
        {json::to_compact_text(good_index_document()) + " x", "trailing characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.manifest);
        const auto index = open_manifest(c.manifest);
        ASSERT_FALSE(index.has_value());
        const auto* unusable = std::get_if<GalleryUnusable>(&index.error());
        ASSERT_NE(unusable, nullptr);
        EXPECT_TRUE(unusable->text.starts_with("signed, but unreadable: " + c.reader_message))
            << unusable->text;
    }
}

// Paths into the good document for the rule cases.
json::Object& root(json::Value& d) {
    return *d.if_object();
}
json::Object& first_item(json::Value& d) {
    return *(*root(d)["items"].if_array())[0].if_object();
}
json::Object& first_version(json::Value& d) {
    return *(*first_item(d)["versions"].if_array())[0].if_object();
}
json::Object& second_version(json::Value& d) {
    return *(*first_item(d)["versions"].if_array())[1].if_object();
}
json::Object& based_on(json::Value& d) {
    return *(*first_item(d)["theme"].if_object())["based_on"].if_object();
}
json::Object& first_creator(json::Value& d) {
    return *(*root(d)["publishers"].if_array())[0].if_object();
}

struct RuleCase {
    const char* name;
    std::function<void(json::Value&)> change;
    GalleryError expected;
};

std::vector<RuleCase> rule_cases() {
    const std::string label = "\u201cDusk\u201d";
    return {
        {"schema 2", [](json::Value& d) { root(d)["schema"] = 2; },
         GalleryUnusable{"schema 2 (this Studio reads 1): a newer Studio is needed to read it"}},
        {"schema 0", [](json::Value& d) { root(d)["schema"] = 0; },
         GalleryUnusable{"schema 0 (this Studio reads 1): a newer Studio is needed to read it"}},
        {"another product", [](json::Value& d) { root(d)["product"] = "other-gallery"; },
         GalleryUnusable{"it's for \"other-gallery\", not the Tandra gallery"}},
        {"plain-http submit address",
         [](json::Value& d) { root(d)["submit_url"] = "http://gallery.example.com/submit"; },
         GalleryNotHttps{"http://gallery.example.com/submit"}},
        {"item id with upper case",
         [](json::Value& d) { first_item(d)["id"] = "Com.example.dusk"; },
         GalleryUnusable{label + " has an id that isn't reverse-DNS (Com.example.dusk)"}},
        {"item listed twice",
         [](json::Value& d) {
             json::Array& items = *root(d)["items"].if_array();
             items.push_back(items[0]);
         },
         GalleryUnusable{label + " is listed twice"}},
        {"blank summary", [](json::Value& d) { first_item(d)["summary"] = " \t"; },
         GalleryUnusable{label + " has no name or summary"}},
        {"no versions", [](json::Value& d) { first_item(d)["versions"] = json::Array{}; },
         GalleryUnusable{label + " has no versions"}},
        {"version that is no version", [](json::Value& d) { first_version(d)["version"] = "2.0"; },
         GalleryUnusable{label + ": \"2.0\" isn't a version"}},
        {"versions oldest first", [](json::Value& d) { second_version(d)["version"] = "2.1.0"; },
         GalleryUnusable{label + ": its versions aren't newest first"}},
        {"equal versions that differ in build metadata",
         [](json::Value& d) {
             first_version(d)["version"] = "1.10.0+a";
             second_version(d)["version"] = "1.10.0+b";
         },
         GalleryUnusable{label + ": its versions aren't newest first"}},
        {"bundle from a plain-http host",
         [](json::Value& d) {
             (*first_version(d)["bundle"].if_object())["url"] = "http://cdn.example.com/a.zip";
         },
         GalleryNotHttps{"http://cdn.example.com/a.zip"}},
        {"bundle with an upper-case checksum",
         [](json::Value& d) {
             (*first_version(d)["bundle"].if_object())["sha256"] = std::string(64, 'D');
         },
         GalleryUnusable{label + " 2.0.0 has no proper checksum"}},
        {"bundle of no size",
         [](json::Value& d) { (*first_version(d)["bundle"].if_object())["size"] = 0; },
         GalleryUnusable{label + " 2.0.0 has no size"}},
        {"min_studio that is no version",
         [](json::Value& d) { first_version(d)["min_studio"] = "1.2"; },
         GalleryUnusable{label + " 2.0.0: \"1.2\" isn't a Studio version"}},
        {"screenshot of no size",
         [](json::Value& d) {
             json::Object& art = *first_item(d)["art"].if_object();
             (*(*art["screenshots"].if_array())[0].if_object())["size"] = 0;
         },
         GalleryUnusable{label + "'s artwork has no size"}},
        {"theme facts on a plug-in", [](json::Value& d) { first_item(d)["category"] = "plugins"; },
         GalleryUnusable{label + " has theme facts but isn't a theme"}},
        {"theme id beginning with '-'",
         [](json::Value& d) { (*first_item(d)["theme"].if_object())["id"] = "-dusk"; },
         GalleryUnusable{label + ": theme id \"-dusk\""}},
        {"based on a theme whose name has a double space",
         [](json::Value& d) { based_on(d)["name"] = "Night  Sky"; },
         GalleryUnusable{label + ": what it's based on isn't a theme's id and name"}},
        {"based on a theme with an upper-case id",
         [](json::Value& d) { based_on(d)["id"] = "Night"; },
         GalleryUnusable{label + ": what it's based on isn't a theme's id and name"}},
        {"based on a theme with a blank author",
         [](json::Value& d) { based_on(d)["author"] = " "; },
         GalleryUnusable{label + ": what it's based on isn't a theme's id and name"}},
        {"based on a theme whose name is too long",
         [](json::Value& d) { based_on(d)["name"] = std::string(81, 'n'); },
         GalleryUnusable{label + ": what it's based on isn't a theme's id and name"}},
        {"theme without theme facts", [](json::Value& d) { first_item(d).erase("theme"); },
         GalleryUnusable{label + " is a theme without its theme facts"}},
        {"third party without a key",
         [](json::Value& d) { (*first_item(d)["publisher"].if_object()).erase("key"); },
         GalleryUnusable{label + " is a third party's without their signing key"}},
        {"short homepage", [](json::Value& d) { first_item(d)["homepage"] = "https:/"; },
         GalleryNotHttps{"https:/"}},
        {"collection naming an unlisted item",
         [](json::Value& d) {
             json::Object& collection = *(*root(d)["collections"].if_array())[0].if_object();
             collection["items"].if_array()->push_back("com.example.gone");
         },
         GalleryUnusable{
             "the collection \u201cFeatured\u201d names com.example.gone, which isn't listed"}},
        {"creator without a name", [](json::Value& d) { first_creator(d)["name"] = " "; },
         GalleryUnusable{"a creator has no name"}},
        {"creator with an upper-case key",
         [](json::Value& d) { first_creator(d)["key"] = std::string(64, 'C'); },
         GalleryUnusable{"the creator \u201cExample Studio\u201d has no signing key"}},
        {"second first-party creator",
         [](json::Value& d) {
             json::Array& creators = *root(d)["publishers"].if_array();
             creators.push_back(creators[1]);
         },
         GalleryUnusable{"the creator \u201cTandra\u201d is listed twice"}},
        {"creator's website over plain http",
         [](json::Value& d) { first_creator(d)["website"] = "http://example.com"; },
         GalleryNotHttps{"http://example.com"}},
        {"revocation with a bad checksum",
         [](json::Value& d) {
             json::Object& revocation = *(*root(d)["revoked"].if_array())[0].if_object();
             revocation["sha256"] = json::Array{json::Value("abc")};
         },
         GalleryUnusable{"a revocation has a bad checksum (abc)"}},
    };
}

TEST_F(GalleryIndexTest, EachBrokenRuleRefusesTheWholeIndex) {
    for (const RuleCase& c : rule_cases()) {
        SCOPED_TRACE(c.name);
        json::Value document = good_index_document();
        c.change(document);
        const auto index = open(document);
        ASSERT_FALSE(index.has_value());
        EXPECT_EQ(index.error(), c.expected) << gallery_error_text(index.error());
    }
}

TEST(GalleryIdentifierRules, ReverseDnsIds) {
    for (std::string_view id : {"com.example.theme", "com.example-1.a"}) {
        EXPECT_TRUE(is_reverse_dns_id(id)) << id;
    }
    const std::string too_long = "com.example." + std::string(117, 'a');
    for (std::string_view id :
         {std::string_view("example.theme"), std::string_view("Com.example.theme"),
          std::string_view("com..theme"), std::string_view("com.example.my_theme"),
          std::string_view(too_long)}) {
        EXPECT_FALSE(is_reverse_dns_id(id)) << id;
    }
    EXPECT_TRUE(is_reverse_dns_id(too_long.substr(1)));  // 128 bytes
}

TEST(GalleryIdentifierRules, AllowedAddresses) {
    const struct {
        std::string_view address;
        bool allowed;
    } cases[] = {
        {"https://cdn.example.com/a", true},  {"http://127.0.0.1:9000/a", true},
        {"http://localhost/a", true},         {"http://[::1]:80/a", true},
        {"http://user@localhost/a", false},   {"http://localhost.example.com/a", false},
        {"http://example.com/a", false},      {"http://localhost@example.com/a", false},
        {"HTTPS://cdn.example.com/a", false}, {"ftp://localhost/a", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_allowed_gallery_address(c.address), c.allowed) << c.address;
    }
}

TEST(GalleryVersionOrder, NewestFirstListsPassAndOthersFail) {
    const struct {
        std::string_view newer;
        std::string_view older;
        bool strictly_newer;
    } cases[] = {
        {"2.0.0", "1.10.0", true},
        {"1.10.0", "1.9.0", true},
        {"1.0.0", "1.0.0-beta", true},
        {"1.0.0-beta", "1.0.0", false},
        {"v1.0.0", "1.0.0", false},
        {"1.0.0+a", "1.0.0+b", false},
        {"1.0.0-beta.11", "1.0.0-beta.2", true},
        {"1.0.0-beta", "1.0.0-alpha.1", true},
        {"1.0.0-alpha.1", "1.0.0-alpha", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.newer) + " over " + std::string(c.older));
        const auto newer = read_semantic_version(c.newer);
        const auto older = read_semantic_version(c.older);
        ASSERT_TRUE(newer && older);
        EXPECT_EQ(semver_precedence(*newer, *older) > 0, c.strictly_newer);
    }
    for (std::string_view text : {"1.2", "01.0.0", "1.0.0-", "1.0.0-01", "1.0.0+", "vv1.0.0", ""}) {
        EXPECT_FALSE(read_semantic_version(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace tandra
