// Secrets never reach a log line: each form is replaced by its mark, and what only looks like one
// is left alone.

#include <gtest/gtest.h>

#include "diagnostics/log_redact.h"

namespace tandra::logredact {
namespace {

TEST(LogRedact, ReplacesEachSecretFormAndKeepsLookAlikes) {
    const struct {
        const char* line;
        const char* expected;
    } cases[] = {
        {"nothing secret here: 1920x1080 @ 60", "nothing secret here: 1920x1080 @ 60"},
        {"connecting to rtmp://live.example.com/app/abcdef",
         "connecting to rtmp://live.example.com/app/[redacted]"},
        {"RTMPS://ingest.example.com:443/live/abcdef12",
         "RTMPS://ingest.example.com:443/live/[redacted]"},
        {"rtmp://host/app/abcde", "rtmp://host/app/abcde"},
        {"srt://host/key123456?streamid=secret1&x=1",
         "srt://host/[redacted]?streamid=[redacted]&x=1"},
        {"key live_123456789_abcdefghijKLM end", "key live_[redacted] end"},
        {"sk_live_ABCdef123456 and sk_test_12345678", "sk_live_[redacted] and sk_test_[redacted]"},
        {"token eyJhbGciOiJI.eyJzdWIiOiIx.SflKxwRJSMeK done", "token [redacted-jwt] done"},
        {"Authorization: Bearer abc.def", "Authorization: Bearer [redacted]"},
        {"authorization: basic dXNlcjpwYXNz", "authorization: basic [redacted]"},
        {"Bearer 123456789012345", "Bearer 123456789012345"},
        {"bearer 1234567890123456", "bearer [redacted]"},
        {"GET /cb?code=abc&state=1&access_token=xyz",
         "GET /cb?code=[redacted]&state=1&access_token=[redacted]"},
        {"a=1&monkey=banana&tokens=3", "a=1&monkey=banana&tokens=3"},
        {"&stream_key=live_123456789_abcdefghijk", "&stream_key=[redacted]"},
        {R"({"stream_key": "abc", "name": "x"})", R"({"stream_key": "[redacted]", "name": "x"})"},
        {R"({"Password":"hunter2"})", R"({"Password":"[redacted]"})"},
        {R"({"token": "", "title": "t"})", R"({"token": "", "title": "t"})"},
        // The remote control's secrets: its access token, relay secret and pairing code.
        {"remote control: token 0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0 "
         "saved",
         "remote control: token [redacted] saved"},
        {"X-Tandra-Token: 0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0",
         "X-Tandra-Token: [redacted]"},
        {"file sha256 0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0",
         "file sha256 0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0"},
        {R"({"relay_secret": "9a8b7c", "relay_url": "wss://relay.example"})",
         R"({"relay_secret": "[redacted]", "relay_url": "wss://relay.example"})"},
        {R"({"code": "KM7P-Q2ZX", "expires_in": 300})",
         R"({"code": "[redacted]", "expires_in": 300})"},
        {R"({"code": "NOT-FOUND", "error": "x"})", R"({"code": "NOT-FOUND", "error": "x"})"},
        {"pairing code: KM7P-Q2ZX (5 min)", "pairing code: [redacted] (5 min)"},
        {"Pairing code KM7PQ2ZX", "Pairing code [redacted]"},
        // Marked once by the answer's rule, and not marked again.
        {R"({"pairing_code":"KM7P-Q2ZX"})", R"({"pairing_code":"[redacted]"})"},
        {R"({"pairing_code": "KM7PQ2ZX", "expires_in": 300})",
         R"({"pairing_code": "[redacted]", "expires_in": 300})"},
        {"exit code 23456789", "exit code 23456789"},
        {"tandra-remote://pair?v=1&host=192.168.1.5&port=4456&code=KM7PQ2ZX&fp=ab12",
         "tandra-remote://pair?v=1&host=192.168.1.5&port=4456&code=[redacted]&fp=ab12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(redact(QString::fromUtf8(c.line)).toStdString(), c.expected) << c.line;
    }
}

}  // namespace
}  // namespace tandra::logredact
