#include "output/encoder_choice/h264_self_test.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <atomic>
#include <future>
#include <regex>
#include <thread>

#include "output/encoder_choice/tests/scripted_test_encode.h"
#include "output/encoder_memory/failure_hook.h"

namespace tandra::output {
namespace {

using testing::Script;
using testing::scripted;

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

const H264Shape test_shape{1280, 720, 60, 1, 6000, 2, false};

EncodeCard radeon_card() {
    EncodeCard card;
    card.name = "AMD Radeon RX 6800";
    card.pci = "03:00.0";
    card.vendor = 0x1002;
    card.device = 0x73BF;
    card.encoder = "h264_vaapi";
    return card;
}

class SelfTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set_encoder_failure_hook(
            [this](const EncoderFailure& failure) { reported_.push_back(failure); });
    }
    void TearDown() override { set_encoder_failure_hook(nullptr); }
    std::vector<EncoderFailure> reported_;
};

TEST_F(SelfTest, AnEncoderThatAnswersOnlyAfterTheEndOfStreamPassesAndIsNotTestedAgain) {
    auto script = std::make_shared<Script>();
    H264SelfTest test("h264_vaapi", scripted(script));
    CaptureStderr();
    EXPECT_EQ(test.run(std::nullopt, test_shape), std::nullopt);
    const std::string log = GetCapturedStderr();
    EXPECT_TRUE(std::regex_match(
        log,
        std::regex(
            R"(\[tandra-record\] h264_vaapi test \(profile=main\): first packet after \d+ ms\n)")))
        << log;
    EXPECT_EQ(script->pictures, 8);
    CaptureStderr();
    EXPECT_EQ(test.run(std::nullopt, test_shape), std::nullopt);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(script->opens, 1);
    EXPECT_TRUE(reported_.empty());
}

TEST_F(SelfTest, APacketAtTheFirstPictureEndsTheTestThere) {
    auto script = std::make_shared<Script>();
    script->packet_at_once = true;
    H264SelfTest test("h264_vaapi", scripted(script));
    CaptureStderr();
    EXPECT_EQ(test.run(radeon_card(), test_shape), std::nullopt);
    (void)GetCapturedStderr();
    EXPECT_EQ(script->pictures, 1);
}

