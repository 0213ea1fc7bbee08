#include "output/stream_ops/leading_texts.h"

namespace tandra::output {

std::vector<std::optional<std::string>> copy_leading_texts(std::span<const SinkStatus> records) {
    std::vector<std::optional<std::string>> texts;
    texts.reserve(records.size());
    for (const SinkStatus& record : records) {
        texts.push_back(record.phase);
    }
    return texts;
}

}  // namespace tandra::output
