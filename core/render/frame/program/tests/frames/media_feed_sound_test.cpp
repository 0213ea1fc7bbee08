// A media source's file is heard as its sound: the feed hands the file's sound due by the
// pictures' position to the source sound board under the source's id, at the source's speed and
// across the passes of a looping file, so that sound and picture stay together; handed to the
// engine's road instead, it runs a lead ahead of the pictures.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "base/uuid.h"
#include "render/frame/program/feeds/media_feed.h"
#include "render/frame/program/tests/frames/sound_listener.h"
#include "media/sound_lead.h"
#include "media/test_media/test_media.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

const Uuid clip_source = *parse_uuid("0192f3a0-7a5e-7000-8000-00000000c11f");
constexpr double picture_s = 1.0 / 25;  // the test clips' picture period, and their sound runs'

struct SoundCase {
    const char* name;
    TestMediaShape shape;
    double speed;
    int64_t at_ms;  // the frames' time the feed is played to
    friend void PrintTo(const SoundCase& c, std::ostream* out) { *out << c.name; }
};

class MediaFeedSound : public ::testing::TestWithParam<SoundCase> {};

// The feed played to one frame time: the picture and the sound it has handed out by then, once
// its worker has decoded up to there (the feed never waits for it, so the frames ask again).
struct Played {
    std::shared_ptr<const LatestPicture> picture;
    std::vector<float> heard;
};

Played play_to(clock::LiveFeed& feed, SoundListener& listener, const SoundCase& c) {
    feed.play_at_speed(c.speed, 0);
    feed.picture(0);
    const double position_s = c.speed * static_cast<double>(c.at_ms) / 1000;
    const size_t at_least =
        c.shape.sound ? static_cast<size_t>((position_s / c.speed) * 48000 * 0.98) : 0;
    Played played;
    poll_until([&] {
        played.picture = feed.picture(c.at_ms);
        // The picture due at the position, not an earlier one a busy worker has got to so far.
        const bool pictured = !c.shape.video || (played.picture && played.picture->time > 0 &&
                                                 played.picture->time + picture_s > position_s);
        return pictured && listener.frames() >= at_least;
    });
    // A little longer: nothing due later than the position may come out.
    for (int turn = 0; turn < 20; ++turn) {
        played.picture = feed.picture(c.at_ms);
        std::this_thread::sleep_for(2ms);
    }
    played.heard = listener.samples();
    return played;
}

TEST_P(MediaFeedSound, TheSoundDueByThePicturesPositionIsHeardAsTheSourcesSound) {
    const SoundCase& c = GetParam();
    TestFolder folder;
    const auto clip = folder.path() / "clip.mkv";
    write_test_media(clip, c.shape);
    SoundListener listener(clip_source);
    std::unique_ptr<clock::LiveFeed> feed = clock::open_media_feed(clip.string(), clip_source);
    const Played played = play_to(*feed, listener, c);
    EXPECT_FALSE(feed->problem()) << *feed->problem();
    EXPECT_EQ(listener.others(), 0) << "every block goes out as the source's own";
    const double position_s = c.speed * static_cast<double>(c.at_ms) / 1000;

    if (c.shape.video) {
        ASSERT_TRUE(played.picture);
        EXPECT_LE(played.picture->time, position_s + 1e-9);
        EXPECT_GT(played.picture->time + picture_s, position_s) << "the picture due is shown";
    } else {
        EXPECT_FALSE(played.picture) << "a file of sound alone shows nothing";
    }
    if (!c.shape.sound) {
        EXPECT_TRUE(played.heard.empty()) << "a file without sound pushes nothing";
        return;
    }
    // The file's time the heard sound covers: every run due by the position and none after it
    // (runs are a picture long and begin with their picture).
    // At another speed the filter's lead is counted from what went in and came out, which moves
    // where the heard sound ends by less than a run.
    const double within = c.speed == 1 ? 0.005 : picture_s;
    const double heard_file_s = static_cast<double>(played.heard.size() / 2) * c.speed / 48000;
    EXPECT_GT(heard_file_s, position_s - within);
    EXPECT_LT(heard_file_s, position_s + picture_s + within);
    if (c.shape.video) {
        EXPECT_NEAR(heard_file_s, played.picture->time + picture_s, within)
            << "the sound heard ends with the picture shown";
    }
    // Channels kept in place and levels kept, at every speed: exact at 1, and at another speed
    // to within what the filter's overlapping windows give (they sum to 1 to 2e-4 a stage).
    const float level_within = c.speed == 1 ? 1e-5f : 1e-3f;
    size_t wrong = 0;
    size_t first_wrong = 0;
    for (size_t i = 0; i + 1 < played.heard.size(); i += 2) {
        if (std::fabs(played.heard[i] - steady_left) > level_within ||
            std::fabs(played.heard[i + 1] - steady_right) > level_within) {
            first_wrong = wrong++ == 0 ? i / 2 : first_wrong;
        }
    }
    EXPECT_EQ(wrong, 0u) << "first at frame " << first_wrong << ": "
                         << played.heard[2 * first_wrong] << ", "
                         << played.heard[2 * first_wrong + 1];
}

