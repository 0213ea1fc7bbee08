#pragma once
// A reference picture a picture detector looks for, and the templates made of it at the sizes
// the matcher asks for: resized, the transparency reduced to a mask, luminance and edge strength
// normalised inside the mask. Each reference keeps its templates in a small cache.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/named_lock.h"
#include "detect/matcher/match_pictures.h"

namespace tandra::detect {

// Immutable once made; shared between the cache and the matcher calls using it.
struct PreparedTemplate {
    size_t width = 0;
    size_t height = 0;
    std::vector<float> grey;      // zero-mean, unit sum of squares over the mask, 0 outside
    std::vector<float> gradient;  // the same for the Sobel magnitude
    std::vector<float> weights;   // 1 inside the mask, 0 outside
    float count = 0;
    float grey_sum = 0;
    float gradient_sum = 0;
    float mean = 0;       // of the resized luminance over the mask
    float deviation = 0;  // its standard deviation over the mask
    bool flat = false;
    bool opaque = false;

    TemplatePlane grey_plane() const;
    TemplatePlane gradient_plane() const;
};

// The cache holds at most this many sizes; the next new request empties it first.
inline constexpr size_t template_cache_limit = 64;

struct MatchReference {
    using Templates = std::map<std::pair<size_t, size_t>, std::shared_ptr<const PreparedTemplate>>;

    GreyPicture grey;
    std::vector<float> alpha;    // alpha sample / 255, one a pixel
    uint32_t source_height = 1;  // of the frame the reference was cut from, at least 1
    // A size mapped to no template is unusable.
    NamedLock<Templates> templates{"prepared"};
};

// The reference of a decoded picture (the view's buffer holds width * height * 4 bytes).
std::shared_ptr<MatchReference> reference_from_pixels(const PixelView& view,
                                                      uint32_t source_height);
// The reference's template at w x h, from the cache or made now; none where fewer than 4 pixels
// are opaque enough or the picture cannot be normalised. Any thread; throws BrokenLock
// ("prepared: ...") when a thread failed while preparing one.
std::shared_ptr<const PreparedTemplate> prepared_template(MatchReference& reference, size_t width,
                                                          size_t height);
// (value - mean) / sqrt(sum of squared deviations) inside the mask (one byte a pixel, 0 or 1),
// 0 outside; none for at most 3 mask pixels or a spread of at most 1e-10.
std::optional<std::vector<float>> normalise_masked(std::span<const float> values,
                                                   std::span<const uint8_t> mask);

}  // namespace tandra::detect
