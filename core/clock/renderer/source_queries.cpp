#include "clock/renderer/source_queries.h"

#include <algorithm>
#include <climits>
#include <string_view>

#include "base/unicode.h"

namespace tandra {

std::optional<Uuid> source_id_argument(const char* text) {
    if (text == nullptr) {
        return std::nullopt;
    }
    std::string_view view(text);
    if (!is_valid_utf8(view)) {
        return std::nullopt;
    }
    return parse_uuid_opt(view);
}

int32_t source_size_answer(clock::ClockShared& shared, const Uuid& id, uint32_t* width,
                           uint32_t* height) {
    std::optional<clock::SourcePictureSize> size;
    {
        auto info = shared.info.strict();
        if (auto found = info->sizes.find(id); found != info->sizes.end()) {
            size = found->second;
        }
    }
    if (!size || width == nullptr || height == nullptr) {
        return 0;
    }
    *width = size->width;
    *height = size->height;
    return 1;
}

std::optional<std::string> source_text_answer(clock::ClockShared& shared, const Uuid& id,
                                              SourceTextFact fact) {
    auto info = shared.info.strict();
    const std::map<Uuid, std::string>& table = fact == SourceTextFact::message     ? info->messages
                                               : fact == SourceTextFact::following ? info->following
                                                                                   : info->notes;
    auto found = table.find(id);
    if (found == table.end()) {
        return std::nullopt;
    }
    return found->second;
}

int32_t source_colour_answer(clock::ClockShared& shared, const Uuid& id, float* out) {
    std::optional<std::array<float, 4>> colour;
    {
        auto info = shared.info.strict();
        if (auto found = info->colours.find(id); found != info->colours.end()) {
            colour = found->second;
        }
    }
    if (!colour) {
        return 0;
    }
    std::ranges::copy(*colour, out);
    return 1;
}

int32_t ambient_colour_answer(clock::ClockShared& shared, const Uuid& node, float* out) {
    std::optional<clock::AmbientMeasure> measure;
    {
        auto info = shared.info.strict();
        if (auto found = info->ambient.find(node); found != info->ambient.end()) {
            measure = found->second;
        }
    }
    if (!measure) {
        return 0;
    }
    std::ranges::copy(measure->colour, out);
    return measure->flag;
}

int32_t aurora_colours_answer(clock::ClockShared& shared, const Uuid& node, float* out,
                              uint32_t capacity, int32_t* count) {
    std::optional<clock::AuroraMeasure> measure;
    {
        auto info = shared.info.strict();
        if (auto found = info->aurora.find(node); found != info->aurora.end()) {
            measure = found->second;
        }
    }
    if (!measure) {
        *count = 0;
        return 0;
    }
    const size_t length = measure->colours.size();
    *count = static_cast<int32_t>(std::min<size_t>(length, INT32_MAX));
    const size_t copied = std::min<size_t>(length, capacity);
    for (size_t i = 0; i < copied; ++i) {
        std::ranges::copy(measure->colours[i], out + i * 4);
    }
    return measure->flag;
}

}  // namespace tandra
