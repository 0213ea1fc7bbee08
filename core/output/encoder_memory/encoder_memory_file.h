#pragma once
// The file "hardware-encoders.json": {"stalled": [records, oldest first]}, pretty-printed with
// members in key order. A damaged record costs only itself; a file that is not JSON at all is
// moved aside (to "<name>.damaged") so the next write cannot destroy what is left of it.

#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"
#include "output/encoder_memory/stalled.h"
#include "json/value.h"

namespace tandra {

// TANDRA_ENCODER_MEMORY when set (the whole path), else "hardware-encoders.json" in the folder.
std::filesystem::path encoder_memory_path(const std::filesystem::path& data_folder);

struct EncoderMemory {
    std::vector<Stalled> stalled;
    // One line per record dropped or file moved aside, for the log.
    std::vector<std::string> problems;
};

// A missing file is an empty memory with no problem.
EncoderMemory encoder_memory_read(const std::filesystem::path& path);

// Writes beside the file ("json.tmp") and renames over it, making missing folders first; a half
// written file never replaces the real one. A failure is the text to report.
Result<void> encoder_memory_write(const std::filesystem::path& path,
                                  const std::vector<Stalled>& stalled);

json::Value stalled_to_json(const Stalled& record);
std::string encoder_memory_text(const std::vector<Stalled>& stalled);

}  // namespace tandra
