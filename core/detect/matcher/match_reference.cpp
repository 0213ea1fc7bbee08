#include "detect/matcher/match_reference.h"

#include <algorithm>
#include <cmath>

namespace tandra::detect {

namespace {

TemplatePlane plane(const PreparedTemplate& t, const std::vector<float>& values, float sum) {
    return {values, t.weights, t.width, t.height, t.count, t.opaque, sum};
}

double total(const std::vector<float>& values) {
    double sum = 0;
    for (float v : values) {
        sum += v;
    }
    return sum;
}

// Fewer than four mask pixels, or a picture that cannot be normalised: nothing.
std::shared_ptr<const PreparedTemplate> prepare(const MatchReference& reference, size_t w,
                                                size_t h) {
    const GreyPicture luma = resize_area(reference.grey, w, h);
    const GreyPicture coverage = resize_area(
        GreyPicture(reference.grey.width, reference.grey.height, reference.alpha), w, h);
    auto made = std::make_shared<PreparedTemplate>();
    PreparedTemplate& t = *made;
    t.width = luma.width;
    t.height = luma.height;
    const size_t n = luma.values.size();
    std::vector<uint8_t> mask(n);
    t.weights.assign(n, 0.0f);
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) {
        if (coverage.values[i] >= 0.5f) {
            mask[i] = 1;
            t.weights[i] = 1.0f;
            ++count;
        }
    }
    if (count < 4) {
        return nullptr;
    }
    t.count = static_cast<float>(count);
    t.opaque = count == n;
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += mask[i] ? luma.values[i] : 0.0;
    }
    const double mean = sum / static_cast<double>(count);
    double squares = 0;
    for (size_t i = 0; i < n; ++i) {
        if (mask[i]) {
            const double d = luma.values[i] - mean;
            squares += d * d;
        }
    }
    const double deviation = std::sqrt(squares / static_cast<double>(count));
    t.mean = static_cast<float>(mean);
    t.deviation = static_cast<float>(deviation);
    if (deviation < 0.002) {
        t.flat = true;
        t.grey.assign(n, 0.0f);
        t.gradient.assign(n, 0.0f);
        return made;
    }
    std::optional<std::vector<float>> grey = normalise_masked(luma.values, mask);
    std::optional<std::vector<float>> gradient =
        normalise_masked(sobel_magnitude(luma).values, mask);
    if (!grey || !gradient) {
        return nullptr;
    }
    t.grey = std::move(*grey);
    t.gradient = std::move(*gradient);
    t.grey_sum = static_cast<float>(total(t.grey));
    t.gradient_sum = static_cast<float>(total(t.gradient));
    return made;
}

}  // namespace

TemplatePlane PreparedTemplate::grey_plane() const {
    return plane(*this, grey, grey_sum);
}

TemplatePlane PreparedTemplate::gradient_plane() const {
    return plane(*this, gradient, gradient_sum);
}

std::shared_ptr<MatchReference> reference_from_pixels(const PixelView& view,
                                                      uint32_t source_height) {
    auto reference = std::make_shared<MatchReference>();
    const size_t n = static_cast<size_t>(view.width) * view.height;
    const size_t red = view.is_bgra ? 2 : 0;
    const size_t blue = view.is_bgra ? 0 : 2;
    std::vector<float> grey(n);
    reference->alpha.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = view.pixels.data() + i * 4;
        grey[i] = luminance(p[red], p[1], p[blue]);
        reference->alpha[i] = p[3] / 255.0f;
    }
    reference->grey = GreyPicture(view.width, view.height, std::move(grey));
    reference->source_height = std::max<uint32_t>(source_height, 1);
    return reference;
}

std::shared_ptr<const PreparedTemplate> prepared_template(MatchReference& reference, size_t width,
                                                          size_t height) {
    auto templates = reference.templates.strict();
    if (templates->size() > template_cache_limit) {
        templates->clear();
    }
    const std::pair<size_t, size_t> size{width, height};
    if (auto found = templates->find(size); found != templates->end()) {
        return found->second;
    }
    // Made under the lock, so that detectors sharing the reference prepare each size once.
    std::shared_ptr<const PreparedTemplate> made = prepare(reference, width, height);
    templates->emplace(size, made);
    return made;
}

std::optional<std::vector<float>> normalise_masked(std::span<const float> values,
                                                   std::span<const uint8_t> mask) {
    const size_t length = std::min(values.size(), mask.size());
    size_t n = 0;
    float sum = 0;
    for (size_t i = 0; i < length; ++i) {
        if (mask[i]) {
            ++n;
            sum += values[i];
        }
    }
    if (n <= 3 || values.empty()) {
        return std::nullopt;
    }
    const float mean = sum / static_cast<float>(n);
    float squares = 0;
    for (size_t i = 0; i < length; ++i) {
        if (mask[i]) {
            squares += (values[i] - mean) * (values[i] - mean);
        }
    }
    if (squares <= 1e-10f) {
        return std::nullopt;
    }
    const float scale = std::sqrt(squares);
    std::vector<float> out(length, 0.0f);
    for (size_t i = 0; i < length; ++i) {
        if (mask[i]) {
            out[i] = (values[i] - mean) / scale;
        }
    }
    return out;
}

}  // namespace tandra::detect
