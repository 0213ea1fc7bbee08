#include "clock/renderer/source_looks.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include "clock/renderer/node_picture.h"
#include "clock/renderer_jobs.h"
#include "clock/renderer/source_crop.h"
#include "model/state/model_queries.h"

namespace tandra {
namespace {

// Pixel sums of one colour group.
struct ColourGroup {
    uint64_t red = 0;
    uint64_t green = 0;
    uint64_t blue = 0;
    uint64_t pixels = 0;
};

uint32_t group_key(const uint8_t* pixel) {
    return (uint32_t{pixel[0]} >> 4U) << 8U | (uint32_t{pixel[1]} >> 4U) << 4U |
           (uint32_t{pixel[2]} >> 4U);
}

// Groups, most pixels first (ties: the lower key first, so the order never depends on the map).
std::vector<ColourGroup> ranked(const std::map<uint32_t, ColourGroup>& groups) {
    std::vector<std::pair<uint32_t, ColourGroup>> list(groups.begin(), groups.end());
    std::ranges::stable_sort(list, [](const auto& a, const auto& b) {
        return a.second.pixels > b.second.pixels;
    });
    std::vector<ColourGroup> out;
    out.reserve(list.size());
    for (const auto& [key, group] : list) {
        out.push_back(group);
    }
    return out;
}

std::array<float, 4> mean_of(const ColourGroup& group, uint64_t total) {
    const auto n = static_cast<double>(group.pixels);
    return {static_cast<float>(static_cast<double>(group.red) / n / 255.0),
            static_cast<float>(static_cast<double>(group.green) / n / 255.0),
            static_cast<float>(static_cast<double>(group.blue) / n / 255.0),
            static_cast<float>(n / static_cast<double>(total))};
}

void add_pixel(std::map<uint32_t, ColourGroup>& groups, const uint8_t* pixel) {
    ColourGroup& group = groups[group_key(pixel)];
    group.red += pixel[0];
    group.green += pixel[1];
    group.blue += pixel[2];
    ++group.pixels;
}

bool opaque_enough(const uint8_t* pixel) {
    return pixel[3] >= 128;
}

}  // namespace

std::optional<SourceLook> source_look(clock::ClockShared& shared, const Uuid& source,
                                      uint32_t longer_side, int64_t unix_ms) {
    {
        auto info = shared.info.strict();
        if (auto found = info->pictures.find(source); found != info->pictures.end()) {
            const clock::SourceLastPicture& picture = found->second;
            const size_t bytes = size_t{picture.width} * picture.height * 4;
            if (picture.pixels && picture.width != 0 && picture.height != 0 &&
                picture.pixels->size() >= bytes) {
                SourceLook look{picture.width, picture.height,
                                std::vector<uint8_t>(picture.pixels->begin(),
                                                     picture.pixels->begin() +
                                                         static_cast<std::ptrdiff_t>(bytes))};
                if (picture.bgra) {
                    for (size_t i = 0; i < bytes; i += 4) {
                        std::swap(look.rgba[i], look.rgba[i + 2]);
                    }
                }
                return look;
            }
        }
    }
    const std::shared_ptr<clock::ClockFeed> feed = clock::frame_feed_snapshot(shared);
    if (!feed) {
        return std::nullopt;
    }
    const clock::TickSnapshot snapshot = feed->snapshot_at(unix_ms);
    const auto* state = static_cast<const ModelState*>(snapshot.model.get());
    const Canvas* main = state ? main_canvas(*state) : nullptr;
    if (main == nullptr || !state->sources.find(source) || !clock::renderer_may_answer(shared)) {
        return std::nullopt;
    }
    render::PreviewAsk ask;
    ask.node = source;
    const render::PreviewSize asked{longer_side, longer_side};
    const render::PreviewSize drawn = node_draw_size(shared, *main, ask, asked);
    // Brought down to the asked size on the card, never up.
    const bool fits = drawn.width <= longer_side && drawn.height <= longer_side;
    const render::PreviewSize fitted = fits ? drawn : render::preview_fit_size(drawn, asked);
    auto picture = draw_node_alone(shared, *state, ask, drawn, unix_ms,
                                   fits ? std::nullopt : std::optional(fitted));
    if (!picture) {
        return std::nullopt;
    }
    return SourceLook{fitted.width, fitted.height, std::move(*picture)};
}

std::vector<std::array<float, 4>> look_palette(const SourceLook& look) {
    std::map<uint32_t, ColourGroup> groups;
    uint64_t total = 0;
    for (size_t i = 0; i + 3 < look.rgba.size(); i += 4) {
        if (opaque_enough(&look.rgba[i])) {
            add_pixel(groups, &look.rgba[i]);
            ++total;
        }
    }
    std::vector<std::array<float, 4>> palette;
    for (const ColourGroup& group : ranked(groups)) {
        palette.push_back(mean_of(group, total));
    }
    return palette;
}

std::optional<std::array<float, 4>> look_edge_colour(const SourceLook& look) {
    if (look.width == 0 || look.height == 0 ||
        look.rgba.size() < size_t{look.width} * look.height * 4) {
        return std::nullopt;
    }
    const uint32_t ring_x = std::max<uint32_t>(1, look.width / 10);
    const uint32_t ring_y = std::max<uint32_t>(1, look.height / 10);
    std::map<uint32_t, ColourGroup> groups;
    uint64_t total = 0;
    for (uint32_t y = 0; y < look.height; ++y) {
        const bool edge_row = y < ring_y || y >= look.height - ring_y;
        for (uint32_t x = 0; x < look.width; ++x) {
            if (!edge_row && x >= ring_x && x < look.width - ring_x) {
                continue;
            }
            const uint8_t* pixel = &look.rgba[(size_t{y} * look.width + x) * 4];
            if (opaque_enough(pixel)) {
                add_pixel(groups, pixel);
                ++total;
            }
        }
    }
    if (total == 0) {
        return std::nullopt;
    }
    return mean_of(ranked(groups).front(), total);
}

int32_t source_palette_answer(clock::ClockShared& shared, const Uuid& source, float* out,
                              uint32_t capacity, int32_t* count, int64_t unix_ms) {
    *count = 0;
    const std::optional<SourceLook> look = source_look(shared, source, 96, unix_ms);
    if (!look) {
        return 0;
    }
    const std::vector<std::array<float, 4>> palette = look_palette(*look);
    const size_t copied = std::min<size_t>(capacity, palette.size());
    for (size_t i = 0; i < copied; ++i) {
        std::ranges::copy(palette[i], out + i * 4);
    }
    *count = static_cast<int32_t>(std::min<size_t>(palette.size(), INT32_MAX));
    return 1;
}

int32_t source_edge_colour_answer(clock::ClockShared& shared, const Uuid& source, float* out,
                                  int64_t unix_ms) {
    const std::optional<SourceLook> look = source_look(shared, source, 96, unix_ms);
    const std::optional<std::array<float, 4>> colour =
        look ? look_edge_colour(*look) : std::nullopt;
    if (!colour) {
        return 0;
    }
    std::ranges::copy(*colour, out);
    return 1;
}

int32_t save_source_region(clock::ClockShared& shared, const Uuid& source, double x, double y,
                           double width, double height, const std::string& path,
                           int32_t* picture_height, int64_t unix_ms) {
    const std::filesystem::path file(path);
    if (file.extension() != ".png") {
        return region_refused;
    }
    std::optional<SourceLook> look = source_look(shared, source, 1920, unix_ms);
    if (!look) {
        return region_no_picture;
    }
    clock::SourceLastPicture picture;
    picture.width = look->width;
    picture.height = look->height;
    picture.pixels = std::make_shared<const std::vector<uint8_t>>(std::move(look->rgba));
    const SourceCut cut = source_cut(picture.width, picture.height, x, y, width, height);
    if (!save_source_cut(picture, cut, file)) {
        return region_not_written;
    }
    if (picture_height != nullptr) {
        *picture_height = static_cast<int32_t>(std::min<uint32_t>(picture.height, INT32_MAX));
    }
    return region_saved;
}

}  // namespace tandra
