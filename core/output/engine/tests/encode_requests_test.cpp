#include "output/engine/requests/encode_requests.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "output/engine/encode_access.h"
#include "output/engine/encode_engine.h"
#include "output/engine/thread/encode_thread_start.h"
#include "output/engine/requests/request_protocol.h"
#include "output/errors/output_error.h"
#include "tests/fake_encode.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using engine_test::FakeEncode;
using engine_test::long_bound;

std::string text(const std::expected<uint64_t, OutputError>& added) {
    return added ? std::to_string(*added) : fmt_output_error(added.error());
}

class TempFolder {
  public:
    TempFolder() {
        path_ = std::filesystem::temp_directory_path() /
                ("tandra-engine-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

TEST(EncodeRequests, AnAnsweredRequestGivesTheEncodesAnswer) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    EncodeShared& shared = *handle.shared;
    EXPECT_EQ(text(add_stream_output(shared, "rtmp://a", true, 0s, 5s, std::nullopt)), "0");
    EXPECT_EQ(text(add_vod_stream_output(shared, "rtmp://b", 99, 0s, 5s, std::nullopt)), "1");
    auto paused = set_output_paused(shared, 1, true);
    ASSERT_TRUE(paused);
    EXPECT_TRUE(*paused);
    EXPECT_TRUE(mark_output(shared, 0));
    EXPECT_FALSE(mark_output(shared, 9));
    drop_lower_qualities(shared);
    auto replay = add_replay_buffer(shared, 30, 512);
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->id, 2u);
    std::optional<RunningOutputPtr> running = hand_over_output(shared, 1);
    ASSERT_TRUE(running);
    EXPECT_EQ(dynamic_cast<engine_test::FakeRunningOutput&>(**running).id, 1u);
    EXPECT_FALSE(hand_over_output(shared, 1));
    EXPECT_TRUE(reopen_encoder(shared, "the graphics device was replaced"));
    stop_encode(handle);
    std::lock_guard lock(fake.state->mutex);
    ASSERT_EQ(fake.state->adds.size(), 2u);
    EXPECT_EQ(fake.state->adds[0].target, OutputTarget(StreamTarget{"rtmp://a"}));
    EXPECT_EQ(fake.state->adds[0].track, AacTrackChoice{1});
    EXPECT_EQ(fake.state->adds[0].second_duration, 5s);
    EXPECT_EQ(fake.state->adds[1].target, OutputTarget(VodStreamTarget{"rtmp://b", 99}));
    EXPECT_EQ(fake.state->adds[1].track, AacTrackChoice{});
    EXPECT_EQ(fake.state->drops_asked, 1u);
    EXPECT_EQ(fake.state->reopen_reasons, std::vector<std::string>{"the graphics device was replaced"});
}

TEST(EncodeRequests, ARequestToAStoppedEncodeGivesItsNoAnswerResult) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    stop_encode(handle);
    EncodeShared& shared = *handle.shared;
    EXPECT_EQ(text(add_stream_output(shared, "rtmp://a", false, 0s, 5s, std::nullopt)),
              "the encoder has stopped");
    EXPECT_EQ(text(add_output(shared, StreamTarget{"rtmp://a"}, std::nullopt, std::nullopt, 0s,
                              std::nullopt)),
              "the encoder has stopped");
    auto replay = add_replay_buffer(shared, 30, 512);
    ASSERT_FALSE(replay);
    EXPECT_EQ(fmt_output_error(replay.error()), "the encoder has stopped");
    auto paused = set_output_paused(shared, 0, true);
    ASSERT_FALSE(paused);
    EXPECT_EQ(fmt_output_error(paused.error()), "that output has stopped");
    EXPECT_FALSE(mark_output(shared, 0));
    EXPECT_FALSE(hand_over_output(shared, 0));
    drop_lower_qualities(shared);
    EXPECT_FALSE(reopen_encoder(shared, "device lost"));
    std::lock_guard lock(fake.state->mutex);
    EXPECT_TRUE(fake.state->adds.empty());
}

TEST(EncodeRequests, PausingAnOutputTheEncodeDoesNotHaveIsThatOutputHasStopped) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    auto paused = set_output_paused(*handle.shared, 4, true);
    ASSERT_FALSE(paused);
    EXPECT_EQ(fmt_output_error(paused.error()), "that output has stopped");
    stop_encode(handle);
}

TEST(EncodeRequests, ACommandLetGoUnansweredIsNoAnswer) {
    FakeEncode fake;
    fake.state->let_commands_go = true;
    EncodeHandle handle = engine_test::start_fake(fake);
    EXPECT_EQ(text(add_stream_output(*handle.shared, "rtmp://a", false, 0s, 5s, std::nullopt)),
              "the encoder has stopped");
    EXPECT_FALSE(mark_output(*handle.shared, 0));
    stop_encode(handle);
}

TEST(EncodeRequests, TheStreamDelayIsAtMost600Seconds) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    EncodeShared& shared = *handle.shared;
    ASSERT_TRUE(add_stream_output(shared, "rtmp://a", false, 600s, 5s, std::nullopt));
    ASSERT_TRUE(add_stream_output(shared, "rtmp://b", false, 600s + 1ns, 5s, std::nullopt));
    ASSERT_TRUE(add_stream_output(shared, "rtmp://c", false, 24h, 5s, std::nullopt));
    ASSERT_TRUE(add_output(shared, StreamTarget{"rtmp://d"}, std::nullopt, std::nullopt, 601s,
                           std::nullopt));
    stop_encode(handle);
    std::lock_guard lock(fake.state->mutex);
    ASSERT_EQ(fake.state->adds.size(), 4u);
    for (const auto& add : fake.state->adds) {
        EXPECT_EQ(add.delay, std::chrono::nanoseconds(600s));
    }
}

