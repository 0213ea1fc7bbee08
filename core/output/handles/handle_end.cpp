#include "output/handles/handle_end.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "output/engine/encode_access.h"
#include "output/engine/encode_engine.h"

namespace tandra::output {

namespace {

std::optional<uint64_t> file_length(const std::filesystem::path& file) {
    std::error_code failed;
    const std::uintmax_t length = std::filesystem::file_size(file, failed);
    if (failed) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(length);
}

}  // namespace

std::optional<RetiredOutput> retire_handle_output(OutputHandle& handle) {
    const std::optional<uint64_t> id = std::exchange(handle.output, std::nullopt);
    if (!id) {
        return std::nullopt;
    }
    PendingRemoval removal = retire_output(handle.encode.shared, *id);
    return RetiredOutput{std::move(removal), handle.file, handle.file_flag,
                         encode_stats(*handle.encode.shared)};
}

EncodeStats finish_output(OutputHandle handle) {
    std::optional<OutputSnapshot> output;
    std::optional<OutputEntry> entry;
    if (handle.output) {
        output = output_snapshot(*handle.encode.shared, *handle.output);
        entry = output_table_entry(*handle.encode.shared, *handle.output);
    }
    EncodeStats stats = finish_encode_stats(std::move(handle.encode));
    // Its sink has finished with the encode: its status now holds the whole of what it wrote.
    if (output && entry && entry->status) {
        output = output_entry_snapshot(*entry);
    }
    std::optional<uint64_t> length;
    if (handle.output) {
        length = file_length(handle.file);
    }
    stats.written_frames = output ? output->status.written_frames : 0;
    stats.written_ticks = output ? output->status.written_ticks : 0;
    stats.first_written_at = output ? output->status.first_picture_at : std::nullopt;
    stats.bytes = length ? *length : output ? output->status.bytes : 0;
    if (!stats.error) {
        stats.error = output ? output->status.error : std::nullopt;
    }
    return stats;
}

}  // namespace tandra::output
