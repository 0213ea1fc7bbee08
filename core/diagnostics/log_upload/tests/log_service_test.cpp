// The log service exchange against a stand-in service on this machine: what is sent, and the
// answer the front end gets for each kind of reply.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "diagnostics/log_upload/log_service.h"
#include "json/write.h"
#include "net/http_post/testing/stand_in_http_service.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

using http_testing::StandInService;

class LogService : public ::testing::Test {
  protected:
    LogService() {
        std::string pattern = (fs::temp_directory_path() / "tandra-log-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        path_ = folder_ / "session.log";
        std::ofstream(path_, std::ios::binary) << "first line\nlast line\n";
    }
    ~LogService() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::string upload(const std::string& address, std::string_view kind = "") {
        return json::to_compact_text(upload_log(path_, kind, "1.2.3", "Debian 12 x86_64", address));
    }

    fs::path folder_;
    fs::path path_;
};

TEST_F(LogService, TheServicesReplyBecomesALinkOrTheReasonThereIsNone) {
    struct Case {
        std::string status_line;
        std::string body;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"201 Created", R"({"url":"x"})", R"({"expires_at":"","url":"x"})"},
        {"200 OK", R"({"url":"https://l/1","expires_at":"2026-12-27T00:00:00Z"})",
         R"({"expires_at":"2026-12-27T00:00:00Z","url":"https://l/1"})"},
        {"200 OK", R"({"url":"x","expires_at":7})", R"({"expires_at":"","url":"x"})"},
        {"200 OK", R"({"url":""})", R"({"error":"The log service answered without a link"})"},
        {"200 OK", R"({"url":5})", R"({"error":"The log service answered without a link"})"},
        {"200 OK", "<html>", R"({"error":"The log service answered without a link"})"},
        {"500 Internal Server Error", R"({"error":"busy"})", R"({"error":"busy"})"},
        {"500 Internal Server Error", "<html><body>down</body></html>",
         R"({"error":"The log service answered 500"})"},
        {"302 Found", R"({"url":"x"})", R"({"error":"The log service answered 302"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status_line + " " + c.body);
        StandInService service(c.status_line, c.body);
        EXPECT_EQ(upload(service.address("/upload")), c.answer);
    }
}

TEST_F(LogService, SendsOnePostWithTheHeadersInOrderAndTheGzipBody) {
    StandInService service("201 Created", R"({"url":"x"})");
    ASSERT_EQ(upload(service.address("/upload")), R"({"expires_at":"","url":"x"})");
    const std::string& request = service.request();
    EXPECT_TRUE(request.starts_with("POST /upload HTTP/1.1\r\n")) << request;
    const size_t type = request.find("\r\nContent-Type: text/plain; charset=utf-8\r\n");
    const size_t encoding = request.find("\r\nContent-Encoding: gzip\r\n");
    const size_t version = request.find("\r\nX-Tandra-Version: 1.2.3\r\n");
    const size_t system = request.find("\r\nX-Tandra-OS: Debian 12 x86_64\r\n");
    const size_t kind = request.find("\r\nX-Tandra-Kind: current\r\n");
    ASSERT_NE(kind, std::string::npos) << request;
    EXPECT_LT(type, encoding);
    EXPECT_LT(encoding, version);
    EXPECT_LT(version, system);
    EXPECT_LT(system, kind);
    EXPECT_NE(request.find("\r\nUser-Agent: TandraStudio/1.2.3\r\n"), std::string::npos);
    // The body is the gzip stream: it starts with the gzip magic bytes.
    const size_t body = request.find("\r\n\r\n") + 4;
    ASSERT_LT(body + 2, request.size());
    EXPECT_EQ(static_cast<unsigned char>(request[body]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(request[body + 1]), 0x8b);
}

TEST_F(LogService, NoAnswerAtAllSaysTheServiceCouldNotBeReached) {
    // A port that was free a moment ago: nothing listens there.
    std::string address;
    {
        StandInService gone("200 OK", "");
        address = gone.address("/upload");
    }
    const std::string answer = upload(address);
    EXPECT_TRUE(answer.starts_with(R"({"error":"Couldn't reach the log service: )")) << answer;
    const std::string other_scheme = upload("ftp://127.0.0.1/upload");
    EXPECT_TRUE(other_scheme.starts_with(R"({"error":"Couldn't reach the log service: )"))
        << other_scheme;
}

TEST_F(LogService, TheAddressIsTheEnvironmentsWhenItIsSetAndUtf8) {
    const char* before = std::getenv("TANDRA_LOG_UPLOAD_URL");
    const std::string kept = before != nullptr ? before : "";
    setenv("TANDRA_LOG_UPLOAD_URL", "http://127.0.0.1:9/upload", 1);
    EXPECT_EQ(log_upload_address(), "http://127.0.0.1:9/upload");
    setenv("TANDRA_LOG_UPLOAD_URL", "http://\xff/upload", 1);
    EXPECT_TRUE(log_upload_address().starts_with("https://"));
    EXPECT_TRUE(log_upload_address().ends_with("/upload"));
    unsetenv("TANDRA_LOG_UPLOAD_URL");
    EXPECT_TRUE(log_upload_address().starts_with("https://"));
    if (before != nullptr) {
        setenv("TANDRA_LOG_UPLOAD_URL", kept.c_str(), 1);
    }
}

}  // namespace
}  // namespace tandra
