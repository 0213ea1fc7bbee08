#include "audio/engine/block.h"

namespace tandra::audio {

BlockPool::BlockPool(std::size_t count) {
    blocks_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        blocks_.push_back(std::make_shared<Block>());
    }
}

std::shared_ptr<Block> BlockPool::take() {
    for (std::size_t tried = 0; tried < blocks_.size(); ++tried) {
        std::shared_ptr<Block>& block = blocks_[next_];
        next_ = (next_ + 1) % blocks_.size();
        if (block.use_count() == 1) {
            block->fill(0.0f);
            return block;
        }
    }
    // Every block is still held by a slow consumer: the pool grows rather than share a block
    // that someone is reading.
    blocks_.push_back(std::make_shared<Block>());
    return blocks_.back();
}

}  // namespace tandra::audio