TEST(EncodeRequests, AddingAFileMakesItsMissingFoldersFirstAndKeeps120Seconds) {
    TempFolder temp;
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    const std::filesystem::path file = temp.path() / "new" / "deeper" / "take.mkv";
    auto added = add_output(*handle.shared, FileTarget{file, false}, 2, 17, 0s, std::nullopt);
    EXPECT_EQ(text(added), "0");
    EXPECT_TRUE(std::filesystem::is_directory(file.parent_path()));
    stop_encode(handle);
    std::lock_guard lock(fake.state->mutex);
    ASSERT_EQ(fake.state->adds.size(), 1u);
    EXPECT_EQ(fake.state->adds[0].second_duration, 120s);
    EXPECT_EQ(fake.state->adds[0].track, AacTrackChoice{2});
    EXPECT_EQ(fake.state->adds[0].picture_number, 17u);
}

TEST(EncodeRequests, AFileWhoseFolderCannotBeMadeCantBeWrittenAndNothingIsSent) {
    TempFolder temp;
    const std::filesystem::path blocker = temp.path() / "a-file";
    std::ofstream(blocker) << "in the way";
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    const std::filesystem::path file = blocker / "take.mkv";
    auto added = add_output(*handle.shared, FileTarget{file, false}, std::nullopt, std::nullopt,
                            0s, std::nullopt);
    ASSERT_FALSE(added);
    const auto* cant = std::get_if<CantWrite>(&added.error());
    ASSERT_TRUE(cant);
    EXPECT_EQ(cant->path, file);
    EXPECT_EQ(cant->reason, std::make_error_code(std::errc::not_a_directory).message());
    stop_encode(handle);
    std::lock_guard lock(fake.state->mutex);
    EXPECT_TRUE(fake.state->adds.empty());
}

// A request in flight to an encode hung in `phase`, `elapsed` after its last beat, once the
// request has looked at the beat a few times.
std::future<bool> mark_while_hung(FakeEncode& fake, EncodeShared& shared, uint8_t phase,
                                  std::chrono::milliseconds elapsed) {
    EXPECT_TRUE(fake.hang_in(phase));
    fake.add_fake_output(shared, 0);
    fake.clock->advance(elapsed);
    const uint64_t reads = fake.clock->reads();
    auto marked = std::async(std::launch::async, [&shared] { return mark_output(shared, 0); });
    EXPECT_TRUE(fake.clock->wait_reads(reads, 3));
    return marked;
}

TEST(EncodeRequests, ARequestWaitsOnABeat2999MsOldAndGivesUpAt3000) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    auto marked = mark_while_hung(fake, *handle.shared, 3, 2999ms);
    EXPECT_NE(marked.wait_for(0s), std::future_status::ready);
    fake.clock->advance(1ms);
    ASSERT_EQ(marked.wait_for(long_bound), std::future_status::ready);
    EXPECT_FALSE(marked.get());
    fake.release();
    stop_encode(handle);
}

TEST(EncodeRequests, ARequestWaitedOnPast2999MsIsAnsweredWhenTheEncoderMovesOn) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    auto marked = mark_while_hung(fake, *handle.shared, 4, 2999ms);
    fake.release();
    ASSERT_EQ(marked.wait_for(long_bound), std::future_status::ready);
    EXPECT_TRUE(marked.get());
    stop_encode(handle);
}

TEST(EncodeRequests, ARequestNeverGivesUpWhileTheEncoderWorksOnItsOutputs) {
    for (uint8_t phase : {7, 8}) {
        FakeEncode fake;
        EncodeHandle handle = engine_test::start_fake(fake);
        auto marked = mark_while_hung(fake, *handle.shared, phase, 1h);
        EXPECT_NE(marked.wait_for(0s), std::future_status::ready) << int(phase);
        fake.release();
        ASSERT_EQ(marked.wait_for(long_bound), std::future_status::ready);
        EXPECT_TRUE(marked.get()) << int(phase);
        stop_encode(handle);
    }
}

TEST(EncodeRequests, ASendIntoAFullChannelGivesUpWhenTheEncodeStalls) {
    FakeEncode fake;
    EncodeHandle handle = engine_test::start_fake(fake);
    EncodeShared& shared = *handle.shared;
    ASSERT_TRUE(fake.hang_in(5));
    auto sender = encode_command_sender(shared);
    ASSERT_TRUE(sender);
    for (size_t queued = 0; queued < command_channel_capacity; ++queued) {
        ASSERT_TRUE(sender->try_send(ReopenEncoder{"fill"}));
    }
    fake.clock->advance(3s);
    EXPECT_EQ(text(add_stream_output(shared, "rtmp://a", false, 0s, 5s, std::nullopt)),
              "the encoder has stopped");
    sender.reset();
    fake.release();
    stop_encode(handle);
    std::lock_guard lock(fake.state->mutex);
    EXPECT_TRUE(fake.state->adds.empty());
}

}  // namespace
}  // namespace tandra::output
