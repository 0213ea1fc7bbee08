#include <gtest/gtest.h>
#include <stdlib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "diagnostics/log_upload/log_slices.h"
#include "diagnostics/log_upload/upload_request.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

class LogFile : public ::testing::Test {
protected:
    LogFile() {
        std::string pattern = (fs::temp_directory_path() / "tandra-log-XXXXXX").string();
        folder_ = mkdtemp(pattern.data());
        path_ = folder_ / "session.log";
    }
    ~LogFile() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

    fs::path folder_;
    fs::path path_;
};

std::string gunzip(const std::vector<uint8_t>& body) {
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    std::string out(64 << 20, '\0');
    stream.next_in = const_cast<Bytef*>(body.data());
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    inflateEnd(&stream);
    return out;
}

std::string numbered_lines(size_t bytes) {
    std::string text;
    text.reserve(bytes + 64);
    for (size_t i = 0; text.size() < bytes; ++i) {
        text += "line " + std::to_string(i) + " of the session, something happened\n";
    }
    return text;
}

TEST_F(LogFile, ASmallLogIsSentWholeWithItsHeaders) {
    const std::string text = "first\n\xff second\n";
    write(text);
    Result<LogUploadRequest> request = log_upload_request(path_, "", "1.2.3", "Linux x86_64");
    ASSERT_TRUE(request.has_value()) << request.error().message;
    EXPECT_EQ(gunzip(request->body), "first\n\xef\xbf\xbd second\n");
    EXPECT_EQ(request->headers.back(), (std::pair<std::string, std::string>{"X-Tandra-Kind", "current"}));
    EXPECT_EQ(request->headers[2].second, "1.2.3");
    EXPECT_EQ(request->user_agent, "TandraStudio/1.2.3");
}

TEST_F(LogFile, ALargeLogKeepsItsFirstAndLastLines) {
    const std::string text = numbered_lines(size_t{30} << 20);
    write(text);
    Result<std::string> body = log_body_text(path_, log_starting_budget);
    ASSERT_TRUE(body.has_value());
    const size_t marker = body->find("\n[\u2026 ");
    ASSERT_NE(marker, std::string::npos);
    EXPECT_LE(marker, log_head_limit);
    EXPECT_EQ(text.compare(0, marker, *body, 0, marker), 0);  // the head is the file's start
    EXPECT_EQ((*body)[marker - 1], '\n');
    const size_t tail = body->find("\u2026]\n\n") + std::string("\u2026]\n\n").size();
    EXPECT_TRUE(text.ends_with(body->substr(tail)));
    EXPECT_TRUE(text.substr(text.size() - (body->size() - tail) - 1).starts_with("\n"));
    EXPECT_NE(body->find(" MB of the log left out here to fit the upload limit \u2026]"),
              std::string::npos);
    EXPECT_LE(body->size(), log_starting_budget);
}

TEST_F(LogFile, EmptyMissingAndHeaderFaults) {
    write(" \n\t\n");
    EXPECT_EQ(log_upload_request(path_, "current", "1", "Linux").error().message,
              "This log is empty");
    EXPECT_EQ(log_upload_request(folder_ / "none.log", "current", "1", "Linux").error().message,
              "Couldn't read the log: No such file or directory");
    write("line\n");
    for (auto [kind, version, system] : {std::tuple{"current\r\nX-Evil: 1", "1", "Linux"},
                                         std::tuple{"current", "1\n", "Linux"},
                                         std::tuple{"current", "1", "Linux\r"}}) {
        EXPECT_EQ(log_upload_request(path_, kind, version, system).error().message,
                  "The log upload's kind, version and system texts can't hold line breaks");
    }
}

TEST(LogSlices, LeftOutSizesInKilobytesAndMegabytes) {
    EXPECT_EQ(left_out_size_text(1), "1 KB");
    EXPECT_EQ(left_out_size_text(1048575), "1024 KB");
    EXPECT_EQ(left_out_size_text(1048576), "1.0 MB");
    EXPECT_EQ(left_out_size_text(5767168), "5.5 MB");
}

}  // namespace
}  // namespace tandra
