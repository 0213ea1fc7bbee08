#pragma once
// The FFmpeg options a muxer sink opens with: the network I/O's time-out for an address, and the
// header options of a file (fragments or clusters of at most a second, each packet handed to the
// file at once).

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "output/sink/muxer/sink_format.h"

struct AVDictionary;

namespace tandra::output {

using MuxerOptions = std::vector<std::pair<std::string, std::string>>;

// "rw_timeout" in microseconds for an address; nothing for a file.
MuxerOptions io_options(const MuxerTarget& target, std::chrono::milliseconds io_limit);

// Nothing for an address. For Matroska "cluster_time_limit" "1000"; for MP4 the fragment flags
// (header at once, a fragment at each keyframe, "frag_duration" of a second), "frag_interleave"
// "2", and with `late_header` (a stream whose codec set-up only its first packets carry) the
// header held back to the first fragment; for both "flush_packets" "1".
MuxerOptions header_options(const MuxerTarget& target, bool late_header);

// An FFmpeg dictionary of the options (the caller frees it with av_dict_free).
AVDictionary* options_dictionary(const MuxerOptions& options);

}  // namespace tandra::output
