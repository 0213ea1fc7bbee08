#pragma once
// The slot descriptions of the plug-in frame exchange when its slots are shared textures: each
// slot is a whole texture, so it starts at offset 0 and its rows are the picture's rows.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tandra::render {

struct SlotDescription {
    uint64_t offset = 0;
    uint64_t row_stride = 0;
    // Two members the exchange's layout reserves; this system keeps them zero.
    uint64_t reserved_a = 0;
    uint64_t reserved_b = 0;

    friend bool operator==(const SlotDescription&, const SlotDescription&) = default;
};

// n descriptions with offset 0 and a row stride of width x 4 bytes.
std::vector<SlotDescription> slot_descriptions(size_t n, uint32_t width);

}  // namespace tandra::render
