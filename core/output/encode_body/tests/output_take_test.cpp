// Which of the encode's streams each kind of output takes, through its take mask.

#include <gtest/gtest.h>

#include <vector>

#include "output/encode_body/output_slots.h"

namespace tandra::output {
namespace {

PipelineStream stream(StreamKind kind, uint64_t index) {
    PipelineStream made;
    made.kind = kind;
    made.index = index;
    return made;
}

// Main video, a rung, AAC tracks 1 and 2, AAC track 99, Opus for audio 1 and 2.
std::vector<PipelineStream> encode_streams() {
    std::vector<PipelineStream> streams;
    streams.push_back(stream(StreamKind::MainVideo, 0));
    streams.push_back(stream(StreamKind::Rung, 1));
    streams.push_back(stream(StreamKind::AacTrack, 1));
    streams.push_back(stream(StreamKind::AacTrack, 2));
    streams.push_back(stream(StreamKind::AacTrack99, 99));
    streams.push_back(stream(StreamKind::OpusTrack, 1));
    streams.push_back(stream(StreamKind::OpusTrack, 2));
    return streams;
}

std::vector<bool> taken_by(const OutputTarget& target, std::optional<uint64_t> live,
                           std::vector<uint64_t> other_vod = {},
                           std::vector<uint64_t> layers = {}) {
    const std::vector<PipelineStream> streams = encode_streams();
    return streams_taken(target, streams, other_vod, live, layers);
}

TEST(OutputTake, FileAndStreamTakeTheMainVideoAndTheCurrentAac) {
    const std::vector<bool> expected{true, false, false, true, false, false, false};
    EXPECT_EQ(taken_by(FileTarget{"a.mp4"}, 2), expected);
    EXPECT_EQ(taken_by(StreamTarget{"rtmp://host/app/key"}, 2), expected);
    EXPECT_EQ(taken_by(StreamTarget{"rtmp://host/app/key"}, 2, {99}), expected);
}

TEST(OutputTake, WithoutCurrentAudioOnlyTheMainVideoIsTaken) {
    const std::vector<bool> expected{true, false, false, false, false, false, false};
    EXPECT_EQ(taken_by(FileTarget{"a.mp4"}, std::nullopt), expected);
    EXPECT_EQ(taken_by(OpusTarget{1}, std::nullopt),
              (std::vector<bool>{true, true, false, false, false, false, false}));
}

TEST(OutputTake, VideoOnlyTakesTheMainVideoAlone) {
    EXPECT_EQ(taken_by(VideoOnlyTarget{}, 1),
              (std::vector<bool>{true, false, false, false, false, false, false}));
}

TEST(OutputTake, VodSafeStreamTakesTheCurrentAacAndItsVodTrack) {
    EXPECT_EQ(taken_by(VodStreamTarget{"rtmp://host/app/key", 99}, 1),
              (std::vector<bool>{true, false, true, false, true, false, false}));
}

TEST(OutputTake, WhipTakesEveryVideoAndTheCurrentOpus) {
    EXPECT_EQ(taken_by(OpusTarget{2}, 2),
              (std::vector<bool>{true, true, false, false, false, false, true}));
}

TEST(OutputTake, LayeredTakesEveryVideoAndItsLayersOpus) {
    LayeredTarget layered;
    layered.layers.push_back(TargetLayer{1, 64});
    EXPECT_EQ(taken_by(layered, 2, {}, {1}),
              (std::vector<bool>{true, true, false, false, false, true, false}));
}

TEST(OutputTake, SelectionsFollowTheTargetKinds) {
    EXPECT_EQ(audio_selection_of(FileTarget{"a.mp4"}).index(), 1u);
    EXPECT_EQ(audio_selection_of(StreamTarget{"x"}).index(), 1u);
    EXPECT_EQ(audio_selection_of(VodStreamTarget{"x", 99}).index(), 2u);
    EXPECT_EQ(audio_selection_of(OpusTarget{1}).index(), 3u);
    EXPECT_EQ(audio_selection_of(LayeredTarget{}).index(), 4u);
}

}  // namespace
}  // namespace tandra::output
