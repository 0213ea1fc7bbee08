#include "detect/matcher/picture_matcher.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <vector>

namespace tandra::detect {

namespace {

// Areas whose reduced shorter side is at least this are searched at quarter resolution first.
constexpr size_t large_area_side = 73;

struct Size {
    size_t w = 0;
    size_t h = 0;
};

size_t rounded(double value) {
    return value <= 0 ? 0 : static_cast<size_t>(std::round(value));
}

bool usable(Size size, const GreyPicture& picture) {
    return size.w >= 3 && size.h >= 3 && size.w <= picture.width && size.h <= picture.height;
}

bool usable_within(Size size, size_t width, size_t height) {
    return size.w >= 3 && size.h >= 3 && size.w <= width && size.h <= height;
}

float score_at(const PreparedTemplate& t, const GreyPicture& luma, const GreyPicture& edges,
               size_t x, size_t y) {
    const WindowSums l = window_sums(t.grey_plane(), luma, x, y);
    const float sigma = std::sqrt(l.spread / t.count);
    if (t.flat) {
        // A flat template matches a window that is itself nearly uniform and about as bright.
        const float off = std::abs(l.sum / t.count - t.mean) / 0.05f;
        return std::min(0.004f / std::max(sigma, 1e-12f), 1.0f) * std::max(1 - off * off, 0.0f);
    }
    const float gate = std::clamp((sigma / t.deviation - 0.02f) / 0.06f, 0.0f, 1.0f);
    if (gate == 0) {
        return 0;
    }
    const WindowSums e = window_sums(t.gradient_plane(), edges, x, y);
    const float edge =
        e.spread <= 1e-10f ? 0 : 0.6f * std::clamp(e.cross / std::sqrt(e.spread), -1.0f, 1.0f);
    const float lum =
        l.spread <= 1e-10f ? 0 : 0.4f * std::clamp(l.cross / std::sqrt(l.spread), -1.0f, 1.0f);
    return gate * (edge + lum);
}

struct Candidate {
    size_t key = 0;  // the scale's place in the table, or the size's in the size list
    size_t x = 0;
    size_t y = 0;
    float score = 0;
};

void score_everywhere(const PreparedTemplate& t, const GreyPicture& luma, const GreyPicture& edges,
                      size_t key, std::vector<Candidate>& out) {
    for (size_t y = 0; y + t.height <= luma.height; ++y) {
        for (size_t x = 0; x + t.width <= luma.width; ++x) {
            out.push_back({key, x, y, score_at(t, luma, edges, x, y)});
        }
    }
}

// Highest first by the IEEE total order; equal scores keep their recording order.
void sort_candidates(std::vector<Candidate>& candidates) {
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::strong_order(a.score, b.score) > 0;
    });
}

template <typename Near>
std::vector<Candidate> pick(const std::vector<Candidate>& sorted, size_t most, const Near& near) {
    std::vector<Candidate> picked;
    for (const Candidate& c : sorted) {
        if (picked.size() == most) {
            break;
        }
        if (std::none_of(picked.begin(), picked.end(),
                         [&](const Candidate& p) { return near(p, c); })) {
            picked.push_back(c);
        }
    }
    return picked;
}

size_t distance(size_t a, size_t b) {
    return a > b ? a - b : b - a;
}

// The first placement scored, replaced only by a strictly higher score.
struct Best {
    bool found = false;
    size_t x = 0;
    size_t y = 0;
    Size size;
    float score = 0;

    void offer(size_t px, size_t py, Size s, float value) {
        if (!found || value > score) {
            found = true;
            x = px;
            y = py;
            size = s;
            score = value;
        }
    }
};

// Scores the placements within `radius` of the centre that keep the template inside the pictures.
void refine(const PreparedTemplate& t, const GreyPicture& luma, const GreyPicture& edges,
            double cx, double cy, int radius, Best& best) {
    const int64_t centre_x = static_cast<int64_t>(std::round(cx));
    const int64_t centre_y = static_cast<int64_t>(std::round(cy));
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const int64_t x = centre_x + dx;
            const int64_t y = centre_y + dy;
            if (x < 0 || y < 0 || x + static_cast<int64_t>(t.width) > static_cast<int64_t>(luma.width) ||
                y + static_cast<int64_t>(t.height) > static_cast<int64_t>(luma.height)) {
                continue;
            }
            best.offer(static_cast<size_t>(x), static_cast<size_t>(y), {t.width, t.height},
                       score_at(t, luma, edges, static_cast<size_t>(x), static_cast<size_t>(y)));
        }
    }
}

}  // namespace

