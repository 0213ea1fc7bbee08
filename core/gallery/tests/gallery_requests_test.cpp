// The gallery requests as the dialogs send them, against the stand-in gallery: the index they
// read back, the errors with their kind words, and downloads held back for a newer studio.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "gallery/gallery_fetch.h"
#include "gallery/gallery_index_rules.h"
#include "gallery/gallery_requests.h"
#include "gallery_stand_in.h"
#include "gallery_test_support.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

using gallery_testing::envelope_text;
using gallery_testing::GalleryStandIn;
using gallery_testing::good_index_document;
using gallery_testing::ScratchFolder;
using gallery_testing::signed_parts;
using gallery_testing::TestSigner;

json::Value ask(const std::string& request_text) {
    auto request = json::parse_json_value(request_text);
    EXPECT_TRUE(request.has_value()) << request_text;
    return gallery_answer(request ? *request : json::Value());
}

std::string text(const json::Value& value) {
    return json::to_compact_text(value);
}

const json::Value* member(const json::Value& value, std::string_view key) {
    return value.is_object() ? value.find(key) : nullptr;
}

std::string string_member(const json::Value& value, std::string_view key) {
    const json::Value* found = member(value, key);
    return found != nullptr && found->is_string() ? *found->if_string() : "(none)";
}

class GalleryRequestsTest : public ::testing::Test {
  protected:
    void SetUp() override { ::unsetenv("TANDRA_GALLERY_BASE"); }
    void TearDown() override {
        set_gallery_client(nullptr);
        ::unsetenv("TANDRA_GALLERY_BASE");
    }

    // "configure" as the dialogs send it, then the same client trusting the test's key.
    void configure(std::string_view version) {
        const json::Value answer =
            ask(R"({"op":"configure","cache_dir":")" + cache.path().string() + R"(","base":")" +
                server.address("/") + R"(","version":")" + std::string(version) + R"("})");
        ASSERT_EQ(string_member(answer, "index_url"), server.address("/gallery/index.json"));
        set_gallery_client(std::make_shared<const GalleryClient>(GalleryClient::with_keys(
            server.address("/"), cache.path(), "TandraStudio/" + std::string(version),
            {signer.public_key()})));
    }

    void serve_index(const json::Value& document) const {
        server.put("/gallery/index.json",
                   envelope_text(signed_parts(signer, json::to_compact_text(document),
                                              gallery_index_domain)));
    }

    // The good index whose newer version's package is served by the stand-in.
    json::Value served_document(std::string_view min_studio) const {
        json::Value document = good_index_document();
        json::Object& item = *(*document.if_object())["items"].if_array()->front().if_object();
        json::Object& newer = *item["versions"].if_array()->at(0).if_object();
        newer["min_studio"] = std::string(min_studio);
        json::Object bundle;
        bundle.emplace("url", server.address("/files/dusk-2.0.0.zip"));
        bundle.emplace("sha256", gallery_sha256_hex(package));
        bundle.emplace("size", static_cast<uint64_t>(package.size()));
        newer["bundle"] = json::Value(std::move(bundle));
        return document;
    }

    GalleryStandIn server;
    ScratchFolder cache;
    TestSigner signer{0x5a};
    const std::string package = "PK the theme";
};

TEST_F(GalleryRequestsTest, BeforeConfigureNothingNeedingTheClientWorks) {
    EXPECT_EQ(text(ask(R"({"op":"cached"})")), R"({"error":"the gallery isn't set up"})");
    EXPECT_EQ(text(ask(R"({"op":"configure"})")), R"({"error":"no cache_dir given"})");
    EXPECT_EQ(text(ask(R"({"op":"shelves"})")), R"({"error":"unknown gallery op \"shelves\""})");
    EXPECT_EQ(text(ask(R"({})")), R"({"error":"unknown gallery op \"\""})");
}

