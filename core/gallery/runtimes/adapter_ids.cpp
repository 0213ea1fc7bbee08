#include "gallery/runtimes/adapter_ids.h"

namespace tandra {

std::vector<gpu::AdapterId> adapter_ids(std::span<const gpu::ListedAdapter> adapters) {
    std::vector<gpu::AdapterId> ids;
    ids.reserve(adapters.size());
    for (const gpu::ListedAdapter& adapter : adapters) {
        ids.push_back(adapter.id);
    }
    return ids;
}

}  // namespace tandra
