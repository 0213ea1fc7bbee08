#include "clock/capture_sizes/capture_size_steps.h"

#include <cstring>
#include <string>

#include "model/usage/uuid_hash_set.h"

namespace tandra::clock {
namespace {

std::string size_text(CaptureSize size) {
    return format_size_text(size.width, size.height);
}

std::string quoted_name(const Source* source) {
    std::string line = "capture: \"";
    if (source != nullptr) {
        line += source->name.text();
    }
    line += '"';
    return line;
}

}  // namespace

size_t GenerationSourceHash::operator()(const GenerationSource& key) const {
    return UuidHash{}(key.id) ^ std::hash<uint64_t>{}(key.generation) * 0x9E3779B97F4A7C15ull;
}

void lay_out_cameras(CaptureSizeMemory& memory, uint64_t generation,
                     std::span<const CapturePicture> unlaid, CaptureSizeCollection& collection,
                     const std::function<void(std::string_view)>& log) {
    for (const CapturePicture& camera : unlaid) {
        if (!memory.laid_out.strict()->insert({generation, camera.id}).second) {
            continue;
        }
        const CaptureSize size =
            fit_crop_size(camera.width, camera.height, collection.crops(camera.id));
        log(quoted_name(collection.source(camera.id)) + " lays out at " + size_text(size) +
            " (first picture " + format_size_text(camera.width, camera.height) + ")\n");
        collection.send_layout_size(camera.id, size, "Capture layout size");
    }
}

void keep_crop_bases(CaptureSizeMemory& memory, uint64_t generation,
                     std::span<const CapturePicture> captures, CaptureSizeCollection& collection,
                     std::chrono::steady_clock::time_point now,
                     const std::function<void(std::string_view)>& log) {
    auto sizes = memory.sizes.strict();
    std::erase_if(*sizes, [&](const auto& pair) {
        return pair.first.generation == generation && collection.source(pair.first.id) == nullptr;
    });
    for (const CapturePicture& capture : captures) {
        const Source* source = collection.source(capture.id);
        if (source == nullptr) {
            continue;
        }
        CaptureSizeEntry& entry = (*sizes)[{generation, capture.id}];
        const CaptureSize seen{capture.width, capture.height};
        if (!entry.steady_since || entry.last_size != seen) {
            entry.last_size = seen;
            entry.steady_since = now;
        } else if (entry.measured != seen && now - *entry.steady_since >= std::chrono::seconds(1)) {
            std::string line = quoted_name(source) + " sends " + size_text(seen);
            if (entry.measured) {
                line += " now (was " + size_text(*entry.measured) + ")";
            }
            log(line + "\n");
            entry.measured = seen;
        }
        const bool steady = entry.steady_since && entry.measured == entry.last_size;
        const std::vector<CropPx> crops = collection.crops(capture.id);
        const LayoutSizeUpdate update =
            layout_size_update(*source, crops, steady ? entry.measured : std::nullopt);
        if (const auto* set = std::get_if<layout_size_updates::Set>(&update)) {
            const CropBasisState basis{CropBasisKind::measured_on, set->size};
            if (entry.crop_basis != basis) {
                entry.crop_basis = basis;
                log(quoted_name(source) + " crops measured on its " + size_text(set->size) +
                    " picture (they keep that share of it at any size)\n");
                collection.send_layout_size(capture.id, set->size, "Crop measured");
            }
        } else if (std::holds_alternative<layout_size_updates::Clear>(update)) {
            if (entry.crop_basis.kind != CropBasisKind::no_crop) {
                entry.crop_basis = {CropBasisKind::no_crop, {}};
                log(quoted_name(source) +
                    " has no crop now; the next one is measured on the picture it sends then\n");
                collection.send_layout_size(capture.id, std::nullopt, "Crop measured");
            }
        } else {
            entry.crop_basis = {};
        }
    }
}

}  // namespace tandra::clock
