#pragma once
// The orders the render passes sort their working sets in. Each says its keys, their directions
// and whether equal elements keep their input order (all here do: every sort is stable). Floats
// that may be NaN compare by IEEE 754 total order: -NaN first, then -inf ... -0, +0 ... +inf, and
// +NaN last. Texts compare by unsigned bytes, a prefix first; "case-free" compares the full
// Unicode lower-case forms. Counter sums wrap at 64 bits.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/uuid.h"

namespace tandra::render {

// The totalOrder predicate as a signed integer key: all bits but the sign flipped for negatives.
int32_t float_order_key(float v);
int64_t float_order_key(double v);

// Both texts mapped to lower case with the full Unicode mapping (final sigma included), then
// compared by bytes; true when a comes first.
bool case_free_less(std::string_view a, std::string_view b);

// --- Neon-sign tracer -------------------------------------------------------------------------

struct BlobBounds {
    uint32_t left = 0;
    uint32_t top = 0;
};
// Blob indices by top row, then left column (discovery order for ties).
void order_blobs_for_reading(std::span<uint64_t> blobs, std::span<const BlobBounds> bounds);

// Text-line bands top to bottom, by their top (creation order for equal tops).
struct TextBand {
    double top = 0;
    double bottom = 0;
    std::vector<uint64_t> blobs;
};
void order_bands(std::span<TextBand> bands);

// The letter-group ids of one band ascending with repeats removed.
void unique_group_ids(std::vector<uint64_t>& ids);

// Letter groups left to right: by the left edge the caller found in the band (0 for a group none
// of whose blobs lies there), then by id.
struct LetterGroupEdge {
    uint64_t id = 0;
    uint32_t left = 0;
};
void order_letter_groups(std::span<LetterGroupEdge> groups);

// The heaviest letter groups first: weight descending, then id descending.
struct LetterGroupWeight {
    uint32_t weight = 0;
    uint64_t id = 0;
    friend bool operator==(const LetterGroupWeight&, const LetterGroupWeight&) = default;
};
void order_heaviest_groups(std::span<LetterGroupWeight> groups);

// Distance values and ridge widths, ascending.
void order_distances(std::span<float> values);

// --- Pictures on the card ---------------------------------------------------------------------

struct WantedPictureEntry {
    std::string path;
    uint64_t bytes = 0;
};
// Kept within the budget: pictures wanted lately first (latest first), those never wanted after;
// then the larger first; then by path.
void order_pictures_to_keep(std::span<WantedPictureEntry> pictures,
                            const std::map<std::string, int64_t, std::less<>>& last_wanted_ms);

struct CachedPictureEntry {
    std::optional<int64_t> last_use_ms;
    std::string path;
    uint64_t bytes = 0;
};
// Evicted first: never used, then the oldest use; then by path.
void order_pictures_to_evict(std::span<CachedPictureEntry> entries);

// Uploads whose picture the frame wants move to the front; each class keeps its queue order.
template <typename Upload, typename KeyOf>
void order_pending_uploads(std::vector<Upload>& queue,
                           const std::set<std::string, std::less<>>& wanted, KeyOf key_of);

// --- Reports -----------------------------------------------------------------------------------

struct MemoryCategoryRow {
    std::string name;
    uint64_t count = 0, gpu = 0, cpu = 0;
};
// Card plus memory bytes descending (wrapping sum), then name.
void order_memory_categories(std::span<MemoryCategoryRow> rows);

struct AllocationLabelRow {
    std::string label;
    uint64_t count = 0, bytes = 0;
};
// Bytes descending, then label.
void order_allocation_labels(std::span<AllocationLabelRow> rows);

struct MediaStatsRow {
    std::string name;
    uint64_t shown = 0, late = 0, dropped = 0, sound_dry = 0;
};
// late + dropped + sound_dry descending, then shown descending.
void order_media_rows(std::span<MediaStatsRow> rows);

// A screen or web row's two counters ("sent" + "uploaded", "drawn" + "uploaded") descending.
struct CountedRow {
    std::string name;
    uint64_t first = 0, second = 0;
};
void order_counted_rows(std::span<CountedRow> rows);

struct TimedName {
    std::string name;
    double time = 0;
};
// The "stages" and "items" lists: the longest time first.
void order_timed_names(std::span<TimedName> rows);

// Name lists and watched paths: by bytes.
void order_texts(std::span<std::string> texts);

// --- Layouts, transitions and effects ---------------------------------------------------------

// Ambient filters and node ids: by id bytes.
void order_ids(std::span<Uuid> ids);

// One channel of the ambient samples, chroma distances: ascending by total order.
void order_samples(std::span<float> values);

struct CaptureLayerCentre {
    Uuid source;
    double x = 0, y = 0;
};
// By x then y in hundredths, each rounded half away from zero and saturated to 64 bits (NaN 0).
void order_capture_layers(std::span<CaptureLayerCentre> layers);
int64_t hundredths_key(double v);

struct WallTileOrder {
    size_t tile = 0;
    float emphasis = 0;
};
// The emphasised tile drawn last: emphasis ascending by total order.
void order_wall_tiles(std::span<WallTileOrder> tiles);

struct MovePairCandidate {
    double distance = 0;
    uint64_t outgoing = 0;
    uint8_t match = 3;  // 0 same identity, 1 same names, 2 a shared id, 3 none
    uint64_t incoming = 0;
};
// Match class, distance (total order), outgoing index, incoming index; all ascending.
void order_move_pairs(std::span<MovePairCandidate> pairs);

struct PartBox {
    size_t part = 0;
    double width = 0, height = 0;
};
// The largest area first, by total order.
void order_parts_by_size(std::span<PartBox> parts);

struct AppearingLayer {
    size_t layer = 0;
    std::optional<uint64_t> place;
};
// Layers without a place first, then by place.
void order_appearing_layers(std::span<AppearingLayer> layers);

enum class FaceStyle : uint8_t { normal, italic, oblique };
struct FontFaceChoice {
    size_t face = 0;
    FaceStyle style = FaceStyle::normal;
    uint16_t weight = 400;
};
// Normal faces first, then the nearest weight to the one wanted.
void order_font_faces(std::span<FontFaceChoice> faces, uint16_t wanted_weight);

// Font families and slideshow folder entries: case-free ascending.
void order_case_free(std::span<std::string> texts);

template <typename Upload, typename KeyOf>
void order_pending_uploads(std::vector<Upload>& queue,
                           const std::set<std::string, std::less<>>& wanted, KeyOf key_of) {
    std::vector<Upload> front;
    std::vector<Upload> back;
    for (Upload& upload : queue) {
        (wanted.contains(key_of(upload)) ? front : back).push_back(std::move(upload));
    }
    queue = std::move(front);
    for (Upload& upload : back) {
        queue.push_back(std::move(upload));
    }
}

}  // namespace tandra::render
