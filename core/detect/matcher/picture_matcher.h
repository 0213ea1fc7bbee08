#pragma once
// Finds one reference picture in one captured frame: the region widened by a margin is searched
// at nine sizes of the reference, coarse to fine, each placement scored by the normalised
// correlation of luminance and of edge strength under the reference's mask. No state is kept
// between calls beyond the templates left in the reference's cache.

#include <memory>
#include <optional>

#include "detect/matcher/match_pictures.h"
#include "detect/matcher/match_reference.h"

namespace tandra::detect {

// Fractions of the frame's width (x, w) and height (y, h).
struct MatchRegion {
    double x = 0;
    double y = 0;
    double w = 1;
    double h = 1;
};

struct PictureMatch {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    float score = 0;  // 0 to 1
};

// The factors of the reference's size tried, in this order.
inline constexpr double match_scales[] = {0.85, 0.89, 0.93, 0.96, 1.0, 1.04, 1.08, 1.13, 1.18};

// None for an unusable frame (a zero side, a short buffer), a region or margin that is not a
// finite number, or when no placement could be scored. Callable from several threads at once.
std::optional<PictureMatch> match_reference(MatchReference& reference, const PixelView& frame,
                                            const MatchRegion& region, double margin);

}  // namespace tandra::detect
