#pragma once
// A muxer sink's output: the FFmpeg format context with its I/O (a file of the sink's own, or
// FFmpeg's network I/O under the deadline), its streams and its header.

#include <expected>
#include <memory>
#include <vector>

#include "output/errors/output_error.h"
#include "output/sink/muxer/file_output.h"
#include "output/sink/muxer/muxer_deadline.h"
#include "output/sink/muxer/muxer_sink.h"

struct AVFormatContext;

namespace tandra::output {

// The format context with its output: a file of the sink's own, or FFmpeg's network I/O.
struct MuxerOutput {
    AVFormatContext* format = nullptr;
    std::unique_ptr<FileOutput> file;

    MuxerOutput() = default;
    MuxerOutput(const MuxerOutput&) = delete;
    MuxerOutput& operator=(const MuxerOutput&) = delete;
    ~MuxerOutput() { close(); }

    // Closes the I/O and frees the context; the first error of the file's writing and syncing,
    // as an FFmpeg code, or 0.
    int close();
};

// Opens the output, adds the streams in slot order and writes the header, which reaches a file at
// once. A stream whose codec set-up only its packets carry holds an MP4 header back to the first
// fragment (and says so in the log). The error is what the start message tells.
std::expected<void, OutputError> open_muxer_output(const MuxerDeadlines& run,
                                                   const std::vector<MuxerStream>& streams,
                                                   MuxerOutput& output);

}  // namespace tandra::output
