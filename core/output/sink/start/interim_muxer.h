#pragma once
// The writing thread of files and plain network addresses: one libavformat muxer fed from the
// sink's lane. Recordings are fragmented MP4 (fragments of at most 1 s) or Matroska for ".mkv";
// plain addresses are FLV, MPEG-TS for "srt://". Every open, write and close runs under a 10 s
// deadline and ends at once when the sink is aborted.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/channel.h"
#include "output/engine/outputs/sink_status.h"
#include "output/sink/start/sink_packet.h"
#include "output/sink/start/writer_thread.h"
#include "output/x264/x264_codec_parameters.h"

namespace tandra::output {

struct MuxerStream {
    CodecParametersPtr parameters;
    bool video = false;
    int32_t time_base_num = 1;
    int32_t time_base_den = 1;
};

struct MuxerJob {
    Receiver<EncodedPacket> packets;
    std::vector<MuxerStream> streams;  // by slot
    std::string address;
    bool file = false;
    std::shared_ptr<SinkStatusCell> status;
    // Set when the encode gives the sink up: it finishes with what its lane holds.
    std::shared_ptr<std::atomic<bool>> finish;
    // Set when the sink must give up at once.
    std::shared_ptr<std::atomic<bool>> abort;
};

// The address text and FFmpeg muxer name of a target: "matroska" for a file whose extension is
// "mkv" in any case, else "mp4"; "mpegts" for an address beginning "srt://", else "flv".
std::pair<std::string, std::string> muxer_format(const std::string& address, bool file);

// The thread body: reports once, writes until the lane ends, and sets `finished` last.
void run_muxer_sink(MuxerJob job, Sender<StartReport> started);

}  // namespace tandra::output
