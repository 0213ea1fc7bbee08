#pragma once
// How much memory the renderer's caches and live sources hold, by kind, on the card and in main
// memory, with the GPU library's own allocation totals.
//
// The renderer measures its tables into `MemoryTables` (every texture counts 4 bytes a pixel)
// while it holds its own lock; `gpu_memory_report` only adds and sorts.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::render {

struct MemoryKind {
    std::string name;
    uint64_t count = 0;
    uint64_t gpu = 0;
    uint64_t cpu = 0;

    friend bool operator==(const MemoryKind&, const MemoryKind&) = default;
};

struct LabelTotal {
    std::string label;
    uint64_t count = 0;
    uint64_t bytes = 0;

    friend bool operator==(const LabelTotal&, const LabelTotal&) = default;
};

struct GpuMemoryReport {
    std::vector<MemoryKind> kinds;  // largest gpu + cpu first; equal totals by name
    std::optional<uint64_t> gpu_allocated;
    std::optional<uint64_t> gpu_reserved;
    uint64_t gpu_blocks = 0;
    std::vector<LabelTotal> gpu_labels;  // largest first; equal bytes by label

    friend bool operator==(const GpuMemoryReport&, const GpuMemoryReport&) = default;
};

// Width x height of a texture; it counts width x height x 4 bytes.
struct TextureSize {
    uint32_t width = 0;
    uint32_t height = 0;
};
uint64_t texture_bytes(TextureSize size);

struct PictureTextureSize {
    std::string_view key;  // the picture's file text
    TextureSize size;
};

struct PendingPictureUpload {
    TextureSize size;
    uint64_t pixel_bytes = 0;
};

struct HeldPicture {
    TextureSize texture;
    std::optional<TextureSize> second;
};

struct BackgroundMask {
    uint64_t first_buffer_pixels = 0;  // 32 bytes each
    TextureSize textures[3];
    std::optional<TextureSize> coefficients;  // the guided filter's, when it keeps them
};

struct CapturedPlane {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytes_per_pixel = 0;
};

// What a live source holds. The parts decide its kind: the first that fits of media, capture
// device, screen capture, web page, chat overlay, network video, texture-sharing receiver.
struct LiveSourceMemory {
    bool media = false;           // either of its two media playback parts
    bool capture_device = false;  // any of its three capture-device parts
    bool screen_capture = false;
    bool web_page = false;
    bool chat_overlay = false;
    bool ndi = false;
    bool spout = false;
    std::optional<TextureSize> output;
    std::vector<CapturedPlane> planes;
    std::optional<TextureSize> converted;  // of the captured planes
    uint64_t queued_frame_bytes = 0;       // read under the frame queue's lock
    uint64_t kept_frame_bytes = 0;         // the decoded frame it keeps in main memory
    std::optional<uint64_t> player_bytes;  // what its media player reports
};

struct StingerMemory {
    std::vector<CapturedPlane> planes;  // when it holds planes: these and the converted texture
    std::optional<TextureSize> converted;
    std::optional<TextureSize> output;  // counted only when it holds no planes
    uint64_t queued_frame_bytes = 0;
    uint64_t player_bytes = 0;
};

struct Allocation {
    std::string label;
    uint64_t size = 0;
};

// The GPU library's allocator report, when it gives one.
struct AllocatorReport {
    uint64_t allocated = 0;
    uint64_t reserved = 0;
    uint64_t blocks = 0;
    std::vector<Allocation> allocations;
};

struct MemoryTables {
    std::span<const PictureTextureSize> pictures;
    std::function<bool(std::string_view key)> is_slideshow_picture;
    std::span<const PendingPictureUpload> pictures_on_their_way;
    std::span<const TextureSize> text;
    std::span<const TextureSize> text_effect_inputs;
    std::span<const std::optional<uint64_t>> glyph_bitmaps;      // one per glyph cache entry
    std::span<const uint64_t> text_rasters;                      // pixel buffer length per entry
    std::span<const std::optional<TextureSize>> effect_results;  // one per entry
    std::span<const std::optional<TextureSize>> slideshow_effect_results;
    std::span<const TextureSize> frozen_pictures;
    std::span<const std::vector<HeldPicture>> held_layers;  // one list per entry
    std::span<const BackgroundMask> background_masks;
    std::span<const LiveSourceMemory> live_sources;
    std::span<const StingerMemory> stingers;
    std::optional<AllocatorReport> allocator;
};

GpuMemoryReport gpu_memory_report(const MemoryTables& tables);

// The lists a renderer measures its tables into, kept while the report is made from them.
struct MeasuredMemory {
    std::vector<PictureTextureSize> pictures;
    std::function<bool(std::string_view key)> is_slideshow_picture;
    std::vector<PendingPictureUpload> pictures_on_their_way;
    std::vector<TextureSize> text;
    std::vector<TextureSize> text_effect_inputs;
    std::vector<std::optional<uint64_t>> glyph_bitmaps;
    std::vector<uint64_t> text_rasters;
    std::vector<std::optional<TextureSize>> effect_results;
    std::vector<std::optional<TextureSize>> slideshow_effect_results;
    std::vector<TextureSize> frozen_pictures;
    std::vector<std::vector<HeldPicture>> held_layers;
    std::vector<BackgroundMask> background_masks;
    std::vector<LiveSourceMemory> live_sources;
    std::vector<StingerMemory> stingers;
    std::optional<AllocatorReport> allocator;

    // Spans over the lists above: valid while this lives unchanged.
    MemoryTables tables() const;
};

// {"gpu_allocated", "gpu_blocks", "gpu_labels", "gpu_reserved", "kinds"}: keys in byte order, a
// missing total as null, each kind as {"count", "cpu", "gpu", "name"}, each label as
// [label, count, bytes].
std::string memory_report_json(const GpuMemoryReport& report);

}  // namespace tandra::render
