#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connect/gallery.h"
#include "connect/service_error.h"
#include "connect/session.h"
#include "secrets/memory_secret_store.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::connect {
namespace {

json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value{};
}

TEST(ChecksReport, OnlyAWellFormedReportPasses) {
    struct Row {
        const char* text;
        bool valid;
    };
    const Row rows[] = {
        {R"({"pairs": 3, "failures": [], "ok": true, "warnings": []})", true},
        {R"({"pairs": 1, "failures": [{"a": 1}], "ok": false, "warnings": ["w"], "x": 0})", true},
        {R"({"pairs": 3, "failures": ["f"], "ok": true, "warnings": []})", false},
        {R"({"pairs": 3, "failures": [], "ok": false, "warnings": []})", false},
        {R"({"pairs": 0, "failures": [], "ok": true, "warnings": []})", false},
        {R"({"pairs": 3.0, "failures": [], "ok": true, "warnings": []})", false},
        {R"({"pairs": -2, "failures": [], "ok": true, "warnings": []})", false},
        {R"({"pairs": 3, "failures": [], "ok": true})", false},
        {R"({"pairs": 3, "failures": {}, "ok": true, "warnings": []})", false},
        {R"({"pairs": 3, "failures": [], "ok": "true", "warnings": []})", false},
        {R"([1, 2])", false},
    };
    for (const Row& row : rows) {
        const json::Value report = parsed(row.text);
        EXPECT_EQ(checks_report_is_valid(&report), row.valid) << row.text;
    }
    EXPECT_FALSE(checks_report_is_valid(nullptr));
}

TEST(EscapePathSegment, OnlyLettersDigitsUnderscoreAndDashStay) {
    EXPECT_EQ(escape_path_segment("Sub_01-a"), "Sub_01-a");
    EXPECT_EQ(escape_path_segment("a b/c"), "a%20b%2Fc");
    EXPECT_EQ(escape_path_segment("..?#%"), "%2E%2E%3F%23%25");
    EXPECT_EQ(escape_path_segment("\xC3\xA9"), "%C3%A9");
}

TEST(UploadNotesError, TellsTheUserWhatToDoAndLogsTheFailure) {
    testing::internal::CaptureStderr();
    const ServiceError error = upload_notes_error("disk full");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "tandra: connect: upload notes: disk full\n");
    EXPECT_EQ(error.message,
              "Studio couldn't keep its notes about this upload in its settings folder. Check "
              "that there's room on your computer, then try again.");
    EXPECT_EQ(error.code, "storage");
    EXPECT_EQ(error.details, std::nullopt);
    EXPECT_EQ(error.status, std::nullopt);
    EXPECT_EQ(service_error("m", "checks"), (ServiceError{"m", std::nullopt, "checks", {}}));
}

TEST(ReadSession, TokenAndAccountAreNeeded) {
    EXPECT_EQ(read_session(parsed(R"({"token": "t", "account": "dev"})")),
              (ConnectSession{"t", "dev"}));
    EXPECT_EQ(read_session(parsed(R"({"token": "t", "account": 42})")),
              (ConnectSession{"t", "42"}));
    for (const char* text : {R"({"token": "t"})", R"({"account": "a"})",
                             R"({"token": 1, "account": "a"})", R"("x")"}) {
        const auto session = read_session(parsed(text));
        ASSERT_FALSE(session.has_value()) << text;
        EXPECT_EQ(session.error().code, "storage") << text;
    }
}

// The key of RFC 8032's first test: its public key is known.
constexpr std::string_view rfc_secret =
    "9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60";
constexpr std::string_view rfc_public =
    "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a";

