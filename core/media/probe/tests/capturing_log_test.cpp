// One open of an input with FFmpeg's log lines for it collected: what a demuxer says comes back,
// an input that never answers is given up after 5 seconds, and captures of several threads each
// get their own lines.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "media/probe/capturing_log.h"
#include "media/test_media/test_media.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace tandra {
namespace {

// An MP4 that names its brand but holds no movie: the demuxer says "moov atom not found".
std::string file_without_movie(const TestFolder& folder, const std::string& name) {
    const auto path = folder.path() / name;
    std::ofstream out(path, std::ios::binary);
    const char box[] = {0, 0, 0, 20, 'f', 't', 'y', 'p', 'i', 's', 'o', 'm',
                        0, 0, 2, 0,  'i', 's', 'o', 'm', 0,   0,   0,   8,
                        'f', 'r', 'e', 'e'};
    out.write(box, sizeof box);
    return path.string();
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(CapturingLog, GivesWhatFfmpegLoggedForTheOpen) {
    TestFolder folder;
    const std::string path = file_without_movie(folder, "empty.mp4");
    const std::string text = open_capturing_log(path, nullptr, {});
    EXPECT_EQ(count_of(text, "moov atom not found"), 1u) << text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
}

TEST(CapturingLog, APathWithAZeroByteGivesNothing) {
    EXPECT_EQ(open_capturing_log(std::string("a\0b.mp4", 7), nullptr, {{"list_options", "true"}}),
              "");
}

TEST(CapturingLog, AnOpenThatSucceedsIsClosedAndItsOptionsReleased) {
    TestFolder folder;
    const auto path = folder.path() / "clip.mkv";
    write_test_media(path);
    // An option no one takes is left over and released (the leak checker watches); what FFmpeg
    // says of the open at its finer levels may be there, but nothing of the option.
    const std::string text = open_capturing_log(path.string(), av_find_input_format("matroska"),
                                                {{"no_such_option", "1"}});
    EXPECT_EQ(text.find("no_such_option"), std::string::npos) << text;
}

TEST(CapturingLog, CapturesOfSeveralThreadsGetTheirOwnLines) {
    TestFolder folder;
    std::string texts[4];
    std::thread threads[4];
    for (int i = 0; i < 4; ++i) {
        threads[i] = std::thread([&, i] {
            texts[i] = open_capturing_log(
                file_without_movie(folder, "empty" + std::to_string(i) + ".mp4"), nullptr, {});
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::string& text : texts) {
        EXPECT_EQ(count_of(text, "moov atom not found"), 1u) << text;
    }
}

// A server that takes the connection (the system's backlog accepts it) and never answers.
class SilentServer {
  public:
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(socket_, 4), 0);
        socklen_t length = sizeof address;
        EXPECT_EQ(::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length), 0);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(socket_); }
    int port() const { return port_; }

  private:
    int socket_ = -1;
    int port_ = 0;
};

TEST(CapturingLog, AnInputThatNeverAnswersIsGivenUpAfterFiveSeconds) {
    SilentServer server;
    const auto started = std::chrono::steady_clock::now();
    open_capturing_log("http://127.0.0.1:" + std::to_string(server.port()) + "/device", nullptr,
                       {});
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, std::chrono::seconds(5));
    EXPECT_LT(took, std::chrono::seconds(30)) << "the open was not cut short";
}

}  // namespace
}  // namespace tandra
