// A media source's sound handed to the engine's road (a push of its own) runs a lead ahead of
// the pictures: each frame the feed hands over what the player has decoded of the lead past the
// position and says how much of it waits ahead, so a frame that comes late finds the mixer
// still playing. What it says is due ends with the picture shown, so the lead moves the sound no
// earlier; a pause rests with the lead kept, a seek cuts it off and starts again from the new
// position, and a change of speed hears what waited ahead again at the new speed.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/uuid.h"
#include "media/sound_lead.h"
#include "media/test_media/test_media.h"
#include "render/frame/program/feeds/media_feed.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

const Uuid led_clip = *parse_uuid("0192f3a0-7a5e-7000-8000-00000000c12f");
constexpr double clip_run_s = 1.0 / 25;  // the test clips' picture period, and their sound runs'
constexpr double file_lead_s = file_sound_lead_ms / 1000.0;

// What the feed handed over, as the engine's road takes it.
struct Handed {
    std::vector<float> samples;  // since the last cut
    std::optional<clock::SoundLead> last;
    int cuts = 0;
    int pushes = 0;

    clock::MediaSoundPush push() {
        return [this](const Uuid& source, std::span<const float> block,
                      const clock::SoundLead& lead) {
            EXPECT_EQ(source, led_clip);
            if (lead.cut) {
                samples.clear();
                ++cuts;
            }
            samples.insert(samples.end(), block.begin(), block.end());
            last = lead;
            ++pushes;
        };
    }
    double handed_s() const { return static_cast<double>(samples.size() / 2) / 48000; }
    double ahead_s() const { return last ? static_cast<double>(last->ahead_frames) / 48000 : 0; }
    // Of what was handed over since the last cut, the seconds that are due.
    double due_s() const { return handed_s() - ahead_s(); }
};

// Plays the feed to `at_ms` until the player has decoded the lead past the position and the
// picture due is shown (the feed never waits for its worker, so the frames ask again).
std::shared_ptr<const LatestPicture> play_until_led(clock::LiveFeed& feed, Handed& handed,
                                                    int64_t at_ms, bool video,
                                                    double speed = 1) {
    const double position_s = speed * static_cast<double>(at_ms) / 1000;
    std::shared_ptr<const LatestPicture> picture;
    EXPECT_TRUE(poll_until([&] {
        picture = feed.picture(at_ms);
        const bool pictured =
            !video || (picture && picture->time + clip_run_s > position_s && picture->time > 0);
        return pictured && handed.ahead_s() >= file_lead_s - 1e-3;
    })) << "handed " << handed.handed_s() << " s, " << handed.ahead_s() << " s ahead";
    return picture;
}

struct LeadCase {
    const char* name;
    TestMediaShape shape;
    int64_t at_ms;
    friend void PrintTo(const LeadCase& c, std::ostream* out) { *out << c.name; }
};

class MediaFeedLead : public ::testing::TestWithParam<LeadCase> {};