TEST(ParseSecretHex, SixtyFourHexDigitsWithWhiteSpaceAround) {
    const auto bytes = parse_secret_hex(std::string(" \n") + std::string(rfc_secret) + "\t");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ((*bytes)[0], 0x9d);
    EXPECT_EQ((*bytes)[31], 0x60);
    // A no-break space and an ideographic space around it are white space too.
    EXPECT_TRUE(parse_secret_hex("\xC2\xA0" + std::string(rfc_secret) + "\xE3\x80\x80"));
    EXPECT_TRUE(parse_secret_hex(
        std::string("9D61B19DEFFD5A60BA844AF492EC2CC44449C5697B326919703BAC031CAE7F60")));
    const std::string upper_g = "g" + std::string(rfc_secret.substr(1));
    for (const std::string& bad :
         {std::string(rfc_secret.substr(1)), upper_g, std::string(rfc_secret) + "0",
          std::string(rfc_secret.substr(0, 32)) + " " + std::string(rfc_secret.substr(33)),
          std::string(rfc_secret.substr(0, 62)) + "\xC3\xA9", std::string()}) {
        EXPECT_FALSE(parse_secret_hex(bad).has_value()) << bad;
    }
}

class DeveloperKey : public testing::Test {
  protected:
    MemorySecretStore store;
    void sign_in(std::string_view account) {
        ASSERT_TRUE(store
                        .set("connect-session",
                             R"({"token": "tok", "account": ")" + std::string(account) + "\"}")
                        .has_value());
    }
};

TEST_F(DeveloperKey, SignedOutNoKeyAKeyAndABrokenKey) {
    auto signed_out = developer_key_info(store);
    ASSERT_FALSE(signed_out.has_value());
    EXPECT_EQ(signed_out.error().code, "signed_out");

    ASSERT_TRUE(store.set("connect-session", "not json").has_value());
    auto unreadable = developer_key_info(store);
    ASSERT_FALSE(unreadable.has_value());
    EXPECT_EQ(unreadable.error().code, "storage");

    sign_in("dev");
    EXPECT_EQ(json::to_compact_text(*developer_key_info(store)), R"({"fingerprint":null})");

    ASSERT_TRUE(store.set("connect-key-dev", std::string(rfc_secret) + "\n").has_value());
    const auto described = developer_key_info(store);
    ASSERT_TRUE(described.has_value()) << described.error().message;
    EXPECT_EQ(*described->find("public_key")->if_string(), rfc_public);
    const std::string fingerprint = *described->find("fingerprint")->if_string();
    EXPECT_TRUE(fingerprint.starts_with("SHA-256 ")) << fingerprint;
    EXPECT_EQ(fingerprint.size(), 8u + 64u);

    for (const std::string& bad :
         {std::string(rfc_secret.substr(1)), "g" + std::string(rfc_secret.substr(1))}) {
        ASSERT_TRUE(store.set("connect-key-dev", bad).has_value());
        const auto refused = developer_key_info(store);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(),
                  (ServiceError{"Your developer key couldn't be read.", {}, "storage", {}}));
    }
}

TEST_F(DeveloperKey, SubmissionRequestsAreAuthorizedAndEscaped) {
    std::vector<ServiceCall> sent;
    const ServiceTransport send = [&](const ServiceCall& call) -> ServiceResult<json::Value> {
        sent.push_back(call);
        return json::Value("answer");
    };
    const auto without_session = list_submissions_request(store, send);
    ASSERT_FALSE(without_session.has_value());
    EXPECT_EQ(without_session.error().code, "signed_out");
    EXPECT_TRUE(sent.empty());

    sign_in("dev");
    EXPECT_EQ(*list_submissions_request(store, send)->if_string(), "answer");
    EXPECT_TRUE(get_submission_request(store, send, "a b/c").has_value());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].path, "/gallery/submissions");
    EXPECT_EQ(sent[0].authorization, "Bearer tok");
    EXPECT_EQ(sent[0].body, std::nullopt);
    EXPECT_EQ(sent[1].path, "/gallery/submissions/a%20b%2Fc");
    EXPECT_EQ(sent[1].authorization, "Bearer tok");
}

}  // namespace
}  // namespace tandra::connect
