// The going-live job's audio-track lists: pairs, names and numbered entries in list order, the
// numbers 0, 100, 101 ..., an absent display name written as "", and the tracks a stream of an
// encode sends.

#include "live/audio_tracks.h"

#include <gtest/gtest.h>

#include "json/write.h"

namespace tandra::live {
namespace {

GoLiveAudioTrack track(std::string name, std::optional<std::string> display, TrackMix mix = {},
                       uint32_t kbps = 160) {
    return GoLiveAudioTrack{std::move(name), std::move(display), mix, kbps};
}

struct ListCase {
    std::string_view what;
    std::vector<GoLiveAudioTrack> tracks;
    std::vector<TrackPair> pairs;
    std::vector<std::string> names;
    std::vector<uint64_t> numbers;
    std::string_view json;
};

class AudioTrackLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(AudioTrackLists, GiveThePairsNamesNumbersAndJsonInOrder) {
    const ListCase& c = GetParam();
    EXPECT_EQ(audio_track_pairs(c.tracks), c.pairs) << c.what;
    EXPECT_EQ(audio_track_names(c.tracks), c.names) << c.what;
    std::vector<uint64_t> numbers;
    for (const NumberedAudioTrack& entry : numbered_audio_tracks(c.tracks)) {
        numbers.push_back(entry.number);
    }
    EXPECT_EQ(numbers, c.numbers) << c.what;
    EXPECT_EQ(json::to_compact_text(name_display_list(audio_track_pairs(c.tracks))), c.json)
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, AudioTrackLists,
    ::testing::Values(
        ListCase{"no tracks", {}, {}, {}, {}, "[]"},
        ListCase{"one track is number 0",
                 {track("Track 1", std::nullopt)},
                 {{"Track 1", ""}},
                 {"Track 1"},
                 {0},
                 R"([{"display_name":"","name":"Track 1"}])"},
        ListCase{"three tracks are 0, 100 and 101",
                 {track("program", "Program"), track("music", std::nullopt),
                  track("game", "Game sound")},
                 {{"program", "Program"}, {"music", ""}, {"game", "Game sound"}},
                 {"program", "music", "game"},
                 {0, 100, 101},
                 R"([{"display_name":"Program","name":"program"},)"
                 R"({"display_name":"","name":"music"},)"
                 R"({"display_name":"Game sound","name":"game"}])"},
        ListCase{"an empty display name stays empty",
                 {track("a", ""), track("b", std::nullopt)},
                 {{"a", ""}, {"b", ""}},
                 {"a", "b"},
                 {0, 100},
                 R"([{"display_name":"","name":"a"},{"display_name":"","name":"b"}])"}));

TEST(NumberedAudioTracks, CarryTheNameTheSoundTrackOfTheirMixAndTheirValue) {
    const std::vector<NumberedAudioTrack> numbered = numbered_audio_tracks(
        {track("Track 1", std::nullopt, TrackMix{0, false}, 192),
         track("VOD", "VOD-safe mix", TrackMix{0, true}, 128),
         track("Track 3", std::nullopt, TrackMix{2, false}, 7)});
    EXPECT_EQ(numbered, (std::vector<NumberedAudioTrack>{{"Track 1", 0, 0, 192},
                                                         {"VOD", 99, 100, 128},
                                                         {"Track 3", 2, 101, 7}}));
}

TEST(NumberedAudioTracks, NumberFromThePosition) {
    EXPECT_EQ(audio_track_number(0), 0u);
    EXPECT_EQ(audio_track_number(1), 100u);
    EXPECT_EQ(audio_track_number(2), 101u);
    EXPECT_EQ(audio_track_number(5), 104u);
}

TEST(SoundTrackOf, IsTheMixerTrackOrNinetyNineForTheVodSafeMix) {
    EXPECT_EQ(sound_track_of(TrackMix{0, false}), 0u);
    EXPECT_EQ(sound_track_of(TrackMix{4, false}), 4u);
    EXPECT_EQ(sound_track_of(TrackMix{4, true}), 99u);
}

struct StreamCase {
    std::vector<uint64_t> sound_tracks;
    uint32_t kbps;
    std::vector<GoLiveAudioTrack> tracks;
};

class StreamAudioTracks : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StreamAudioTracks, NameTheMixesTheStreamSends) {
    EXPECT_EQ(stream_audio_tracks(GetParam().sound_tracks, GetParam().kbps), GetParam().tracks);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, StreamAudioTracks,
    ::testing::Values(
        StreamCase{{}, 192, {track("Track 1", std::nullopt, TrackMix{0, false}, 192)}},
        StreamCase{{0}, 128, {track("Track 1", std::nullopt, TrackMix{0, false}, 128)}},
        StreamCase{{0, 99},
                   192,
                   {track("Track 1", std::nullopt, TrackMix{0, false}, 192),
                    track("VOD", "VOD-safe mix", TrackMix{0, true}, 192)}},
        StreamCase{{1}, 192, {track("Track 2", std::nullopt, TrackMix{1, false}, 192)}}));

}  // namespace
}  // namespace tandra::live
