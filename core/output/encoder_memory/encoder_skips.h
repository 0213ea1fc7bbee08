#pragma once
// The hardware encoders Automatic must not start with: the one it would start with, when the
// memory holds a stall of it on a present card with the same driver.

#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

#include "output/encoder_memory/stalled.h"
#include "gpu/cards/adapter_id.h"

namespace tandra {

struct InventoryCard {
    gpu::AdapterId id;
    std::string driver_version;  // as the system reports it
};

struct SkipDecision {
    std::vector<std::string> skip;
    std::optional<std::string> log_line;  // with its line end; none when nothing is skipped
};

// Only the first of the cards' encoders (h264_nvenc, then h264_vaapi) that some card runs is
// examined: that is the encoder Automatic would start with.
SkipDecision automatic_skips(const std::vector<Stalled>& memory,
                             const std::vector<InventoryCard>& cards);

// Held by the encoder chooser; replaced as a whole, read under a shared lock.
class EncoderSkipList {
public:
    void replace(std::vector<std::string> skip);
    std::vector<std::string> current() const;
    bool contains(std::string_view encoder) const;

  private:
    mutable std::shared_mutex lock_;
    std::vector<std::string> skip_;
};

EncoderSkipList& encoder_skip_list();

}  // namespace tandra
