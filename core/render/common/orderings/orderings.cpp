#include "render/common/orderings/orderings.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>
#include <limits>
#include <tuple>

#include "base/unicode.h"

namespace tandra::render {

namespace {

template <typename T, typename Less>
void stable(std::span<T> items, Less less) {
    std::stable_sort(items.begin(), items.end(), less);
}

// Larger first by total order.
bool larger_area(double a, double b) {
    return float_order_key(a) > float_order_key(b);
}

std::string lower_case(std::string_view text) {
    return to_lower(text);
}

}  // namespace

int32_t float_order_key(float v) {
    const auto bits = std::bit_cast<int32_t>(v);
    return bits < 0 ? bits ^ std::numeric_limits<int32_t>::max() : bits;
}

int64_t float_order_key(double v) {
    const auto bits = std::bit_cast<int64_t>(v);
    return bits < 0 ? bits ^ std::numeric_limits<int64_t>::max() : bits;
}

bool case_free_less(std::string_view a, std::string_view b) {
    return lower_case(a) < lower_case(b);
}

void order_blobs_for_reading(std::span<uint64_t> blobs, std::span<const BlobBounds> bounds) {
    stable(blobs, [&](uint64_t a, uint64_t b) {
        return std::tie(bounds[a].top, bounds[a].left) < std::tie(bounds[b].top, bounds[b].left);
    });
}

void order_bands(std::span<TextBand> bands) {
    stable(bands, [](const TextBand& a, const TextBand& b) { return a.top < b.top; });
}

void unique_group_ids(std::vector<uint64_t>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

void order_letter_groups(std::span<LetterGroupEdge> groups) {
    stable(groups, [](const LetterGroupEdge& a, const LetterGroupEdge& b) {
        return std::tie(a.left, a.id) < std::tie(b.left, b.id);
    });
}

void order_heaviest_groups(std::span<LetterGroupWeight> groups) {
    stable(groups, [](const LetterGroupWeight& a, const LetterGroupWeight& b) {
        return std::tie(a.weight, a.id) > std::tie(b.weight, b.id);
    });
}

void order_distances(std::span<float> values) {
    stable(values, [](float a, float b) { return a < b; });
}

void order_pictures_to_keep(std::span<WantedPictureEntry> pictures,
                            const std::map<std::string, int64_t, std::less<>>& last_wanted_ms) {
    // Read each picture's time once: the sort compares many times.
    std::vector<std::pair<std::optional<int64_t>, size_t>> keys;
    keys.reserve(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        auto found = last_wanted_ms.find(pictures[i].path);
        keys.emplace_back(
            found != last_wanted_ms.end() ? std::optional(found->second) : std::nullopt, i);
    }
    std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (a.first.has_value() != b.first.has_value()) {
            return a.first.has_value();
        }
        if (a.first && *a.first != *b.first) {
            return *a.first > *b.first;
        }
        const WantedPictureEntry& pa = pictures[a.second];
        const WantedPictureEntry& pb = pictures[b.second];
        if (pa.bytes != pb.bytes) {
            return pa.bytes > pb.bytes;
        }
        return pa.path < pb.path;
    });
    std::vector<WantedPictureEntry> sorted;
    sorted.reserve(pictures.size());
    for (const auto& key : keys) {
        sorted.push_back(std::move(pictures[key.second]));
    }
    std::move(sorted.begin(), sorted.end(), pictures.begin());
}

void order_pictures_to_evict(std::span<CachedPictureEntry> entries) {
    stable(entries, [](const CachedPictureEntry& a, const CachedPictureEntry& b) {
        // An absent use is older than every use.
        if (a.last_use_ms != b.last_use_ms) {
            return a.last_use_ms < b.last_use_ms;
        }
        return a.path < b.path;
    });
}

void order_memory_categories(std::span<MemoryCategoryRow> rows) {
    stable(rows, [](const MemoryCategoryRow& a, const MemoryCategoryRow& b) {
        const uint64_t sa = a.gpu + a.cpu;
        const uint64_t sb = b.gpu + b.cpu;
        if (sa != sb) {
            return sa > sb;
        }
        return a.name < b.name;
    });
}