TEST_F(GalleryRequestsTest, ConfigureTakesTheEnvironmentsBaseFirst) {
    EXPECT_EQ(
        text(ask(R"({"op":"configure","cache_dir":"/tmp/c","base":"https://g.example.com//"})")),
        R"({"index_url":"https://g.example.com/gallery/index.json","ok":true})");
    EXPECT_EQ(gallery_studio_version(), "");
    ::setenv("TANDRA_GALLERY_BASE", "http://127.0.0.1:9/", 1);
    EXPECT_EQ(
        text(ask(
            R"({"op":"configure","cache_dir":"/tmp/c","base":"https://g.example.com","version":"1.4.0"})")),
        R"({"index_url":"http://127.0.0.1:9/gallery/index.json","ok":true})");
    EXPECT_EQ(gallery_studio_version(), "1.4.0");
    ::unsetenv("TANDRA_GALLERY_BASE");
    EXPECT_EQ(text(ask(R"({"op":"configure","cache_dir":"/tmp/c"})")),
              R"({"index_url":"https://gallery.tandra.studio/gallery/index.json","ok":true})");
}

TEST_F(GalleryRequestsTest, RefreshFailuresCarryTheirKindAndTheCachedIndex) {
    ASSERT_TRUE(server.running());
    configure("1.4.0");
    const json::Value missing = ask(R"({"op":"refresh"})");
    EXPECT_EQ(
        text(missing),
        R"({"error":"Couldn't reach the Tandra gallery: http status: 404","error_kind":"network","index":null})");

    serve_index(served_document("1.0.0"));
    const json::Value fresh = ask(R"({"op":"refresh"})");
    ASSERT_EQ(string_member(fresh, "error"), "(none)") << text(fresh);
    const json::Value cached = ask(R"({"op":"cached"})");
    EXPECT_EQ(text(*member(cached, "index")), text(*member(fresh, "index")));

    json::Value older = served_document("1.0.0");
    (*older.if_object())["sequence"] = 6;
    serve_index(older);
    const json::Value refused = ask(R"({"op":"refresh"})");
    EXPECT_EQ(string_member(refused, "error_kind"), "index");
    EXPECT_EQ(text(*member(refused, "index")), text(*member(fresh, "index")));

    TestSigner stranger{0x33};
    server.put("/gallery/index.json",
               envelope_text(signed_parts(stranger, json::to_compact_text(good_index_document()),
                                          gallery_index_domain)));
    EXPECT_EQ(string_member(ask(R"({"op":"refresh"})"), "error_kind"), "signature");
}

TEST_F(GalleryRequestsTest, DownloadsWaitForTheIndexAndANewEnoughStudio) {
    ASSERT_TRUE(server.running());
    server.put("/files/dusk-2.0.0.zip", package);
    configure("1.3.0");
    EXPECT_EQ(text(ask(R"({"op":"download","id":"com.example.dusk"})")),
              R"({"error":"The gallery hasn't loaded yet."})");
    serve_index(served_document("1.4.0"));
    ASSERT_EQ(string_member(ask(R"({"op":"refresh"})"), "error"), "(none)");

    EXPECT_EQ(text(ask(R"({"op":"download","id":"com.example.other"})")),
              R"({"error":"That isn't in the gallery."})");
    EXPECT_EQ(
        text(ask(R"({"op":"download","id":"com.example.dusk"})")),
        R"({"error":"Dusk 2.0.0 needs Tandra Studio 1.4.0 or later.","error_kind":"needs_newer_studio","min_studio":"1.4.0"})");
    EXPECT_EQ(string_member(ask(R"({"op":"download","id":"com.example.dusk","version":"9.9.9"})"),
                            "error_kind"),
              "needs_newer_studio");

    const json::Value previewed =
        ask(R"({"op":"download","id":"com.example.dusk","preview":true})");
    EXPECT_EQ(string_member(previewed, "version"), "2.0.0");
    EXPECT_EQ(string_member(previewed, "sha256"), gallery_sha256_hex(package));
    EXPECT_EQ(gallery_testing::file_bytes(string_member(previewed, "path")), package);

    configure("1.4.0");
    EXPECT_EQ(string_member(ask(R"({"op":"download","id":"com.example.dusk","version":"9.9.9"})"),
                            "error_kind"),
              "not_listed");
    const json::Value revoked =
        ask(R"({"op":"revoked","sha256":")" + std::string(64, 'F') + R"("})");
    EXPECT_EQ(string_member(*member(revoked, "revoked"), "reason"), "It broke scenes");
    EXPECT_EQ(text(ask(R"({"op":"revoked","id":"com.example.dusk"})")),
              R"({"ok":true,"revoked":null})");
}

TEST_F(GalleryRequestsTest, AssetsAreReadFromTheRequestAndChecked) {
    ASSERT_TRUE(server.running());
    configure("1.4.0");
    EXPECT_TRUE(
        string_member(ask(R"({"op":"asset","url":5})"), "error").starts_with("not an asset: "));
    server.put("/art/icon.png", "icon bytes");
    const std::string asked = R"({"op":"asset","url":")" + server.address("/art/icon.png") +
                              R"(","sha256":")" + gallery_sha256_hex("other bytes") +
                              R"(","size":10})";
    EXPECT_EQ(string_member(ask(asked), "error_kind"), "integrity");
}

}  // namespace
}  // namespace tandra
