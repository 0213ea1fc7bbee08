#include "output/encode_watchdog/watchdog_stall.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "fake_engine.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using watchdog_test::FakeEngine;

TEST(WatchdogStall, TenSecondsInAStepOfBoundedWorkIsAStall) {
    const std::pair<uint8_t, std::string> steps[] = {
        {1, "taking a picture in"},
        {2, "putting a picture on the graphics card"},
        {3, "giving h264_vaapi a picture"},
        {4, "waiting for h264_vaapi's packets"},
        {5, "encoding the lower qualities"},
        {6, "encoding sound"},
        {9, "bringing a picture back from the graphics card to check it"},
    };
    for (const auto& [step, text] : steps) {
        FakeEngine engine;
        stamp_beat(*engine.current, step);
        engine.clock->advance(9999ms);
        EXPECT_FALSE(watchdog_stall(*engine.current)) << int(step);
        engine.clock->advance(1ms);
        EXPECT_EQ(watchdog_stall(*engine.current),
                  "the encoder thread has been " + text + " for 10 s")
            << int(step);
        engine.clock->advance(2600ms);
        EXPECT_EQ(watchdog_stall(*engine.current),
                  "the encoder thread has been " + text + " for 13 s")
            << int(step);
    }
}

TEST(WatchdogStall, WaitingForPicturesOrWorkOnTheOutputsIsNeverAStall) {
    for (uint8_t step : {0, 7, 8, 10, 255}) {
        FakeEngine engine;
        stamp_beat(*engine.current, step);
        engine.clock->advance(std::chrono::minutes(5));
        EXPECT_FALSE(watchdog_stall(*engine.current)) << int(step);
    }
}

TEST(WatchdogStall, PicturesWithoutAnyVideoForTenSeconds) {
    FakeEngine engine;
    for (int i = 0; i < 300; ++i) {
        engine.picture(false);
        engine.clock->advance(33ms);
    }
    // 300 pictures over 9.9 s: not yet.
    EXPECT_FALSE(watchdog_stall(*engine.current));
    engine.picture(false);
    engine.clock->advance(100ms);
    EXPECT_EQ(watchdog_stall(*engine.current),
              "h264_vaapi has taken 301 pictures in 10 s and given back no video");
}

TEST(WatchdogStall, PicturesWhileTheVideoStoppedForTenSeconds) {
    FakeEngine engine;
    engine.picture(true);
    for (int i = 0; i < 10; ++i) {
        engine.clock->advance(1s);
        engine.picture(false);
    }
    EXPECT_EQ(watchdog_stall(*engine.current),
              "h264_vaapi has given back no video for 10 s while it takes pictures");
    engine.picture(true);
    EXPECT_FALSE(watchdog_stall(*engine.current));
}

TEST(WatchdogStall, NoOutputStallOnceTheLastPictureIsTwoSecondsOld) {
    FakeEngine engine;
    engine.picture(true);
    engine.clock->advance(9s);
    engine.picture(false);
    engine.clock->advance(1999ms);
    EXPECT_EQ(watchdog_stall(*engine.current),
              "h264_vaapi has given back no video for 11 s while it takes pictures");
    engine.clock->advance(1ms);
    EXPECT_FALSE(watchdog_stall(*engine.current));
    engine.clock->advance(1h);
    EXPECT_FALSE(watchdog_stall(*engine.current));
}

TEST(WatchdogStall, APictureNoLaterThanTheLastPacketIsNoStall) {
    FakeEngine engine;
    engine.picture(true);  // picture and packet at the same time
    engine.clock->advance(10s);
    // The last picture isn't later than the last packet: nothing went in since.
    engine.current->last_picture_ms.store(engine.current->last_packet_ms.load());
    EXPECT_FALSE(watchdog_stall(*engine.current));
}

TEST(WatchdogStall, TheStepStallIsSaidWhenBothHold) {
    FakeEngine engine;
    engine.picture(false);
    stamp_beat(*engine.current, 3);
    engine.clock->advance(9s);
    engine.picture(false);
    engine.clock->advance(1s);
    EXPECT_EQ(watchdog_stall(*engine.current),
              "the encoder thread has been giving h264_vaapi a picture for 10 s");
}

TEST(WatchdogStall, AnEncoderWithoutANameIsTheEncoder) {
    FakeEngine engine;
    set_beat_encoder_name(*engine.current, "");
    engine.picture(false);
    engine.clock->advance(9s);
    engine.picture(false);
    engine.clock->advance(1s);
    EXPECT_EQ(watchdog_stall(*engine.current),
              "the encoder has taken 2 pictures in 10 s and given back no video");
}

}  // namespace
}  // namespace tandra::output
