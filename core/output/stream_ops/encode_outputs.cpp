#include "output/stream_ops/encode_outputs.h"

namespace tandra::output {

std::vector<std::pair<uint64_t, OutputEntry>> outputs_of_encode(const OutputTable& table,
                                                                uint64_t encode) {
    std::vector<std::pair<uint64_t, OutputEntry>> owned;
    for (const auto& [id, entry] : table) {
        if (entry.owner == encode) {
            owned.emplace_back(id, entry);
        }
    }
    return owned;
}

}  // namespace tandra::output
