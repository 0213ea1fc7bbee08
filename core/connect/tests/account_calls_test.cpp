// The developer's profile, pictures, agreement, listings and submission changes: the local
// checks that send nothing, and the requests as a stand-in service on this machine receives
// them.

#include "connect/account_calls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "connect/session.h"
#include "secrets/memory_secret_store.h"
#include "json/write.h"
#include "scripted_service.h"

namespace tandra::connect {
namespace {

namespace fs = std::filesystem;

class AccountCalls : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(store.set(session_entry, R"({"token":"tok","account":"dev"})"));
        char pattern[] = "/tmp/tandra-art-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path picture(std::string_view name, std::string bytes) const {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A client whose every request is counted and answered {} without a network.
    ConnectClient counting_client() {
        return ConnectClient("https://connect.example.com", store, UploadLedger::in_memory(),
                             [this](const HttpPost&) -> Result<HttpReply> {
                                 ++sent;
                                 return HttpReply{200, "{}", false};
                             });
    }

    MemorySecretStore store;
    fs::path folder;
    int sent = 0;
};

TEST_F(AccountCalls, AProfileThatFailsItsChecksIsNotSent) {
    ConnectClient client = counting_client();
    const std::string website_message = "Use an HTTPS address for your website, or leave it empty.";
    const std::string about_message = "Keep your About to 300 characters.";
    std::string accented_300;
    for (int i = 0; i < 300; ++i) {
        accented_300 += "\xC3\xA9";  // two bytes each
    }
    struct Row {
        std::string website;
        std::string about;
        std::string refusal;  // empty: sent
    };
    const std::vector<Row> rows = {
        {"", "", ""},
        {"https://ada.example", accented_300, ""},
        {"http://ada.example", "", website_message},
        {"HTTPS://ada.example", "", website_message},
        {"https://ada.example\n/x", "", website_message},
        {"https://ada.example\r", "", website_message},
        {"", std::string(301, 'a'), about_message},
        {"ftp://x", std::string(301, 'a'), website_message},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.website);
        sent = 0;
        const auto answer = update_profile(client, "Ada", row.website, row.about);
        if (row.refusal.empty()) {
            EXPECT_TRUE(answer);
            EXPECT_EQ(sent, 1);
            continue;
        }
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(), (ServiceError{row.refusal, {}, "profile", {}}));
        EXPECT_EQ(sent, 0);
    }
}

TEST_F(AccountCalls, APictureIsCheckedForItsKindSizeAndTypeBeforeAnythingIsSent) {
    ConnectClient client = counting_client();
    const std::string png(4, '\0');
    struct Row {
        const char* what;
        std::string kind;
        fs::path file;
        std::string message;  // empty: sent
        std::string_view code;
    };
    const std::vector<Row> rows = {
        {"a logo at its limit", "logo",
         picture("at.png", "\x89PNG" + std::string(logo_limit - 4, 'x')), "", ""},
        {"a logo one byte over", "logo",
         picture("over.png", "\x89PNG" + std::string(logo_limit - 3, 'x')),
         "The logo can be up to 2 MB.", "size"},
        {"a banner over its limit", "banner",
         picture("banner.jpg", "\xFF\xD8" + std::string(banner_limit, 'x')),
         "The banner can be up to 4 MB.", "size"},
        {"one byte", "logo", picture("one.png", "\x89"), "Choose a PNG or JPEG picture.", "file"},
        {"a GIF", "banner", picture("a.gif", "GIF89a"), "Choose a PNG or JPEG picture.", "file"},
        {"a capital kind", "Logo", picture("cap.png", "\x89PNG"), "It's a logo or a banner.",
         "request"},
        {"no kind", "", picture("none.png", "\x89PNG"), "It's a logo or a banner.", "request"},
        {"no file", "logo", folder / "missing.png", "Studio couldn't read that picture.", "file"},
        {"a folder", "logo", folder, "Studio couldn't read that picture.", "file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        sent = 0;
        const auto answer = upload_profile_art(client, row.kind, row.file);
        if (row.message.empty()) {
            EXPECT_TRUE(answer) << answer.error().message;
            EXPECT_EQ(sent, 1);
            continue;
        }
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error().message, row.message);
        EXPECT_EQ(answer.error().code, row.code);
        EXPECT_EQ(sent, 0);
    }
    sent = 0;
    EXPECT_EQ(remove_profile_art(client, "Banner").error().message, "It's a logo or a banner.");
    EXPECT_EQ(sent, 0);
}

