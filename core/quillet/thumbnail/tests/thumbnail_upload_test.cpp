// A Quillet stream's thumbnail posted to the streaming service, against a local HTTPS service
// with a certificate of its own: the address, headers and body it sends, the answers 204, 413
// and 401 and a transport failure, and the null uploader that sends nothing.

#include "quillet/thumbnail/thumbnail_upload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "tests/https_post_service.h"

namespace tandra::quillet {
namespace {

using namespace std::chrono_literals;
using testing::HttpsPostService;

const std::vector<uint8_t> picture{0xff, 0xd8, 0xff, 0xe0, 1, 2, 3, 4, 5, 0xff, 0xd9};
constexpr const char* path = "/api/streams/live/abc123/thumbnail";

struct Account {
    std::atomic<int> sessions{0};
    std::atomic<int> refreshes{0};
    std::atomic<int64_t> asked_margin{0};
    std::vector<std::string> lines;
};

ThumbnailService service_of(const HttpsPostService& server, Account& account) {
    ThumbnailService service;
    service.api_base = server.api_base();
    service.trust_file = server.cert();
    service.resolve = {server.resolve_entry()};
    service.retry_wait = 1000ms;
    service.session = [&account](std::chrono::seconds at_least)
        -> std::expected<ServiceSession, std::string> {
        account.asked_margin = at_least.count();
        return ServiceSession{"token-" + std::to_string(++account.sessions), 3000s};
    };
    service.refresh = [&account]() -> std::expected<ServiceSession, std::string> {
        return ServiceSession{"fresh-" + std::to_string(++account.refreshes), 3600s};
    };
    service.log = [&account](std::string_view line) { account.lines.emplace_back(line); };
    return service;
}

TEST(ThumbnailUpload, A204IsTakenAndTheRequestCarriesThePictureAndTheToken) {
    HttpsPostService server;
    server.set_routes(R"({"/api/streams/live/abc123/thumbnail": [[204, ""]]})");
    Account account;
    const ThumbnailService service = service_of(server, account);
    EXPECT_EQ(upload_stream_thumbnail(service, "live/abc123", picture), std::nullopt);
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].path, path);
    EXPECT_EQ(seen[0].content_type, "image/jpeg");
    EXPECT_EQ(seen[0].authorization, "Bearer token-1");
    EXPECT_EQ(seen[0].body_bytes, picture.size());
    EXPECT_EQ(account.asked_margin.load(), 300) << "the token must hold for 300 s more";
    EXPECT_TRUE(account.lines.empty());
}

TEST(ThumbnailUpload, A413GivesTheServicesMessageOrTheStatus) {
    HttpsPostService server;
    Account account;
    const ThumbnailService service = service_of(server, account);
    server.set_routes(
        R"({"/api/streams/live/abc123/thumbnail": [[413, "{\"message\":\"The picture is too big.\"}"]]})");
    EXPECT_EQ(upload_stream_thumbnail(service, "live/abc123", picture), "The picture is too big.");
    server.set_routes(R"({"/api/streams/live/abc123/thumbnail": [[413, "<html>too big</html>"]]})");
    EXPECT_EQ(upload_stream_thumbnail(service, "live/abc123", picture),
              "the thumbnail wasn't taken (HTTP 413)");
    server.set_routes(
        R"({"/api/streams/live/abc123/thumbnail": [[500, "{\"message\":[\"first\",\"second\"]}"]]})");
    EXPECT_EQ(upload_stream_thumbnail(service, "live/abc123", picture), "first");
}

TEST(ThumbnailUpload, A401IsAskedAgainWithTheSessionReadAfresh) {
    HttpsPostService server;
    server.set_routes(R"({"/api/streams/live/abc123/thumbnail": [[401, ""], [204, ""]]})");
    Account account;
    const ThumbnailService service = service_of(server, account);
    EXPECT_EQ(upload_stream_thumbnail(service, "live/abc123", picture), std::nullopt);
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].authorization, "Bearer token-2");
    EXPECT_EQ(account.refreshes.load(), 0);
    ASSERT_EQ(account.lines.size(), 1u);
    EXPECT_EQ(account.lines[0],
              "the thumbnail upload answered 401 with a token valid for 3000s more: asking again "
              "in 1000 ms before touching the session");
}

TEST(ThumbnailUpload, A401ThatStaysAfterARefreshKeepsTheSessionAndFails) {
    HttpsPostService server;
    server.set_routes(R"({"/api/streams/live/abc123/thumbnail": [[401, "{\"message\":\"Unauthorized\"}"]]})");
    Account account;
    const ThumbnailService service = service_of(server, account);
    EXPECT_EQ(upload_stream_thumbnail(service, "live/abc123", picture), "Unauthorized");
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].authorization, "Bearer fresh-1");
    EXPECT_EQ(account.refreshes.load(), 1);
    ASSERT_EQ(account.lines.size(), 2u);
    EXPECT_EQ(account.lines[1],
              "the thumbnail upload still answered 401; the session is kept (not signed out)");
    for (const std::string& line : account.lines) {
        EXPECT_EQ(line.find("token-"), std::string::npos) << "no token in a line";
        EXPECT_EQ(line.find("abc123"), std::string::npos) << "no path in a line";
    }
}

TEST(ThumbnailUpload, WithoutASessionNothingIsSent) {
    HttpsPostService server;
    Account account;
    ThumbnailService service = service_of(server, account);
    service.session = [](std::chrono::seconds) -> std::expected<ServiceSession, std::string> {
        return std::unexpected("Sign in to Orbisk first.");
    };
    EXPECT_EQ(upload_stream_thumbnail(service, "live/abc123", picture), "Sign in to Orbisk first.");
    EXPECT_TRUE(server.requests().empty());
}

TEST(ThumbnailUpload, AServiceThatCannotBeReachedGivesTheHostNotThePath) {
    HttpsPostService server;
    Account account;
    ThumbnailService service = service_of(server, account);
    service.trust_file.clear();  // the service's own certificate is not trusted now
    const std::optional<std::string> error =
        upload_stream_thumbnail(service, "live/abc123", picture);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->rfind("couldn't reach Orbisk (orbisk.test:", 0), 0u) << *error;
    EXPECT_EQ(error->find("abc123"), std::string::npos) << *error;
}

TEST(ThumbnailUpload, TheNullUploaderTakesEveryPictureAndSendsNothing) {
    EXPECT_EQ(upload_nothing(picture), std::nullopt);
    EXPECT_EQ(upload_nothing({}), std::nullopt);
    EXPECT_EQ(null_uploader()(picture), std::nullopt);
}

TEST(ThumbnailUpload, TheBroadcastUploaderPostsToItsBroadcast) {
    HttpsPostService server;
    server.set_routes(R"({"/api/streams/live/abc123/thumbnail": [[200, "{}"]]})");
    Account account;
    auto service = std::make_shared<const ThumbnailService>(service_of(server, account));
    const ThumbnailUploader upload = broadcast_uploader(service, "live/abc123");
    EXPECT_EQ(upload(picture), std::nullopt);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, path);
}

}  // namespace
}  // namespace tandra::quillet