std::optional<PictureMatch> match_reference(MatchReference& reference, const PixelView& frame,
                                            const MatchRegion& region, double margin) {
    const size_t W = frame.width;
    const size_t H = frame.height;
    if (W == 0 || H == 0 || frame.pixels.size() < W * H * 4) {
        return std::nullopt;
    }
    for (double value : {region.x, region.y, region.w, region.h, margin}) {
        if (!std::isfinite(value)) {
            return std::nullopt;
        }
    }
    // The search area in frame pixels, never empty and inside the frame.
    const double wide = static_cast<double>(W);
    const double high = static_cast<double>(H);
    const size_t left = static_cast<size_t>(
        std::clamp(std::floor((region.x - margin * region.w) * wide), 0.0, wide - 1));
    const size_t right = static_cast<size_t>(std::clamp(
        std::ceil((region.x + region.w + margin * region.w) * wide), left + 1.0, wide));
    const size_t top = static_cast<size_t>(
        std::clamp(std::floor((region.y - margin * region.h) * high), 0.0, high - 1));
    const size_t bottom = static_cast<size_t>(std::clamp(
        std::ceil((region.y + region.h + margin * region.h) * high), top + 1.0, high));
    const size_t sw = right - left;
    const size_t sh = bottom - top;

    // The area's shorter side brought down to 128 pixels, never enlarged.
    const double f = std::min(128.0 / static_cast<double>(std::min(sw, sh)), 1.0);
    const size_t full_w = rounded(static_cast<double>(sw) * f);
    const size_t full_h = rounded(static_cast<double>(sh) * f);
    const size_t quarter_w = rounded(static_cast<double>(sw) * f * 0.25);
    const size_t quarter_h = rounded(static_cast<double>(sh) * f * 0.25);
    const double ratio = high / reference.source_height;
    const double ref_w = static_cast<double>(reference.grey.width);
    const double ref_h = static_cast<double>(reference.grey.height);
    auto full_size = [&](double s) {
        return Size{rounded(ref_w * ratio * s * f), rounded(ref_h * ratio * s * f)};
    };
    auto quarter_size = [&](double s) {
        return Size{rounded(ref_w * ratio * s * f * 0.25), rounded(ref_h * ratio * s * f * 0.25)};
    };
    const bool large = std::min(full_w, full_h) >= large_area_side;
    if (large && std::none_of(std::begin(match_scales), std::end(match_scales), [&](double s) {
            return usable_within(quarter_size(s), quarter_w, quarter_h);
        })) {
        return std::nullopt;
    }

    const GreyPicture G = grey_from_region(frame, left, top, sw, sh, full_w, full_h);
    const GreyPicture D = sobel_magnitude(G);
    Best best;
    if (large) {
        const GreyPicture g = grey_from_region(frame, left, top, sw, sh, quarter_w, quarter_h);
        const GreyPicture d = sobel_magnitude(g);
        std::vector<Candidate> candidates;
        for (size_t i = 0; i < std::size(match_scales); ++i) {
            const Size size = quarter_size(match_scales[i]);
            if (!usable(size, g)) {
                continue;
            }
            if (auto t = prepared_template(reference, size.w, size.h)) {
                score_everywhere(*t, g, d, i, candidates);
            }
        }
        sort_candidates(candidates);
        const std::vector<Candidate> picks = pick(candidates, 3, [](const Candidate& a, const Candidate& b) {
            return distance(a.x, b.x) <= 1 && distance(a.y, b.y) <= 1;
        });
        for (const Candidate& c : picks) {
            const Size size = full_size(match_scales[c.key]);
            if (!usable(size, G)) {
                continue;
            }
            if (auto t = prepared_template(reference, size.w, size.h)) {
                refine(*t, G, D, 4.0 * static_cast<double>(c.x), 4.0 * static_cast<double>(c.y), 3,
                       best);
            }
        }
    } else {
        std::vector<Size> sizes;
        for (double s : match_scales) {
            if (usable(full_size(s), G)) {
                sizes.push_back(full_size(s));
            }
        }
        if (sizes.empty()) {
            return std::nullopt;
        }
        size_t smallest = SIZE_MAX;
        for (Size s : sizes) {
            smallest = std::min({smallest, s.w, s.h});
        }
        // The smallest template side brought to about 20 pixels, reducing by at most half.
        const double k = std::min(1.0, std::max(0.5, 20.0 / static_cast<double>(smallest)));
        if (k >= 0.99) {
            for (Size s : sizes) {
                if (auto t = prepared_template(reference, s.w, s.h)) {
                    for (size_t y = 0; y + t->height <= G.height; ++y) {
                        for (size_t x = 0; x + t->width <= G.width; ++x) {
                            best.offer(x, y, s, score_at(*t, G, D, x, y));
                        }
                    }
                }
            }
        } else {
            const GreyPicture g = resize_area(G, rounded(static_cast<double>(full_w) * k),
                                              rounded(static_cast<double>(full_h) * k));
            const GreyPicture d = sobel_magnitude(g);
            std::vector<Candidate> candidates;
            for (size_t i = 0; i < sizes.size(); ++i) {
                const Size reduced{rounded(static_cast<double>(sizes[i].w) * k),
                                   rounded(static_cast<double>(sizes[i].h) * k)};
                if (!usable(reduced, g)) {
                    continue;
                }
                if (auto t = prepared_template(reference, reduced.w, reduced.h)) {
                    score_everywhere(*t, g, d, i, candidates);
                }
            }
            sort_candidates(candidates);
            const std::vector<Candidate> picks =
                pick(candidates, 8, [](const Candidate& a, const Candidate& b) {
                    return distance(a.key, b.key) <= 1 && distance(a.x, b.x) <= 2 &&
                           distance(a.y, b.y) <= 2;
                });
            const int radius = static_cast<int>(std::ceil(1 / k)) + 1;
            for (const Candidate& c : picks) {
                for (size_t j = c.key == 0 ? 0 : c.key - 1; j <= c.key + 1 && j < sizes.size(); ++j) {
                    if (auto t = prepared_template(reference, sizes[j].w, sizes[j].h)) {
                        refine(*t, G, D, static_cast<double>(c.x) / k,
                               static_cast<double>(c.y) / k, radius, best);
                    }
                }
            }
        }
    }
    if (!best.found) {
        return std::nullopt;
    }
    return PictureMatch{(static_cast<double>(best.x) / f + static_cast<double>(left)) / wide,
                        (static_cast<double>(best.y) / f + static_cast<double>(top)) / high,
                        (static_cast<double>(best.size.w) / f) / wide,
                        (static_cast<double>(best.size.h) / f) / high,
                        std::clamp(best.score, 0.0f, 1.0f)};
}

}  // namespace tandra::detect