INSTANTIATE_TEST_SUITE_P(
    Clips, MediaFeedSound,
    ::testing::Values(
        SoundCase{"PictureAndSound", {.frames = 20, .steady = true}, 1.0, 500},
        SoundCase{"TwiceTheSpeed", {.frames = 20, .steady = true}, 2.0, 250},
        SoundCase{"AQuarterOfTheSpeed", {.frames = 10, .steady = true}, 0.25, 500},
        // 0.2 s long: at 0.5 s the file plays its third pass and its sound goes on with it.
        SoundCase{"LoopingIntoTheThirdPass", {.frames = 5, .steady = true}, 1.0, 500},
        SoundCase{"LoopingAtTwiceTheSpeed", {.frames = 5, .steady = true}, 2.0, 310},
        SoundCase{"PicturesWithoutSound", {.frames = 20, .sound = false}, 1.0, 500},
        SoundCase{"SoundAlone", {.frames = 20, .video = false, .steady = true}, 1.0, 500},
        SoundCase{"SoundAloneLooping", {.frames = 5, .video = false, .steady = true}, 1.0, 700}),
    [](const auto& info) { return std::string(info.param.name); });

// A speed change keeps the sound where the pictures are: what was heard before it and after it
// together cover the file up to the new position.
TEST(MediaFeedSpeedChange, TheSoundFollowsThePositionAcrossASpeedChange) {
    TestFolder folder;
    const auto clip = folder.path() / "clip.mkv";
    write_test_media(clip, {.frames = 25, .steady = true});
    SoundListener listener(clip_source);
    std::unique_ptr<clock::LiveFeed> feed = clock::open_media_feed(clip.string(), clip_source);
    const Played first = play_to(*feed, listener, {"1x", {.frames = 25}, 1.0, 300});
    ASSERT_TRUE(first.picture);
    const size_t at_one = first.heard.size() / 2;
    // From 0.3 s on at 2x: 0.1 s later the file is at 0.5 s.
    feed->play_at_speed(2.0, 300);
    std::shared_ptr<const LatestPicture> picture;
    poll_until([&] {
        feed->play_at_speed(2.0, 400);
        picture = feed->picture(400);
        return picture && picture->time > 0.45 && listener.frames() > at_one + 0.09 * 48000;
    });
    for (int turn = 0; turn < 20; ++turn) {
        picture = feed->picture(400);
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(picture);
    EXPECT_NEAR(picture->time, 0.48, 1e-6) << "the position did not jump";
    const double after_s = static_cast<double>(listener.frames() - at_one) * 2 / 48000;
    const double heard_file_s = static_cast<double>(at_one) / 48000 + after_s;
    EXPECT_NEAR(heard_file_s, picture->time + picture_s, picture_s);
}

// Between frames the projector pump takes the picture the player already handed over: the
// player's position and its sound stay where the last frame left them.
TEST(MediaFeedBetweenFrames, APictureTakenBetweenFramesMovesNeitherPositionNorSound) {
    TestFolder folder;
    const auto clip = folder.path() / "clip.mkv";
    write_test_media(clip, {.frames = 25, .steady = true});
    SoundListener listener(clip_source);
    std::unique_ptr<clock::LiveFeed> feed = clock::open_media_feed(clip.string(), clip_source);
    const Played played = play_to(*feed, listener, {"1x", {.frames = 25}, 1.0, 300});
    ASSERT_TRUE(played.picture);
    const size_t heard = listener.frames();
    std::shared_ptr<const LatestPicture> between;
    for (int turn = 0; turn < 20; ++turn) {
        between = feed->handed_over();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(between);
    EXPECT_EQ(between->time, played.picture->time) << "the picture the player handed over";
    EXPECT_EQ(listener.frames(), heard) << "no sound goes out between frames";
    const std::shared_ptr<const LatestPicture> next = feed->picture(300);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->time, played.picture->time) << "the next frame goes on from the same position";
    EXPECT_EQ(listener.frames(), heard);
}

// A pause holds the picture on screen: the play clock stops where the last frame asked, so
// neither a picture nor sound that came due between that frame and the pause goes out, and
// playing again goes on from there.
TEST(MediaFeedPause, APauseHoldsThePictureOnScreenAndNothingLaterComesDue) {
    TestFolder folder;
    const auto clip = folder.path() / "clip.mkv";
    write_test_media(clip, {.frames = 25, .steady = true});
    SoundListener listener(clip_source);
    std::unique_ptr<clock::LiveFeed> feed = clock::open_media_feed(clip.string(), clip_source);
    const Played played = play_to(*feed, listener, {"1x", {.frames = 25}, 1.0, 300});
    ASSERT_TRUE(played.picture);
    const size_t heard = listener.frames();
    // Paused 80 ms after the last frame: two more pictures would be due by then.
    feed->media_command({render::MediaCommandTag::pause, 0}, 380);
    std::shared_ptr<const LatestPicture> paused;
    for (int turn = 0; turn < 20; ++turn) {
        paused = feed->picture(400 + 30 * turn);
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(paused);
    EXPECT_EQ(paused->time, played.picture->time) << "the picture on screen stays";
    EXPECT_EQ(listener.frames(), heard) << "no sound goes out after the pause";

    feed->media_command({render::MediaCommandTag::play, 0}, 1000);
    // The decoder may hand over the pictures before the one due first: wait for the one due.
    std::shared_ptr<const LatestPicture> again;
    EXPECT_TRUE(poll_until([&] {
        again = feed->picture(1110);
        return again && again->time > 0.4 - picture_s / 2;
    }));
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->time, 0.4, picture_s / 2) << "playing goes on from 0.3 s: 0.11 s later";
}

// A feed opened without a source is heard by nobody.
TEST(MediaFeedSoundOwner, AFeedWithoutASourcePushesNothing) {
    TestFolder folder;
    const auto clip = folder.path() / "clip.mkv";
    write_test_media(clip, {.frames = 20, .steady = true});
    SoundListener listener(clip_source);
    std::unique_ptr<clock::LiveFeed> unheard = clock::open_media_feed(clip.string());
    const Played played =
        play_to(*unheard, listener, {"unnamed", {.frames = 20, .sound = false}, 1.0, 300});
    ASSERT_TRUE(played.picture);
    EXPECT_TRUE(played.heard.empty());
}

// With a push of its own (the engine's road) the sound runs a lead ahead of the pictures: each
// frame the feed hands over what the player has decoded of the lead past the position and says
// how much of it waits ahead, so a frame that comes late finds the mixer still playing. What it
// says is due ends with the picture shown, so the lead moves the sound no earlier; a pause rests
// with the lead kept, a seek cuts it off and starts again from the new position, and a change of
// speed hears what waited ahead again at the new speed.

constexpr double file_lead_s = file_sound_lead_ms / 1000.0;

// What the feed handed over, as the engine's road takes it.
struct Handed {
    std::vector<float> samples;  // since the last cut
    std::optional<clock::SoundLead> last;
    int cuts = 0;
    int pushes = 0;

    clock::MediaSoundPush push() {
        return
            [this](const Uuid& source, std::span<const float> block, const clock::SoundLead& lead) {
                EXPECT_EQ(source, clip_source);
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
                                                    int64_t at_ms, bool video, double speed = 1) {
    const double position_s = speed * static_cast<double>(at_ms) / 1000;
    std::shared_ptr<const LatestPicture> picture;
    EXPECT_TRUE(poll_until([&] {
        picture = feed.picture(at_ms);
        const bool pictured =
            !video || (picture && picture->time + picture_s > position_s && picture->time > 0);
        return pictured && handed.ahead_s() >= file_lead_s - 1e-3;
    })) << "handed "
        << handed.handed_s() << " s, " << handed.ahead_s() << " s ahead";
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
        clock::open_media_feed(clock::MediaList{{clip.string()}}, clip_source, handed.push());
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
    EXPECT_LT(handed.ahead_s(), file_lead_s + picture_s + 1e-3);
    // What is due ends at the position, to the frame: the mixer plays it as it would without the
    // lead, with the pictures.
    EXPECT_NEAR(handed.due_s(), position_s, 1.0 / 1000);
    if (c.shape.video) {
        ASSERT_TRUE(picture);
        EXPECT_LE(picture->time, position_s + 1e-9);
        EXPECT_NEAR(handed.due_s(), picture->time + picture_s, picture_s)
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
    ::testing::Values(LeadCase{"PictureAndSound", {.frames = 50, .steady = true}, 500},
                      LeadCase{"SoundAlone", {.frames = 50, .video = false, .steady = true}, 500},
                      // 0.2 s long: the lead runs on through the passes of a looping file.
                      LeadCase{
                          "SoundAloneLooping", {.frames = 5, .video = false, .steady = true}, 700}),
    [](const auto& info) { return std::string(info.param.name); });

// A pause rests: nothing more comes due and the lead waits, kept. A seek cuts off what was
// handed over, rests until the new position's sound comes, then runs its lead from there.
TEST(MediaFeedLeadCommands, APauseRestsWithItsLeadAndASeekCutsItOff) {
    TestFolder folder;
    const auto clip = folder.path() / "clip.mkv";
    write_test_media(clip, {.frames = 75, .video = false, .steady = true});
    Handed handed;
    std::unique_ptr<clock::LiveFeed> feed =
        clock::open_media_feed(clock::MediaList{{clip.string()}}, clip_source, handed.push());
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
        clock::open_media_feed(clock::MediaList{{clip.string()}}, clip_source, handed.push());
    feed->play_at_speed(1, 0);
    (void)feed->picture(0);
    play_until_led(*feed, handed, 300, false);
    // From 0.3 s on at 2x: 0.1 s later the file is at 0.5 s, 0.1 s of heard sound after the change.
    feed->play_at_speed(2, 300);
    EXPECT_EQ(handed.cuts, 1);
    EXPECT_TRUE(poll_until([&] {
        feed->play_at_speed(2, 400);
        (void)feed->picture(400);
        return handed.ahead_s() > file_lead_s - picture_s;
    })) << handed.ahead_s();
    EXPECT_NEAR(handed.due_s(), 0.1, picture_s);
}

}  // namespace
}  // namespace tandra
