#pragma once
// The buffers a read-back returns, one per copied plane in the order the request laid them out,
// sorted into the frame handed on: each switched-on output takes the next buffer, up to the
// request's count of extra planes follow, and whatever is left is freed.

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tandra::render {

using PlaneBytes = std::vector<uint8_t>;

struct ReadbackOutputs {
    uint64_t extra_planes = 0;
    std::array<bool, 4> outputs{};  // first, second, third, fourth
};

// `Info` and `Picture` are the caller's, carried through unchanged.
template <typename Info, typename Picture>
struct ReadbackFrame {
    std::array<std::optional<PlaneBytes>, 4> outputs;  // first, second, third, fourth
    std::vector<PlaneBytes> extras;
    Info info;
    Picture picture;
};

template <typename Info, typename Picture>
ReadbackFrame<Info, Picture> assemble_readback_frame(const ReadbackOutputs& selection,
                                                     std::vector<PlaneBytes> buffers, Info info,
                                                     Picture picture) {
    ReadbackFrame<Info, Picture> frame{{}, {}, std::move(info), std::move(picture)};
    size_t next = 0;
    for (size_t i = 0; i < selection.outputs.size(); ++i) {
        if (selection.outputs[i] && next < buffers.size()) {
            frame.outputs[i] = std::move(buffers[next++]);
        }
    }
    while (next < buffers.size() && frame.extras.size() < selection.extra_planes) {
        frame.extras.push_back(std::move(buffers[next++]));
    }
    return frame;  // the buffers left over go with `buffers`
}

}  // namespace tandra::render