void order_allocation_labels(std::span<AllocationLabelRow> rows) {
    stable(rows, [](const AllocationLabelRow& a, const AllocationLabelRow& b) {
        if (a.bytes != b.bytes) {
            return a.bytes > b.bytes;
        }
        return a.label < b.label;
    });
}

void order_media_rows(std::span<MediaStatsRow> rows) {
    stable(rows, [](const MediaStatsRow& a, const MediaStatsRow& b) {
        const uint64_t ta = a.late + a.dropped + a.sound_dry;
        const uint64_t tb = b.late + b.dropped + b.sound_dry;
        if (ta != tb) {
            return ta > tb;
        }
        return a.shown > b.shown;
    });
}

void order_counted_rows(std::span<CountedRow> rows) {
    stable(rows, [](const CountedRow& a, const CountedRow& b) {
        return a.first + a.second > b.first + b.second;
    });
}

void order_timed_names(std::span<TimedName> rows) {
    stable(rows, [](const TimedName& a, const TimedName& b) {
        return float_order_key(a.time) > float_order_key(b.time);
    });
}

void order_texts(std::span<std::string> texts) {
    stable(texts, [](const std::string& a, const std::string& b) { return a < b; });
}

void order_ids(std::span<Uuid> ids) {
    stable(ids, [](const Uuid& a, const Uuid& b) { return a.bytes < b.bytes; });
}

void order_samples(std::span<float> values) {
    stable(values, [](float a, float b) { return float_order_key(a) < float_order_key(b); });
}

int64_t hundredths_key(double v) {
    const double scaled = std::round(v * 100);  // halves away from zero
    if (std::isnan(scaled)) {
        return 0;
    }
    if (scaled >= 9223372036854775808.0) {
        return std::numeric_limits<int64_t>::max();
    }
    if (scaled < -9223372036854775808.0) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(scaled);
}

void order_capture_layers(std::span<CaptureLayerCentre> layers) {
    stable(layers, [](const CaptureLayerCentre& a, const CaptureLayerCentre& b) {
        return std::pair(hundredths_key(a.x), hundredths_key(a.y)) <
               std::pair(hundredths_key(b.x), hundredths_key(b.y));
    });
}

void order_wall_tiles(std::span<WallTileOrder> tiles) {
    stable(tiles, [](const WallTileOrder& a, const WallTileOrder& b) {
        return float_order_key(a.emphasis) < float_order_key(b.emphasis);
    });
}

void order_move_pairs(std::span<MovePairCandidate> pairs) {
    stable(pairs, [](const MovePairCandidate& a, const MovePairCandidate& b) {
        return std::tuple(a.match, float_order_key(a.distance), a.outgoing, a.incoming) <
               std::tuple(b.match, float_order_key(b.distance), b.outgoing, b.incoming);
    });
}

void order_parts_by_size(std::span<PartBox> parts) {
    stable(parts, [](const PartBox& a, const PartBox& b) {
        return larger_area(a.width * a.height, b.width * b.height);
    });
}

void order_appearing_layers(std::span<AppearingLayer> layers) {
    // std::optional orders an absent value before every present one.
    stable(layers,
           [](const AppearingLayer& a, const AppearingLayer& b) { return a.place < b.place; });
}

void order_font_faces(std::span<FontFaceChoice> faces, uint16_t wanted_weight) {
    const auto distance = [&](const FontFaceChoice& f) {
        return f.weight > wanted_weight ? f.weight - wanted_weight : wanted_weight - f.weight;
    };
    stable(faces, [&](const FontFaceChoice& a, const FontFaceChoice& b) {
        const bool an = a.style == FaceStyle::normal;
        const bool bn = b.style == FaceStyle::normal;
        if (an != bn) {
            return an;
        }
        return distance(a) < distance(b);
    });
}

void order_case_free(std::span<std::string> texts) {
    // Each text mapped once, not at every comparison.
    std::vector<std::pair<std::string, size_t>> keys;
    keys.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        keys.emplace_back(lower_case(texts[i]), i);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(texts.size());
    for (const auto& key : keys) {
        sorted.push_back(std::move(texts[key.second]));
    }
    std::move(sorted.begin(), sorted.end(), texts.begin());
}

}  // namespace tandra::render
