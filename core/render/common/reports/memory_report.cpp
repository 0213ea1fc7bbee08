#include "render/common/reports/memory_report.h"

#include <algorithm>

#include "json/value.h"
#include "json/write.h"
#include "render/common/reports/memory_labels.h"

namespace tandra::render {

namespace {

// Rows with the same name add up; rows keep the order of their first contribution, which the
// stable sort keeps for equal totals and names.
class KindTable {
  public:
    MemoryKind& row(std::string_view name) {
        for (MemoryKind& kind : kinds_) {
            if (kind.name == name) {
                return kind;
            }
        }
        kinds_.push_back(MemoryKind{std::string(name), 0, 0, 0});
        return kinds_.back();
    }
    std::vector<MemoryKind> take() { return std::move(kinds_); }

  private:
    std::vector<MemoryKind> kinds_;
};

uint64_t planes_bytes(std::span<const CapturedPlane> planes) {
    uint64_t total = 0;
    for (const CapturedPlane& plane : planes) {
        total += uint64_t{plane.width} * plane.height * plane.bytes_per_pixel;
    }
    return total;
}

uint64_t optional_texture(const std::optional<TextureSize>& size) {
    return size ? texture_bytes(*size) : 0;
}

std::string_view live_source_kind(const LiveSourceMemory& source) {
    if (source.media) {
        return "media";
    }
    if (source.capture_device) {
        return "capture cards and cameras";
    }
    if (source.screen_capture) {
        return "screen, window and game capture";
    }
    if (source.web_page) {
        return "web pages";
    }
    if (source.chat_overlay) {
        return "chat overlays";
    }
    if (source.ndi) {
        return "ndi";
    }
    if (source.spout) {
        return "spout";
    }
    return "live sources (closed)";
}

// A sum that cannot wrap, for sorting by gpu + cpu.
unsigned __int128 total_of(const MemoryKind& kind) {
    return static_cast<unsigned __int128>(kind.gpu) + kind.cpu;
}

}  // namespace

uint64_t texture_bytes(TextureSize size) {
    return uint64_t{size.width} * size.height * 4;
}

GpuMemoryReport gpu_memory_report(const MemoryTables& tables) {
    KindTable table;
    for (const PictureTextureSize& picture : tables.pictures) {
        bool slideshow = tables.is_slideshow_picture && tables.is_slideshow_picture(picture.key);
        MemoryKind& row = table.row(slideshow ? "slideshow pictures" : "pictures");
        row.count += 1;
        row.gpu += texture_bytes(picture.size);
    }
    {
        MemoryKind& row = table.row("pictures on their way");
        for (const PendingPictureUpload& upload : tables.pictures_on_their_way) {
            row.count += 1;
            row.gpu += texture_bytes(upload.size);
            row.cpu += upload.pixel_bytes;
        }
    }
    auto textures = [&](std::string_view name, std::span<const TextureSize> sizes) {
        MemoryKind& row = table.row(name);
        row.count += sizes.size();
        for (TextureSize size : sizes) {
            row.gpu += texture_bytes(size);
        }
    };
    textures("text", tables.text);
    textures("text and color effects input", tables.text_effect_inputs);
    {
        MemoryKind& row = table.row("glyph cache");
        row.count += tables.glyph_bitmaps.size();
        for (const std::optional<uint64_t>& bitmap : tables.glyph_bitmaps) {
            row.cpu += bitmap.value_or(0);
        }
    }
    {
        MemoryKind& row = table.row("text rasters");
        row.count += tables.text_rasters.size();
        for (uint64_t bytes : tables.text_rasters) {
            row.cpu += bytes;
        }
    }
    auto results = [&](std::string_view name, std::span<const std::optional<TextureSize>> sizes) {
        MemoryKind& row = table.row(name);
        row.count += sizes.size();
        for (const std::optional<TextureSize>& size : sizes) {
            row.gpu += optional_texture(size);
        }
    };
    results("effects results", tables.effect_results);
    results("slideshow effects results", tables.slideshow_effect_results);
    textures("frozen pictures", tables.frozen_pictures);
    {
        MemoryKind& row = table.row("held layers");
        row.count += tables.held_layers.size();
        for (const std::vector<HeldPicture>& held : tables.held_layers) {
            for (const HeldPicture& picture : held) {
                row.gpu += texture_bytes(picture.texture) + optional_texture(picture.second);
            }
        }
    }
    {
        MemoryKind& row = table.row("background removal masks");
        row.count += tables.background_masks.size();
        for (const BackgroundMask& mask : tables.background_masks) {
            row.gpu += mask.first_buffer_pixels * 32 + 176;
            for (TextureSize size : mask.textures) {
                row.gpu += texture_bytes(size);
            }
            row.gpu += optional_texture(mask.coefficients);
        }
    }
    for (const LiveSourceMemory& source : tables.live_sources) {
        MemoryKind& row = table.row(live_source_kind(source));
        row.count += 1;
        row.gpu += optional_texture(source.output) + planes_bytes(source.planes) +
                   optional_texture(source.converted) + source.queued_frame_bytes;
        row.cpu += source.kept_frame_bytes + source.player_bytes.value_or(0);
    }
    {
        MemoryKind& row = table.row("stingers");
        row.count += tables.stingers.size();
        for (const StingerMemory& stinger : tables.stingers) {
            row.gpu += stinger.planes.empty()
                           ? optional_texture(stinger.output)
                           : planes_bytes(stinger.planes) + optional_texture(stinger.converted);
            row.gpu += stinger.queued_frame_bytes;
            row.cpu += stinger.player_bytes;
        }
    }

    GpuMemoryReport report;
    report.kinds = table.take();
    std::stable_sort(report.kinds.begin(), report.kinds.end(),
                     [](const MemoryKind& a, const MemoryKind& b) {
                         if (total_of(a) != total_of(b)) {
                             return total_of(a) > total_of(b);
                         }
                         return a.name < b.name;  // byte-wise: a prefix comes first
                     });
    if (tables.allocator) {
        const AllocatorReport& allocator = *tables.allocator;
        report.gpu_allocated = allocator.allocated;
        report.gpu_reserved = allocator.reserved;
        report.gpu_blocks = allocator.blocks;
        for (const Allocation& allocation : allocator.allocations) {
            const std::string group = memory_label_group(allocation.label);
            auto found = std::find_if(report.gpu_labels.begin(), report.gpu_labels.end(),
                                      [&](const LabelTotal& t) { return t.label == group; });
            if (found == report.gpu_labels.end()) {
                report.gpu_labels.push_back({group, 0, 0});
                found = report.gpu_labels.end() - 1;
            }
            found->count += 1;
            found->bytes += allocation.size;
        }
        std::stable_sort(report.gpu_labels.begin(), report.gpu_labels.end(),
                         [](const LabelTotal& a, const LabelTotal& b) {
                             if (a.bytes != b.bytes) {
                                 return a.bytes > b.bytes;
                             }
                             return a.label < b.label;
                         });
    }
    return report;
}

MemoryTables MeasuredMemory::tables() const {
    MemoryTables tables;
    tables.pictures = pictures;
    tables.is_slideshow_picture = is_slideshow_picture;
    tables.pictures_on_their_way = pictures_on_their_way;
    tables.text = text;
    tables.text_effect_inputs = text_effect_inputs;
    tables.glyph_bitmaps = glyph_bitmaps;
    tables.text_rasters = text_rasters;
    tables.effect_results = effect_results;
    tables.slideshow_effect_results = slideshow_effect_results;
    tables.frozen_pictures = frozen_pictures;
    tables.held_layers = held_layers;
    tables.background_masks = background_masks;
    tables.live_sources = live_sources;
    tables.stingers = stingers;
    tables.allocator = allocator;
    return tables;
}

std::string memory_report_json(const GpuMemoryReport& report) {
    // json::Object keeps its members in byte order of their keys, as the report's form asks.
    json::Array kinds;
    for (const MemoryKind& kind : report.kinds) {
        json::Object row;
        row.emplace("count", kind.count);
        row.emplace("cpu", kind.cpu);
        row.emplace("gpu", kind.gpu);
        row.emplace("name", kind.name);
        kinds.emplace_back(std::move(row));
    }
    json::Array labels;
    for (const LabelTotal& label : report.gpu_labels) {
        labels.emplace_back(json::Array{json::Value(label.label), json::Value(label.count),
                                        json::Value(label.bytes)});
    }
    auto total = [](const std::optional<uint64_t>& v) {
        return v ? json::Value(*v) : json::Value(nullptr);
    };
    json::Object out;
    out.emplace("gpu_allocated", total(report.gpu_allocated));
    out.emplace("gpu_blocks", report.gpu_blocks);
    out.emplace("gpu_labels", std::move(labels));
    out.emplace("gpu_reserved", total(report.gpu_reserved));
    out.emplace("kinds", std::move(kinds));
    return json::to_compact_text(json::Value(std::move(out)));
}

}  // namespace tandra::render
