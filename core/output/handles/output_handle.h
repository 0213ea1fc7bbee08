#pragma once
// What a holder keeps of one encode: the encode itself and, at most, one output of it that the
// holder owns (a recording file or a stream), with the file's path.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

#include "output/engine/encode_shared.h"
#include "output/engine/requests/output_removal.h"
#include "output/engine/thread/encode_request.h"

namespace tandra::output {

struct OutputHandle {
    std::optional<uint64_t> output;  // the owned output's id; none: the handle holds the encode
    EncodeHandle encode;
    std::filesystem::path file;          // the recording's path; empty when the handle owns no file
    bool file_flag = false;              // the file target's option, kept with the path
    std::pair<uint32_t, uint32_t> size;  // the encode's picture width and height
};

// A recording to start: the encode it needs and the file it writes.
struct RecordingRequest {
    EncodeRequest encode;
    std::filesystem::path path;
    bool flag = false;  // the file target's option
};

// An output taken off a handle while its encode goes on: the removal whose closing report is
// still to come, what the handle knew of its file, and the encode's statistics at that moment.
struct RetiredOutput {
    PendingRemoval removal;
    std::filesystem::path file;
    bool file_flag = false;
    EncodeStats stats;
};

}  // namespace tandra::output
