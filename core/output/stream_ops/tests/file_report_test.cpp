#include "output/stream_ops/file_report.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tandra::output {
namespace {

using namespace std::chrono_literals;

class FileReport : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tandra-file-report-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
};

TEST_F(FileReport, TheSizeIsTheFilesOnDiskAndThePairAndTextTheWritersReply) {
    const auto file = folder / "take.mp4";
    std::ofstream(file) << std::string(1234, 'x');
    auto [tx, rx] = make_channel<FileWriterReply>(1);
    ASSERT_TRUE(tx.try_send(FileWriterReply{99, 60, 6000, "can't write it: disk full"}));
    OutputSnapshot report;
    report.status.bytes = 7;
    const OutputSnapshot done = finish_file_report(report, file, rx);
    EXPECT_EQ(done.status.bytes, 1234u);
    EXPECT_EQ(done.status.written_frames, 60u);
    EXPECT_EQ(done.status.written_ticks, 6000u);
    EXPECT_EQ(done.status.error, "can't write it: disk full");
    EXPECT_EQ(done.sink_state, SinkState::Failed);
}

TEST_F(FileReport, AFileDeletedBeforeTheReportGivesTheWritersByteCount) {
    auto [tx, rx] = make_channel<FileWriterReply>(1);
    ASSERT_TRUE(tx.try_send(FileWriterReply{4321, 1, 2, std::nullopt}));
    OutputSnapshot report;
    report.status.error = "an earlier failure";
    const OutputSnapshot done = finish_file_report(report, folder / "gone.mp4", rx);
    EXPECT_EQ(done.status.bytes, 4321u);
    EXPECT_EQ(done.status.error, "an earlier failure");  // kept: the report had a text
}

TEST_F(FileReport, AWriterThatEndsWithoutReplyingGivesAnEmptyReply) {
    OutputSnapshot report;
    report.status.written_frames = 5;
    Receiver<FileWriterReply> rx;
    {
        auto ends = make_channel<FileWriterReply>(1);
        rx = std::move(ends.receiver);
    }
    const auto start = std::chrono::steady_clock::now();
    const OutputSnapshot done = finish_file_report(report, folder / "gone.mp4", rx);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    EXPECT_EQ(done.status.bytes, 0u);
    EXPECT_EQ(done.status.written_frames, 0u);
    EXPECT_FALSE(done.status.error);
}

TEST_F(FileReport, TheWaitForAWriterThatNeverRepliesIsBounded) {
    auto [tx, rx] = make_channel<FileWriterReply>(1);
    OutputSnapshot report;
    report.status.bytes = 77;
    const OutputSnapshot done = finish_file_report(report, folder / "gone.mp4", rx, 50ms);
    EXPECT_EQ(done.status.bytes, 77u);
    ASSERT_TRUE(done.status.error);
    EXPECT_EQ(*done.status.error,
              "the file's writer gave no closing report within 0 s; the file may be incomplete");
    EXPECT_EQ(done.sink_state, SinkState::Failed);
    // A reply that comes in time is taken.
    std::thread late([sender = std::move(tx)]() mutable {
        std::this_thread::sleep_for(10ms);
        (void)sender.try_send(FileWriterReply{5, 6, 7, std::nullopt});
    });
    const OutputSnapshot taken = finish_file_report(OutputSnapshot{}, folder / "gone.mp4", rx);
    late.join();
    EXPECT_EQ(taken.status.bytes, 5u);
    EXPECT_EQ(taken.status.written_ticks, 7u);
}

}  // namespace
}  // namespace tandra::output
