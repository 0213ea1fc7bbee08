#include "render/frame/frames/frame_outputs.h"

#include <utility>

namespace tandra::render {

FrameOutputs collect_frame_outputs(const ReadbackLayout& layout, std::vector<ByteBlock> blocks,
                                   const FrameResult& result) {
    FrameOutputs outputs;
    outputs.result = result;
    size_t next = 0;
    auto take = [&](bool wanted, std::optional<ByteBlock>& into) {
        if (wanted && next < blocks.size()) {
            into = std::move(blocks[next++]);
        }
    };
    take(layout.has_nv12, outputs.nv12);
    take(layout.has_yuyv, outputs.yuyv);
    take(layout.has_rgba, outputs.rgba);
    take(layout.has_preview, outputs.preview);
    for (uint64_t i = 0; i < layout.extra_count && next < blocks.size(); ++i) {
        outputs.extras.push_back(std::move(blocks[next++]));
    }
    return outputs;
}

}  // namespace tandra::render
