#include "output/stream_ops/text_pieces.h"

namespace tandra::output {

std::vector<std::string> recent_lines_from(const std::deque<std::string>& lines, size_t skip) {
    if (skip >= lines.size()) {
        return {};
    }
    return {lines.begin() + static_cast<std::ptrdiff_t>(skip), lines.end()};
}

std::vector<std::string> split_at_boundaries(std::string_view text,
                                             std::span<const size_t> boundaries) {
    std::vector<std::string> pieces;
    for (size_t k = 0; k < boundaries.size(); ++k) {
        const size_t from = boundaries[k];
        const size_t to = k + 1 < boundaries.size() ? boundaries[k + 1] : text.size();
        if (to > from) {
            pieces.emplace_back(text.substr(from, to - from));
        }
    }
    return pieces;
}

}  // namespace tandra::output
