#pragma once
// Recording a stall, applying the memory to Automatic's choice and forgetting it. Every
// read-modify-write of the file runs under one process-wide lock, so two stalls recorded at once
// never lose each other.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "output/encoder_memory/encoder_skips.h"
#include "output/encoder_memory/stalled.h"

namespace tandra {

using LogLine = std::function<void(std::string_view line)>;

// Replaces any record of the same encoder, card and pci (a stall on a new driver replaces the
// old one) and logs what Automatic does from now on; a failed write is logged and returned, and
// the memory is then as it was.
Result<void> encoder_memory_record(const std::filesystem::path& path, Stalled stall,
                                   const LogLine& log);

// Computes the skip list from the file and the present cards and hands it over.
void encoder_memory_apply(const std::filesystem::path& path,
                          const std::vector<InventoryCard>& cards, EncoderSkipList& skips,
                          const LogLine& log);

// The memory's first application in a process: the core applies it while starting, and later
// starts (a second core opened in the same process) leave the skip list to the stalls recorded
// and forgotten since. The cards are asked for only when the memory is applied.
class EncoderMemoryStart {
  public:
    using Cards = std::function<std::vector<InventoryCard>()>;

    // True when this call applied the memory.
    bool apply_once(const std::filesystem::path& path, const Cards& cards, EncoderSkipList& skips,
                    const LogLine& log);

  private:
    std::once_flag applied_;
};

// The process's own start, for the core's opening.
void encoder_memory_apply_once(const std::filesystem::path& path,
                               const EncoderMemoryStart::Cards& cards, EncoderSkipList& skips,
                               const LogLine& log);

// Empties the memory (the user asked to try the cards again) and clears the skip list; the number
// of records forgotten, or the failed write.
Result<size_t> encoder_memory_forget(const std::filesystem::path& path, EncoderSkipList& skips,
                                     const LogLine& log);

}  // namespace tandra
