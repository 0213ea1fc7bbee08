// The take mask of every track kind under every audio selection.

#include "output/sink/take/track_take_mask.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::output {
namespace {

PipelineStream track(StreamKind kind, uint64_t id) {
    PipelineStream stream;
    stream.kind = kind;
    stream.index = id;
    return stream;
}

// Main video, a further video, AAC tracks 1 and 2, AAC track 99, Opus for audio 1 and 2.
std::vector<PipelineStream> engine_tracks() {
    std::vector<PipelineStream> tracks;
    tracks.push_back(track(StreamKind::MainVideo, 0));
    tracks.push_back(track(StreamKind::Rung, 1));
    tracks.push_back(track(StreamKind::AacTrack, 1));
    tracks.push_back(track(StreamKind::AacTrack, 2));
    tracks.push_back(track(StreamKind::AacTrack99, 99));
    tracks.push_back(track(StreamKind::OpusTrack, 1));
    tracks.push_back(track(StreamKind::OpusTrack, 2));
    return tracks;
}

std::vector<uint8_t> mask_of(const AudioSelection& selection, std::optional<uint64_t> current,
                             std::vector<uint64_t> exclusion = {},
                             std::vector<uint64_t> inclusion = {}) {
    const std::vector<PipelineStream> tracks = engine_tracks();
    std::vector<uint8_t> mask;
    track_take_mask(tracks, selection, current, exclusion, inclusion, mask);
    return mask;
}

using Mask = std::vector<uint8_t>;

TEST(TrackTakeMask, EveryKindUnderEverySelection) {
    //                                           video rung aac1 aac2 aac99 opus1 opus2
    EXPECT_EQ(mask_of(EveryAacTrack{}, 1), (Mask{1, 0, 1, 1, 1, 0, 0}));
    EXPECT_EQ(mask_of(CurrentAacTrack{}, 2), (Mask{1, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(mask_of(CurrentAacTrack{}, 99), (Mask{1, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(mask_of(VodSafeAac{99}, 1), (Mask{1, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(mask_of(VodSafeAac{98}, 1), (Mask{1, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(mask_of(CurrentOpusTrack{}, 2), (Mask{1, 1, 0, 0, 0, 0, 1}));
    EXPECT_EQ(mask_of(ListedOpusTracks{{1, 2}}, 1, {}, {2, 1}), (Mask{1, 1, 0, 0, 0, 1, 1}));
}

TEST(TrackTakeMask, TrackNinetyNineGoesUnlessExcluded) {
    EXPECT_EQ(mask_of(EveryAacTrack{}, std::nullopt, {99}), (Mask{1, 0, 1, 1, 0, 0, 0}));
    EXPECT_EQ(mask_of(EveryAacTrack{}, std::nullopt, {}), (Mask{1, 0, 1, 1, 1, 0, 0}));
}

TEST(TrackTakeMask, AnEmptyInclusionListTakesNoOpusTrack) {
    EXPECT_EQ(mask_of(ListedOpusTracks{}, 1), (Mask{1, 1, 0, 0, 0, 0, 0}));
}

TEST(TrackTakeMask, WithoutACurrentIdNoCurrentCellIsTaken) {
    EXPECT_EQ(mask_of(CurrentAacTrack{}, std::nullopt), (Mask{1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(mask_of(VodSafeAac{99}, std::nullopt), (Mask{1, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(mask_of(CurrentOpusTrack{}, std::nullopt), (Mask{1, 1, 0, 0, 0, 0, 0}));
}

TEST(TrackTakeMask, TheMaskIsAppendedToWhatTheBufferHolds) {
    const std::vector<PipelineStream> tracks = engine_tracks();
    std::vector<uint8_t> mask{7};
    track_take_mask(tracks, EveryAacTrack{}, std::nullopt, {}, {}, mask);
    EXPECT_EQ(mask.size(), 8u);
    EXPECT_EQ(mask.front(), 7);
}

}  // namespace
}  // namespace tandra::output