TEST_F(AccountCalls, APictureGoesAsItsBytesWithTheTypeItsBytesSay) {
    connect_testing::ScriptedService service(
        {{"200 OK", R"({"logo": "https://cdn/x"})"}, {"413 Too Large", "{}"}});
    ConnectClient client(service.address(), store, UploadLedger::in_memory());
    const std::string bytes = "\x89PNG\r\n\x1A\n" + std::string(1000, '\0');
    const auto sent_png = upload_profile_art(client, "logo", picture("named.jpg", bytes));
    ASSERT_TRUE(sent_png) << sent_png.error().message;
    const auto too_large = upload_profile_art(client, "banner", picture("b.jpg", "\xFF\xD8\xFF"));
    ASSERT_FALSE(too_large);
    EXPECT_EQ(too_large.error().code, "size");
    EXPECT_EQ(too_large.error().status, 413);
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].line(), "PUT /dev/profile-art/logo");
    EXPECT_TRUE(requests[0].has_header("Content-Type: image/png")) << requests[0].head;
    EXPECT_TRUE(requests[0].has_header("Authorization: Bearer tok"));
    EXPECT_EQ(requests[0].body, bytes);
    EXPECT_EQ(requests[1].line(), "PUT /dev/profile-art/banner");
    EXPECT_TRUE(requests[1].has_header("Content-Type: image/jpeg"));
}

TEST_F(AccountCalls, EachCallSendsItsMethodPathAndBody) {
    struct Row {
        std::function<ServiceResult<json::Value>(ConnectClient&)> call;
        std::string line;
        std::string body;
    };
    const std::vector<std::string> tags = {"dark", "a \"b\""};
    const std::vector<Row> rows = {
        {[](ConnectClient& c) { return get_profile(c); }, "GET /dev/me", ""},
        {[](ConnectClient& c) { return update_profile(c, "Ada", "", "Hi"); }, "PATCH /dev/me",
         "{\n  \"about\": \"Hi\",\n  \"display_name\": \"Ada\",\n  \"website\": \"\"\n}"},
        {[](ConnectClient& c) { return remove_profile_art(c, "banner"); },
         "DELETE /dev/profile-art/banner", ""},
        {[](ConnectClient& c) { return get_agreement(c); }, "GET /dev/agreement", ""},
        {[](ConnectClient& c) { return accept_agreement(c, "2026-1"); }, "POST /dev/agreement",
         "{\n  \"version\": \"2026-1\"\n}"},
        {[](ConnectClient& c) { return get_listings(c); }, "GET /gallery/listings", ""},
        {[&](ConnectClient& c) { return edit_listing(c, "my theme.v2/x", "S", "D", tags); },
         "POST /gallery/listings/my%20theme%2Ev2%2Fx/edit",
         "{\n  \"description\": \"D\",\n  \"summary\": \"S\",\n  \"tags\": [\n    \"dark\",\n    "
         "\"a \\\"b\\\"\"\n  ]\n}"},
        {[](ConnectClient& c) { return remove_listing(c, "Item_1-a", "old"); },
         "POST /gallery/listings/Item_1-a/remove", "{\n  \"reason\": \"old\"\n}"},
        {[](ConnectClient& c) { return cancel_listing_request(c, "r.1"); },
         "POST /gallery/listing-requests/r%2E1/cancel", "{}"},
        {[](ConnectClient& c) { return update_submission_details(c, "s1", "S", "D", {}, {}); },
         "POST /gallery/submissions/s1/details",
         "{\n  \"description\": \"D\",\n  \"summary\": \"S\",\n  \"tags\": []\n}"},
        {[](ConnectClient& c) {
             return update_submission_details(c, "s1", "", "", {"x"}, false);
         },
         "POST /gallery/submissions/s1/details",
         "{\n  \"beta\": false,\n  \"description\": \"\",\n  \"summary\": \"\",\n  \"tags\": [\n"
         "    \"x\"\n  ]\n}"},
        {[](ConnectClient& c) { return withdraw_submission(c, "s 2"); },
         "POST /gallery/submissions/s%202/withdraw", "{}"},
    };
    std::vector<connect_testing::Answer> answers(rows.size(), {"200 OK", R"({"done": 1})"});
    connect_testing::ScriptedService service(answers);
    ConnectClient client(service.address(), store, UploadLedger::in_memory());
    for (const Row& row : rows) {
        const auto answer = row.call(client);
        ASSERT_TRUE(answer) << row.line << ": " << answer.error().message;
        EXPECT_EQ(json::to_compact_text(*answer), R"({"done":1})");
    }
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(requests[i].line(), rows[i].line);
        EXPECT_EQ(requests[i].body, rows[i].body) << rows[i].line;
        EXPECT_TRUE(requests[i].has_header("Authorization: Bearer tok")) << rows[i].line;
    }
}

TEST_F(AccountCalls, WithoutASessionNothingIsSent) {
    ASSERT_TRUE(store.remove(session_entry));
    ConnectClient client = counting_client();
    for (const auto& answer : {get_profile(client), get_listings(client),
                               upload_profile_art(client, "logo", picture("p.png", "\x89PNG")),
                               withdraw_submission(client, "s")}) {
        ASSERT_FALSE(answer);
        EXPECT_EQ(answer.error(),
                  (ServiceError{"Sign in to Tandra Connect to continue.", {}, "signed_out", {}}));
    }
    EXPECT_EQ(sent, 0);
}

}  // namespace
}  // namespace tandra::connect
