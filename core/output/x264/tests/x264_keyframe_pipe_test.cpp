#include "output/x264/keyframe_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tandra {
namespace {

std::string ending_of(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

uint64_t number_of(const std::string& path) {
    return std::stoull(path.substr(path.rfind('-') + 1));
}

TEST(KeyframePipe, NamesCarryTheProcessIdAndTheFirstFreeNumber) {
    EXPECT_EQ(keyframe_pipe_file_name(4242, 0), "tandra-x264-4242-0");
    EXPECT_EQ(keyframe_pipe_file_name(4242, 1), "tandra-x264-4242-1");

    auto first = create_keyframe_pipe();
    ASSERT_TRUE(first.has_value()) << first.error().message;
    const uint64_t number = number_of(first->name());
    EXPECT_EQ(ending_of(first->name()), keyframe_pipe_file_name(::getpid(), number));
    struct stat info {};
    ASSERT_EQ(::lstat(first->name().c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The next names are taken already, as an ended process with this id leaves them: they are
    // skipped and left alone, and the creation takes the first free number.
    const std::string folder = first->name().substr(0, first->name().rfind('/') + 1);
    std::vector<std::string> taken;
    for (uint64_t later : {number + 1, number + 2}) {
        taken.push_back(folder + keyframe_pipe_file_name(::getpid(), later));
        ASSERT_EQ(::mkfifo(taken.back().c_str(), 0600), 0);
    }
    auto third = create_keyframe_pipe();
    for (const std::string& name : taken) {
        EXPECT_EQ(::access(name.c_str(), F_OK), 0) << name;
        ::unlink(name.c_str());
    }
    ASSERT_TRUE(third.has_value()) << third.error().message;
    EXPECT_EQ(number_of(third->name()), number + 3);

    const std::string gone = first->name();
    first = std::unexpected(Error{});
    EXPECT_NE(::access(gone.c_str(), F_OK), 0) << "the FIFO goes with its owner";
}

TEST(KeyframePipe, TheFirstPictureAndRequestedOnesAreKeyframes) {
    EXPECT_EQ(x264_keyframe_line(0, false), "0 K\n");
    EXPECT_EQ(x264_keyframe_line(30, false), "30 A\n");
    EXPECT_EQ(x264_keyframe_line(30, true), "30 K\n");
}

TEST(KeyframePipe, AnEncoderThatOpenedThePipeFirstCountsAsConnected) {
    auto pipe = create_keyframe_pipe();
    ASSERT_TRUE(pipe.has_value()) << pipe.error().message;
    const int reader = ::open(pipe->name().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    auto connected = connect_keyframe_pipe(pipe->name());
    ASSERT_TRUE(connected.has_value()) << connected.error().message;
    ASSERT_EQ(::write(connected->get(), "0 K\n", 4), 4);
    char line[4];
    EXPECT_EQ(::read(reader, line, 4), 4);
    ::close(reader);
}

TEST(KeyframePipe, ReleasingTheWaitEndsAConnectThatNoEncoderAnswered) {
    auto pipe = create_keyframe_pipe();
    ASSERT_TRUE(pipe.has_value()) << pipe.error().message;
    Result<OwnedFd> connected = fail("not yet");
    std::thread connect([&] { connected = connect_keyframe_pipe(pipe->name()); });
    std::atomic<bool> done = false;
    std::thread release([&] {
        // The connect may not have begun its wait at the first release: repeated until it ends.
        while (!done) {
            release_keyframe_pipe_wait(pipe->name());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    connect.join();
    done = true;
    release.join();
    EXPECT_TRUE(connected.has_value());
}

}  // namespace
}  // namespace tandra
