#pragma once
// A player's sound at another speed without a change of pitch: FFmpeg's filter graph from an
// "abuffer" named "in" through the `atempo` chain of the speed (media/playback_speed.h) to an
// "abuffersink" named "out". Sound is interleaved stereo float at 48000 Hz on both sides.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct AVFilter;
struct AVFilterGraph;

namespace tandra {

struct SpeedGraphFree {
    void operator()(AVFilterGraph* graph) const;
};
using SpeedGraph = std::unique_ptr<AVFilterGraph, SpeedGraphFree>;

enum class SpeedFilterState : uint64_t {
    pending = 0,  // a speed other than 1 is wanted and its graph is built at the next feed
    built = 1,    // the graph exists
    none = 2,     // speed 1: sound passes unfiltered
};

struct SpeedFilter {
    SpeedFilterState state = SpeedFilterState::none;
    SpeedGraph graph;         // only while built
    double speed = 1;         // the speed the graph is (or will be) built for
    uint64_t frames_in = 0;   // stereo frames fed since the graph was built
    uint64_t frames_out = 0;  // stereo frames received from it since then
    uint64_t next_pts = 0;    // the next frame's time stamp, in 1/48000 s
};

// The seconds of the file's sound still inside the filter, its lead:
// max(0, frames_in - frames_out x speed) / 48000.
double speed_filter_lead_s(const SpeedFilter& filter);

// FFmpeg's filters by name; a stand-in lets a test play an FFmpeg that lacks one.
using FilterLookup = const AVFilter* (*)(const char* name);

// The configured graph for `speed`, or why it could not be built.
std::expected<SpeedGraph, std::string> build_speed_graph(double speed);
std::expected<SpeedGraph, std::string> build_speed_graph(double speed, FilterLookup find);

// `samples` fed through the filter (built first when pending; an odd last sample is dropped),
// and the filtered sound ready so far; or FFmpeg's reason, the filter left as it was.
std::expected<std::vector<float>, std::string> speed_filter_feed(SpeedFilter& filter,
                                                                 std::span<const float> samples);

// Every filtered sample the graph has ready (none unless built).
std::vector<float> speed_filter_drain(SpeedFilter& filter);

// The last sound held by a built filter that was fed; afterwards its graph is gone and it is
// pending with every counter 0. A pending or none filter flushes to nothing.
std::vector<float> speed_filter_flush(SpeedFilter& filter);

// What a player hears of the sound it hands the filter: the filter's sound, or with no filter
// the sound itself. A feed that fails leaves no filter (the sound goes on at its own tempo,
// unfiltered) and says why.
struct SpeedFiltered {
    std::vector<float> samples;
    std::optional<std::string> problem;
};
SpeedFiltered speed_filter_play(SpeedFilter& filter, std::span<const float> samples);

// The filter moved to a player's new speed (0, negative and not finite mean 1; else held to
// [0.25, 4]); the same speed changes nothing. A filter that has one is flushed first and its
// last sound returned, pending at the new speed or none at 1; with none a graph is built at
// once, and one that cannot be built leaves none and says why.
SpeedFiltered speed_filter_set_speed(SpeedFilter& filter, double speed);

}  // namespace tandra
