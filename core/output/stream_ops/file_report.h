#pragma once
// The closing report of a recording file, completed from its writer's last reply: the file's size
// on disk, the timing pair and the writer's text.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/channel.h"
#include "output/engine/outputs/sink_status.h"

namespace tandra::output {

// What a file writer says when it has closed its file; a writer that ends without replying counts
// as an empty reply.
struct FileWriterReply {
    uint64_t bytes = 0;  // the bytes it wrote
    uint64_t written_frames = 0;
    uint64_t written_ticks = 0;
    std::optional<std::string> error;
    friend bool operator==(const FileWriterReply&, const FileWriterReply&) = default;
};

inline constexpr std::chrono::seconds file_reply_bound{30};

// Waits at most `bound` for the reply. The report's size becomes the file's length on disk, or
// the reply's byte count when the file can't be read; its timing pair is the reply's; when it has
// no error yet it takes the reply's. A writer that gives no reply within the bound leaves the
// counted figures as they are and, when the report has no error, says so in it.
OutputSnapshot finish_file_report(OutputSnapshot report, const std::filesystem::path& file,
                                  Receiver<FileWriterReply>& replies,
                                  std::chrono::milliseconds bound = file_reply_bound);

}  // namespace tandra::output
