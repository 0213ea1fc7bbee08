#include "render/common/conversions/slot_descriptions.h"

namespace tandra::render {

std::vector<SlotDescription> slot_descriptions(size_t n, uint32_t width) {
    return std::vector<SlotDescription>(n, SlotDescription{0, uint64_t{width} * 4, 0, 0});
}

}  // namespace tandra::render
