#include "render/images/stills/picture_pouring.h"

#include <algorithm>
#include <numeric>

namespace tandra::render {

std::vector<RowsToWrite> plan_pouring(const std::vector<PouringPicture>& queue, uint64_t budget) {
    std::vector<size_t> order(queue.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_partition(order.begin(), order.end(), [&](size_t i) { return queue[i].wanted_now; });
    std::vector<RowsToWrite> writes;
    uint64_t left = budget;
    for (size_t i : order) {
        const PouringPicture& p = queue[i];
        const uint64_t row_bytes = p.width == 0 ? 1 : uint64_t{p.width} * 4;
        const uint32_t remaining = p.height > p.rows_written ? p.height - p.rows_written : 0;
        uint64_t written = 0;
        if (remaining > 0) {
            const uint32_t rows =
                row_bytes > left ? 1
                                 : static_cast<uint32_t>(std::min<uint64_t>(left / row_bytes, remaining));
            writes.push_back({i, p.rows_written, rows});
            written = row_bytes * rows;
        }
        if (written >= left) {
            break;
        }
        left -= written;
    }
    return writes;
}

}  // namespace tandra::render
