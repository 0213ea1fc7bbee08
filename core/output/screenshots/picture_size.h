#pragma once
// The size a picture is saved at when it must fit a box: one factor for both sides, so it keeps
// its shape, and never larger than it is.

#include <cstdint>

namespace tandra::shots {

struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// A box side of 0 counts as 1; each side of the result is at least 1.
PictureSize fit_in_box(PictureSize picture, PictureSize box);

}  // namespace tandra::shots
