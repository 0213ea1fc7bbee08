#pragma once
// Where the items of a drawn main-canvas frame ended up on its picture, for code outside the clock
// thread that relates positions on the program picture to the collection's items.

#include <cstdint>
#include <vector>

#include "base/uuid.h"

namespace tandra::clock {

// The rectangle an item's layers cover, in the picture's pixels from its top left; it may reach
// past the picture's edges.
struct LaidOutItem {
    Uuid item;
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    friend bool operator==(const LaidOutItem&, const LaidOutItem&) = default;
};

struct ProgramFrameLayout {
    uint64_t program_marker = 0;  // the model state the frame shows
    uint32_t width = 0;           // the drawing's size
    uint32_t height = 0;
    std::vector<LaidOutItem> items;  // the on-air scene's items in drawing order, bottom first
    friend bool operator==(const ProgramFrameLayout&, const ProgramFrameLayout&) = default;
};

}  // namespace tandra::clock
