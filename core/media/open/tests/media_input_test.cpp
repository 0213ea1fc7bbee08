#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

extern "C" {
#include <libavformat/avformat.h>
}

#include "media/open/media_input.h"
#include "media/test_media/test_media.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

TEST(MediaInput, OpensAFileWithVideoAndSoundAndReadsItAfterTheDeadline) {
    TestFolder folder;
    const auto path = folder.path() / "clip.mkv";
    write_test_media(path);
    // Short enough to wait out, long enough for a busy machine to open five frames in.
    constexpr auto deadline = 3s;
    auto media = open_media_input(path.string(), deadline);
    ASSERT_TRUE(media) << media.error().message;
    const AVFormatContext& input = (*media)->input();
    ASSERT_EQ(input.nb_streams, 2u);
    EXPECT_EQ(input.streams[0]->codecpar->codec_type, AVMEDIA_TYPE_VIDEO);
    EXPECT_EQ(input.streams[0]->codecpar->width, 64);
    EXPECT_EQ(input.streams[0]->codecpar->height, 48);
    EXPECT_EQ(input.streams[1]->codecpar->codec_type, AVMEDIA_TYPE_AUDIO);
    EXPECT_EQ(input.streams[1]->codecpar->sample_rate, 48000);
    EXPECT_FALSE((*media)->guard().armed.load());

    // The deadline no longer counts once it opened.
    ASSERT_TRUE(poll_until([&] { return interrupt_elapsed((*media)->guard()) > deadline; }));
    AVPacket* packet = av_packet_alloc();
    int video_packets = 0;
    while (av_read_frame(&(*media)->input(), packet) >= 0) {
        video_packets += packet->stream_index == 0 ? 1 : 0;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    EXPECT_EQ(video_packets, 5);
}

TEST(MediaInput, PathsThatNameNoRegularFileAreRefusedWithoutBlocking) {
    TestFolder folder;
    const auto fifo = folder.path() / "pipe.mkv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto socket_path = folder.path() / "socket.mkv";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string paths[] = {fifo.string(), "/dev/zero", folder.path().string()};
    for (const std::string& path : paths) {
        const auto began = std::chrono::steady_clock::now();
        const auto media = open_media_input(path);
        ASSERT_FALSE(media) << path;
        EXPECT_EQ(media.error().device, path);
        EXPECT_EQ(media.error().message, "the path doesn't name a regular file") << path;
        // Refused at once, not cut short by the open's deadline.
        EXPECT_LT(std::chrono::steady_clock::now() - began, media_open_deadline) << path;
    }
    const auto media = open_media_input(socket_path.string());
    ASSERT_FALSE(media);  // a socket cannot even be opened as a file
    ::close(listener);
}

TEST(MediaInput, BadPathsFailBeforeFfmpegIsAsked) {
    struct Case {
        std::string path;
        std::string device;
        std::string message;
    };
    const Case cases[] = {
        {std::string("clip\0.mkv", 9), std::string("clip\0.mkv", 9),
         "nul byte found in provided data at position: 4"},
        {"clip\xff.mkv", "clip\xEF\xBF\xBD.mkv", "the file path isn't valid Unicode"},
    };
    for (const Case& c : cases) {
        const auto media = open_media_input(c.path);
        ASSERT_FALSE(media);
        EXPECT_EQ(media.error().device, c.device);
        EXPECT_EQ(media.error().message, c.message);
    }
}

TEST(MediaInput, FfmpegsOwnTextsNameMissingAndUnreadableFiles) {
    TestFolder folder;
    const auto missing = open_media_input((folder.path() / "none.mkv").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "No such file or directory");
    const auto junk = folder.path() / "junk.mkv";
    std::ofstream(junk) << "not a media file at all";
    const auto unreadable = open_media_input(junk.string());
    ASSERT_FALSE(unreadable);
    EXPECT_EQ(unreadable.error().message, "Invalid data found when processing input");
}

TEST(MediaInput, AnOpenPastItsLimitFailsInItsOwnWordsWhateverFfmpegAnswered) {
    TestFolder folder;
    const auto path = folder.path() / "clip.mkv";
    write_test_media(path);
    const auto media = open_media_input(path.string(), 0ns);
    ASSERT_FALSE(media);
    EXPECT_EQ(media.error().device, path.string());
    EXPECT_EQ(media.error().message, "the file didn't open in time");
}

TEST(MediaInput, AnAbortedGuardEndsTheReadsOfAnOpenInput) {
    TestFolder folder;
    const auto path = folder.path() / "clip.mkv";
    write_test_media(path, {.width = 320, .height = 240, .frames = 50});  // past one read block
    auto media = open_media_input(path.string());
    ASSERT_TRUE(media) << media.error().message;
    interrupt_abort((*media)->guard());
    AVPacket* packet = av_packet_alloc();
    int read = 0;
    int packets = 0;
    while ((read = av_read_frame(&(*media)->input(), packet)) >= 0) {
        ++packets;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    EXPECT_EQ(read, AVERROR_EXIT) << packets << " packets read";
    EXPECT_LT(packets, 100);  // what the open had buffered, not the whole file
    EXPECT_FALSE(interrupt_reason((*media)->guard()));
}

}  // namespace
}  // namespace tandra
