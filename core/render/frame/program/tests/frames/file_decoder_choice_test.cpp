// The media feed and the stinger player open their video decoder through the choice between the
// graphics card and the processor: the user's switch reaches them, the line on standard error
// says what decodes and why, and the pictures play either way. This machine has no decoding card,
// so with the switch on the card is tried and the processor decodes with the card's reason.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "render/frame/program/feeds/media_feed.h"
#include "render/frame/program/stinger_video.h"
#include "media/decoding/decode_rules.h"
#include "media/test_media/test_media.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view switched_off =
    "the CPU: Settings \u203A Advanced \u203A Decode videos on the graphics card is off";

// How often `text` holds `part`.
size_t count_of(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// What the line says decodes the file `named` (the player names a file by its name), from the
// text written to standard error; "" without it.
std::string decoding_said(const std::string& said, const std::string& named) {
    const std::string start = "media: \"" + named + "\": decoding on ";
    const size_t at = said.find(start);
    if (at == std::string::npos) {
        return "";
    }
    const size_t from = at + start.size();
    return said.substr(from, said.find('\n', from) - from);
}

// What a decoder opened with the switch `on` says when the card is tried on this machine.
void expect_choice(bool on, const std::string& decoding_on) {
    if (!on) {
        EXPECT_EQ(decoding_on, switched_off);
        return;
    }
    // The card was tried: the processor decodes for a reason of the card's own (or the card
    // does, on a machine that has one).
    EXPECT_TRUE(decoding_on.starts_with("the CPU: ") ||
                decoding_on.starts_with("the graphics card: "))
        << decoding_on;
    EXPECT_GT(decoding_on.size(), std::string_view("the CPU: ").size()) << "a reason is given";
    EXPECT_EQ(decoding_on.find("Decode videos on the graphics card is off"), std::string::npos)
        << decoding_on;
}

struct SwitchCase {
    const char* name;
    bool on;
    friend void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }
};

class FileDecoderChoice : public ::testing::TestWithParam<SwitchCase> {
  protected:
    void SetUp() override { set_hw_decode_enabled(GetParam().on); }
    void TearDown() override { set_hw_decode_enabled(true); }
    TestFolder folder_;
};

// A looping clip of 0.2 s played to 0.9 s: its player loops through five passes, and the line is
// said once.
TEST_P(FileDecoderChoice, AMediaFeedSaysWhatDecodesItsFileOnceAndPlaysItsPictures) {
    const std::string clip = (folder_.path() / "clip.mkv").string();
    write_test_media(clip, {.frames = 5, .sound = false});
    ::testing::internal::CaptureStderr();
    std::unique_ptr<clock::LiveFeed> feed = clock::open_media_feed(clip);
    feed->play_at_speed(1, 0);
    feed->picture(0);
    std::shared_ptr<const LatestPicture> shown;
    poll_until([&] {
        shown = feed->picture(900);
        return shown && shown->time > 0.85;
    });
    feed.reset();
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(shown) << said;
    EXPECT_GT(shown->time, 0.85) << "the clip plays on through its passes";
    EXPECT_EQ(shown->width, 64u);
    EXPECT_EQ(shown->height, 48u);
    // The player names the file by its name, in double quotes.
    expect_choice(GetParam().on, decoding_said(said, "clip.mkv"));
    EXPECT_EQ(count_of(said, "\"clip.mkv\": decoding on "), 1u) << said;
}

TEST_P(FileDecoderChoice, AStingerSaysWhatDecodesItsFileAndPlaysItsPictures) {
    const std::string stinger = (folder_.path() / "stinger.mkv").string();
    write_test_media(stinger, {.frames = 10, .sound = false});
    ::testing::internal::CaptureStderr();
    auto opened = clock::open_stinger_video(stinger);
    // The stinger's player says what decodes once its first picture came out.
    const bool first = opened && poll_until([&] { return opened->media->take_first_frame(); });
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(opened.has_value()) << opened.error().message;
    ASSERT_TRUE(first) << said;
    expect_choice(GetParam().on, decoding_said(said, "stinger.mkv"));
    render::StingerMedia& video = *opened->media;
    std::optional<render::StingerFrame> frame;
    poll_until([&] {
        video.advance(0.2);
        frame = video.peek(0.2);
        return frame && frame->presentation_s > 0.2 - 1e-6;
    });
    ASSERT_TRUE(frame.has_value());
    EXPECT_NEAR(frame->presentation_s, 0.2, 1e-6);
    EXPECT_EQ(frame->pixels.size(), 64u * 48 * 4);
    EXPECT_FALSE(video.error().has_value()) << *video.error();
}

INSTANTIATE_TEST_SUITE_P(Switch, FileDecoderChoice,
                         ::testing::Values(SwitchCase{"CardDecodingOn", true},
                                           SwitchCase{"CardDecodingOff", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tandra