TEST_F(SelfTest, AnEncoderThatGivesNothingIsLeftOutAndReported) {
    auto script = std::make_shared<Script>();
    script->packet_after_end = false;
    H264SelfTest test("h264_vaapi", scripted(script));
    CaptureStderr();
    const std::optional<std::string> failure = test.run(radeon_card(), test_shape);
    const std::string log = GetCapturedStderr();
    ASSERT_TRUE(failure);
    EXPECT_TRUE(std::regex_match(
        *failure,
        std::regex(
            R"(h264_vaapi gave back no video in a test encode on AMD Radeon RX 6800 \(PCI 03:00\.0\) \(it opened in \d+ ms, took 8 pictures and the end of stream, and gave back nothing\))")))
        << *failure;
    EXPECT_NE(log.find("[tandra-record] h264_vaapi test (profile=main): no video: it opened in "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[tandra-record] " + *failure + ": it's left out of this encode\n"),
              std::string::npos)
        << log;
    ASSERT_EQ(reported_.size(), 1u);
    EXPECT_EQ(reported_[0].encoder, "h264_vaapi");
    EXPECT_EQ(reported_[0].detail, *failure);
    ASSERT_TRUE(reported_[0].card);
    EXPECT_EQ(reported_[0].card->pci, "03:00.0");
    // The failure is kept: asked again, nothing runs, prints or reports.
    CaptureStderr();
    EXPECT_EQ(test.run(radeon_card(), test_shape), failure);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(reported_.size(), 1u);
    EXPECT_EQ(script->opens, 1);
}

TEST_F(SelfTest, TheReasonsOfEachStep) {
    struct Case {
        const char* what;
        std::function<void(Script&)> set;
        std::string reason;
    };
    const Case cases[] = {
        {"missing", [](Script& s) { s.exists = false; }, "h264_vaapi isn't in this FFmpeg"},
        {"not opened", [](Script& s) { s.open_failure = "Input/output error"; },
         "it didn't open (Input/output error)"},
        {"third picture refused", [](Script& s) { s.refuse_picture = 2; },
         "it refused picture 3 (Invalid argument)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto script = std::make_shared<Script>();
        c.set(*script);
        H264SelfTest test("h264_vaapi", scripted(script));
        CaptureStderr();
        const std::optional<std::string> failure = test.run(std::nullopt, test_shape);
        (void)GetCapturedStderr();
        EXPECT_EQ(failure,
                  "h264_vaapi gave back no video in a test encode on the card its driver "
                  "chooses (" +
                      c.reason + ")");
    }
}

TEST_F(SelfTest, OnlyTheFirstSixtyMessagesAreShown) {
    auto script = std::make_shared<Script>();
    script->messages = 70;
    script->open_failure = "Function not implemented";
    H264SelfTest test("h264_vaapi", scripted(script));
    CaptureStderr();
    (void)test.run(std::nullopt, test_shape);
    const std::string log = GetCapturedStderr();
    std::string said = "[tandra-record] h264_vaapi test, FFmpeg and VA-API said: message 0";
    for (int i = 1; i < 60; ++i) {
        said += " | message " + std::to_string(i);
    }
    EXPECT_NE(log.find(said + "\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("message 60"), std::string::npos);
}

TEST_F(SelfTest, AnEncoderThatNeverReturnsIsLeftBehindAfterFiveSeconds) {
    auto script = std::make_shared<Script>();
    std::promise<void> release;
    script->open_blocks = release.get_future().share();
    script->open_failure = "released at last";
    script->messages = 1;
    H264SelfTest test("h264_vaapi", scripted(script));
    CaptureStderr();
    const std::optional<std::string> failure = test.run(std::nullopt, test_shape);
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(failure,
              "h264_vaapi gave back no video in a test encode on the card its driver "
              "chooses (no packet within 5 s (it never came back; the test is left "
              "behind))");
    EXPECT_EQ(av_log_get_level(), AV_LOG_ERROR);
    EXPECT_NE(log.find("FFmpeg and VA-API said: message 0\n"), std::string::npos) << log;
    // Let the thread left behind finish, so it ends before the program does.
    release.set_value();
    for (int i = 0; i < 3000 && !script->done; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(script->done);
}

// Set, a while after the thread it belongs to has finished its work, as that thread ends.
struct ThreadEndMark {
    std::shared_ptr<std::atomic<bool>> ended;
    ~ThreadEndMark() {
        if (ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ended->store(true);
        }
    }
};

TEST_F(SelfTest, ATestThatAnsweredHasEndedItsThreadWhenTheRunReturns) {
    auto script = std::make_shared<Script>();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    TestEncoderMaker maker = scripted(script);
    maker.open = [open = std::move(maker.open), ended](const std::optional<EncodeCard>& card,
                                                        const H264Shape& shape) {
        thread_local ThreadEndMark mark;
        mark.ended = ended;
        return open(card, shape);
    };
    H264SelfTest test("h264_vaapi", std::move(maker));
    CaptureStderr();
    EXPECT_EQ(test.run(std::nullopt, test_shape), std::nullopt);
    (void)GetCapturedStderr();
    EXPECT_TRUE(ended->load());  // nothing of the test runs on once the run has returned
}

TEST_F(SelfTest, TwoEncodesAtOnceRunOneTest) {
    auto script = std::make_shared<Script>();
    H264SelfTest test("h264_vaapi", scripted(script));
    CaptureStderr();
    std::optional<std::string> first;
    std::optional<std::string> second;
    std::thread a([&] { first = test.run(radeon_card(), test_shape); });
    std::thread b([&] { second = test.run(radeon_card(), test_shape); });
    a.join();
    b.join();
    (void)GetCapturedStderr();
    EXPECT_EQ(first, std::nullopt);
    EXPECT_EQ(second, std::nullopt);
    EXPECT_EQ(script->opens, 1);
}

TEST(SelfTestKeys, CardKeysAndLabels) {
    EXPECT_EQ(self_test_key(std::nullopt, test_shape), "auto|1280x720@60/1");
    EXPECT_EQ(self_test_card_label(std::nullopt), "the card its driver chooses");
    EncodeCard card = radeon_card();
    card.luid = "0x00000000_0x0000abcd";
    EXPECT_EQ(self_test_card_key(card), "pci:03:00.0");
    EXPECT_EQ(self_test_card_label(card), "AMD Radeon RX 6800 (PCI 03:00.0)");
    card.pci.reset();
    EXPECT_EQ(self_test_card_key(card), "luid:0x00000000_0x0000abcd");
    EXPECT_EQ(self_test_card_label(card), "AMD Radeon RX 6800 (LUID 0x00000000_0x0000abcd)");
    card.luid.reset();
    card.vendor = 4098;
    card.device = 29631;
    EXPECT_EQ(self_test_card_key(card), "name:1002:73bf:AMD Radeon RX 6800");
    EXPECT_EQ(self_test_card_label(card), "AMD Radeon RX 6800");
    EXPECT_EQ(self_test_key(card, H264Shape{1920, 1080, 30000, 1001, 6000, 2, false}),
              "name:1002:73bf:AMD Radeon RX 6800|1920x1080@30000/1001");
    EXPECT_EQ(default_options_text("h264_vaapi"), "profile=main");
    EXPECT_EQ(default_options_text("h264_amf"), "profile=main rc=cbr forced_idr=1 quality=quality");
}

// This machine's own VA-API encoder: it passes on a card that encodes, and says why not
// elsewhere.
TEST(SelfTestOnThisMachine, TheSystemsTestAnswers) {
    ::testing::internal::CaptureStderr();
    const std::optional<std::string> failure = h264_vaapi_self_test(std::nullopt, test_shape);
    (void)::testing::internal::GetCapturedStderr();
    if (failure) {
        EXPECT_EQ(failure->rfind("h264_vaapi gave back no video in a test encode on the card its "
                                 "driver chooses (",
                                 0),
                  0u)
            << *failure;
    }
}

}  // namespace
}  // namespace tandra::output
