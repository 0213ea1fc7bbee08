#pragma once
// Where a muxer sink writes: a recording file or a plain network address (one that is not a push,
// WHIP or Quillet destination), the FFmpeg muxer each gets, how the sink's destination is shown,
// and the error a failed FFmpeg call of the sink becomes.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "output/errors/output_error.h"

namespace tandra::output {

struct MuxerFile {
    std::filesystem::path path;
    friend bool operator==(const MuxerFile&, const MuxerFile&) = default;
};
struct MuxerAddress {
    std::string address;  // as FFmpeg opens it: "udp://host:port", "srt://...", "tcp://..."
    friend bool operator==(const MuxerAddress&, const MuxerAddress&) = default;
};
using MuxerTarget = std::variant<MuxerFile, MuxerAddress>;

struct SinkFormat {
    std::string address;  // the path or the address, as FFmpeg is given it
    std::string muxer;    // "mp4", "matroska", "flv" or "mpegts"
    friend bool operator==(const SinkFormat&, const SinkFormat&) = default;
};

// A file whose extension is "mkv" in any letter case is Matroska, any other file fragmented MP4
// (also one without an extension, "..", or a hidden file named like an extension). An address
// starting "srt://" or "udp://" (any letter case of the scheme) is MPEG-TS, any other FLV.
SinkFormat sink_format(const MuxerTarget& target);

// How the destination appears in texts and logs: a file's path; an address as its scheme and
// server alone ("udp://host:port"), never its user, password, path, query or key.
std::string muxer_target_label(const MuxerTarget& target);

// "can't write PATH: TEXT" for a file, "stream to LABEL: TEXT" for an address, with FFmpeg's
// wording of the error code (the C library's for an operating-system error number).
OutputError muxer_error(const MuxerTarget& target, int ffmpeg_error);

// The same with a reason of the sink's own.
OutputError muxer_failure(const MuxerTarget& target, std::string reason);

}  // namespace tandra::output
