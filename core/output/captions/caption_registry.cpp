#include "output/captions/caption_registry.h"

#include <algorithm>

namespace tandra::output {
namespace {

using Registry = NamedLock<std::vector<std::weak_ptr<CaptionQueue>>>;

Registry& registry() {
    static Registry queues("caption registry");
    return queues;
}

void drop_gone(std::vector<std::weak_ptr<CaptionQueue>>& queues) {
    std::erase_if(queues, [](const std::weak_ptr<CaptionQueue>& queue) { return queue.expired(); });
}

}  // namespace

std::shared_ptr<CaptionQueue> new_caption_queue() {
    auto queue = std::make_shared<CaptionQueue>();
    auto queues = registry().strict();
    drop_gone(*queues);
    queues->push_back(queue);
    return queue;
}

std::vector<std::shared_ptr<CaptionQueue>> live_caption_queues() {
    std::vector<std::shared_ptr<CaptionQueue>> live;
    auto queues = registry().strict();
    drop_gone(*queues);
    for (const std::weak_ptr<CaptionQueue>& queue : *queues) {
        if (std::shared_ptr<CaptionQueue> held = queue.lock()) {
            live.push_back(std::move(held));
        }
    }
    return live;
}

}  // namespace tandra::output
