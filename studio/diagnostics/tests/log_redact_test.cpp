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
    };
    for (const auto& c : cases) {
        EXPECT_EQ(redact(QString::fromUtf8(c.line)).toStdString(), c.expected) << c.line;
    }
}

}  // namespace
}  // namespace tandra::logredact
