#include "output/x264/x264_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/broken_pipe.h"
#include "base/clock.h"
#include "base/thread.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

struct PipeEnds {
    OwnedFd read;
    OwnedFd write;
};

PipeEnds make_pipe() {
    int ends[2];
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    return {OwnedFd(ends[0]), OwnedFd(ends[1])};
}

// Everything until the end of the stream.
std::string read_all(int fd) {
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) {
            return text;
        }
        text.append(chunk, static_cast<size_t>(n));
    }
}

X264Job job(int number, size_t size) {
    X264Job j;
    j.line = std::to_string(number) + " A\n";
    j.bytes.assign(size, static_cast<uint8_t>(number));
    j.pts = number;
    return j;
}

struct Writer {
    std::shared_ptr<ManualClock> time = std::make_shared<ManualClock>();
    std::shared_ptr<X264WriterShared> left = std::make_shared<X264WriterShared>("x264 writer");
    std::shared_ptr<std::atomic<uint64_t>> busy = std::make_shared<std::atomic<uint64_t>>(0);
    PipeEnds keyframes = make_pipe();
    PipeEnds input = make_pipe();
    Sender<X264Job> jobs;
    Receiver<std::vector<uint8_t>> recycled;
    NamedThread thread;

    Writer() {
        ignore_broken_pipe_signal();
        auto [job_tx, job_rx] = make_channel<X264Job>(2);
        auto [buffer_tx, buffer_rx] = make_channel<std::vector<uint8_t>>(4);
        jobs = std::move(job_tx);
        recycled = std::move(buffer_rx);
        thread =
            NamedThread("tandra-x264-in", x264_writer_thread,
                        X264WriterEnds{std::move(job_rx), std::move(buffer_tx),
                                       std::move(keyframes.write), std::move(input.write), left,
                                       busy, std::make_shared<const EncoderClock>(time)});
    }
};

TEST(X264Writer, ClosingTheQueueWritesEveryPictureThenClosesTheEncodersInput) {
    Writer writer;
    std::string lines;
    std::thread line_reader([&] { lines = read_all(writer.keyframes.read.get()); });
    std::string pictures;
    std::thread picture_reader([&] { pictures = read_all(writer.input.read.get()); });
    for (int number = 0; number < 3; ++number) {
        ASSERT_TRUE(writer.jobs.send(job(number, 100000)));
    }
    writer.jobs = Sender<X264Job>();
    // Both readers end only once the writer has closed both pipes.
    line_reader.join();
    picture_reader.join();
    writer.thread.join();
    EXPECT_EQ(lines, "0 A\n1 A\n2 A\n");
    ASSERT_EQ(pictures.size(), 300000u);
    EXPECT_EQ(pictures[0], 0);
    EXPECT_EQ(pictures[100000], 1);
    EXPECT_EQ(pictures[299999], 2);
    EXPECT_EQ(writer.busy->load(), 0u);
    auto left = writer.left->strict();
    EXPECT_TRUE(left->unsent.empty());
    EXPECT_FALSE(left->error.has_value());
    // The emptied buffers came back for the next pictures.
    int returned = 0;
    while (writer.recycled.try_recv()) {
        ++returned;
    }
    EXPECT_EQ(returned, 3);
}

TEST(X264Writer, AnEncoderThatDiesInsideAWriteLeavesThatPictureAndTheQueuedOnesInOrder) {
    Writer writer;
    std::thread line_reader([&] { read_all(writer.keyframes.read.get()); });
    // Larger than the pipe holds: the writer stays inside this write until the reader goes.
    ASSERT_TRUE(writer.jobs.send(job(0, 1 << 20)));
    ASSERT_TRUE(poll_until([&] { return writer.busy->load() != 0; }));
    ASSERT_TRUE(writer.jobs.send(job(1, 1000)));
    ASSERT_TRUE(writer.jobs.send(job(2, 1000)));
    writer.input.read.reset();  // the encoder is gone
    writer.thread.join();
    line_reader.join();
    EXPECT_EQ(writer.busy->load(), 0u);
    auto left = writer.left->strict();
    ASSERT_EQ(left->unsent.size(), 3u);
    for (int number = 0; number < 3; ++number) {
        EXPECT_EQ(left->unsent[number].pts, number);
        EXPECT_EQ(left->unsent[number].line, std::to_string(number) + " A\n");
    }
    EXPECT_EQ(left->unsent[0].bytes.size(), size_t{1} << 20);
    EXPECT_EQ(left->error, "stopped taking frames (Broken pipe)");
    // A picture sent afterwards is refused and comes back to its sender.
    auto refused = writer.jobs.send(job(3, 10));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().value.pts, 3);
}

TEST(X264Writer, TheBusyCellHoldsTheEncoderClockAtTheWritesStartPlusOne) {
    Writer writer;
    writer.time->advance(std::chrono::milliseconds(4321));
    ASSERT_TRUE(writer.jobs.send(job(0, 1 << 20)));
    ASSERT_TRUE(poll_until([&] { return writer.busy->load() != 0; }));
    EXPECT_EQ(writer.busy->load(), 4322u);
    writer.input.read.reset();
    writer.keyframes.read.reset();
    writer.thread.join();
}

TEST(X264Writer, AWholeWriteFailsWithTheSystemsText) {
    PipeEnds pipe = make_pipe();
    pipe.read.reset();
    ignore_broken_pipe_signal();
    const uint8_t byte = 1;
    const Result<void> written = write_whole(pipe.write.get(), &byte, 1);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, "Broken pipe");
    EXPECT_TRUE(write_whole(pipe.write.get(), &byte, 0));
}

}  // namespace
}  // namespace tandra