TEST_P(MediaFeedLead, TheSoundRunsALeadAheadAndWhatIsDueEndsWithThePicture) {
    const LeadCase& c = GetParam();
    TestFolder folder;
    const auto clip = folder.path() / "clip.mkv";
    write_test_media(clip, c.shape);
    Handed handed;
    std::unique_ptr<clock::LiveFeed> feed =
        clock::open_media_feed(clock::MediaList{{clip.string()}}, led_clip, handed.push());
    feed->play_at_speed(1, 0);
    (void)feed->picture(0);
    const std::shared_ptr<const LatestPicture> picture =
        play_until_led(*feed, handed, c.at_ms, c.shape.video);
    EXPECT_FALSE(feed->problem()) << *feed->problem();
    const double position_s = static_cast<double>(c.at_ms) / 1000;

    ASSERT_TRUE(handed.last);
    EXPECT_FALSE(handed.last->resting);
    EXPECT_EQ(handed.cuts, 0);
    // A lead's worth waits ahead, the run that reaches past it whole.
    EXPECT_GE(handed.ahead_s(), file_lead_s - 1e-3);
    EXPECT_LT(handed.ahead_s(), file_lead_s + clip_run_s + 1e-3);
    // What is due ends at the position, to the frame: the mixer plays it as it would without the
    // lead, with the pictures.
    EXPECT_NEAR(handed.due_s(), position_s, 1.0 / 1000);
    if (c.shape.video) {
        ASSERT_TRUE(picture);
        EXPECT_LE(picture->time, position_s + 1e-9);
        EXPECT_NEAR(handed.due_s(), picture->time + clip_run_s, clip_run_s)
            << "what is due ends with the picture shown";
    }
    // The lead is the file's own sound, in order.
    size_t wrong = 0;
    for (size_t i = 0; i + 1 < handed.samples.size(); i += 2) {
        wrong += std::fabs(handed.samples[i] - steady_left) > 1e-5f ||
                         std::fabs(handed.samples[i + 1] - steady_right) > 1e-5f
                     ? 1
                     : 0;
    }
    EXPECT_EQ(wrong, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, MediaFeedLead,
    ::testing::Values(
        LeadCase{"PictureAndSound", {.frames = 50, .steady = true}, 500},
        LeadCase{"SoundAlone", {.frames = 50, .video = false, .steady = true}, 500},
        // 0.2 s long: the lead runs on through the passes of a looping file.
        LeadCase{"SoundAloneLooping", {.frames = 5, .video = false, .steady = true}, 700}),
    [](const auto& info) { return std::string(info.param.name); });

// A pause rests: nothing more comes due and the lead waits, kept. A seek cuts off what was
// handed over, rests until the new position's sound comes, then runs its lead from there.
TEST(MediaFeedLeadCommands, APauseRestsWithItsLeadAndASeekCutsItOff) {
    TestFolder folder;
    const auto clip = folder.path() / "clip.mkv";
    write_test_media(clip, {.frames = 75, .video = false, .steady = true});
    Handed handed;
    std::unique_ptr<clock::LiveFeed> feed =
        clock::open_media_feed(clock::MediaList{{clip.string()}}, led_clip, handed.push());
    feed->play_at_speed(1, 0);
    (void)feed->picture(0);
    play_until_led(*feed, handed, 300, false);

    feed->media_command({render::MediaCommandTag::pause, 0}, 300);
    const double handed_before = handed.handed_s();
    for (int turn = 0; turn < 20; ++turn) {
        (void)feed->picture(400 + 30 * turn);
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(handed.last);
    EXPECT_TRUE(handed.last->resting);
    EXPECT_EQ(handed.handed_s(), handed_before) << "nothing more is handed over while paused";
    EXPECT_NEAR(handed.due_s(), 0.3, 1.0 / 1000) << "the lead waits, still ahead";

    feed->media_command({render::MediaCommandTag::seek, 2000}, 1000);
    EXPECT_EQ(handed.cuts, 1);
    EXPECT_TRUE(handed.last->resting) << "it rests until the new position's sound";
    feed->media_command({render::MediaCommandTag::play, 0}, 1000);
    play_until_led(*feed, handed, 1200, false);
    EXPECT_FALSE(handed.last->resting);
    EXPECT_NEAR(handed.due_s(), 0.2, 1.0 / 1000) << "due from the new position on";
}

// A change of speed cuts off the lead heard at the old speed and hears it again at the new one
// from the position: what is due then follows the pictures at the new speed.
TEST(MediaFeedLeadCommands, AChangeOfSpeedHearsTheLeadAgainAtTheNewSpeed) {
    TestFolder folder;
    const auto clip = folder.path() / "clip.mkv";
    write_test_media(clip, {.frames = 100, .video = false, .steady = true});
    Handed handed;
    std::unique_ptr<clock::LiveFeed> feed =
        clock::open_media_feed(clock::MediaList{{clip.string()}}, led_clip, handed.push());
    feed->play_at_speed(1, 0);
    (void)feed->picture(0);
    play_until_led(*feed, handed, 300, false);
    // From 0.3 s on at 2x: 0.1 s later the file is at 0.5 s, 0.1 s of heard sound after the change.
    feed->play_at_speed(2, 300);
    EXPECT_EQ(handed.cuts, 1);
    EXPECT_TRUE(poll_until([&] {
        feed->play_at_speed(2, 400);
        (void)feed->picture(400);
        return handed.ahead_s() > file_lead_s - clip_run_s;
    })) << handed.ahead_s();
    EXPECT_NEAR(handed.due_s(), 0.1, clip_run_s);
}

}  // namespace
}  // namespace tandra
