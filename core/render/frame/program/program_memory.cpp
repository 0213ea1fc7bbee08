#include "render/frame/program/program_memory.h"

#include "render/frame/program/program_phases.h"
#include "render/passes/segmentation/person_matte.h"

namespace tandra::clock {
namespace {

std::optional<render::TextureSize> memory_size_of(const render::GpuPicture& picture) {
    if (!picture) {
        return std::nullopt;
    }
    return render::TextureSize{picture->spec.width, picture->spec.height};
}

render::TextureSize memory_size_of(std::pair<uint32_t, uint32_t> size) {
    return {size.first, size.second};
}

}  // namespace

std::vector<render::TextureSize> text_picture_sizes(const render::TextPictures& texts) {
    std::vector<render::TextureSize> sizes;
    for (const auto& [job, picture] : texts.textures) {
        if (picture) {
            if (std::optional<render::TextureSize> size = memory_size_of(picture->texture)) {
                sizes.push_back(*size);
            }
        }
    }
    return sizes;
}

std::vector<render::TextureSize> layer_input_sizes(const render::LayerTextures& inputs) {
    std::vector<render::TextureSize> sizes;
    for (const auto& [source, input] : inputs) {
        if (std::optional<render::TextureSize> size = memory_size_of(input.picture.texture)) {
            sizes.push_back(*size);
        }
    }
    return sizes;
}

std::vector<render::TextureSize> frozen_picture_sizes(const render::FrozenLayers& frozen) {
    std::vector<render::TextureSize> sizes;
    for (std::pair<uint32_t, uint32_t> size : frozen.picture_sizes()) {
        sizes.push_back(memory_size_of(size));
    }
    return sizes;
}

std::vector<std::optional<render::TextureSize>> effect_result_sizes(
    const render::FilteredLayerPictures& results) {
    std::vector<std::optional<render::TextureSize>> sizes;
    for (const auto& [source, result] : results) {
        sizes.push_back(memory_size_of(result.picture));
    }
    return sizes;
}

std::vector<std::optional<render::TextureSize>> slide_result_sizes(
    const render::FilteredSlidePictures& results) {
    std::vector<std::optional<render::TextureSize>> sizes;
    for (const auto& [slide, result] : results) {
        sizes.push_back(memory_size_of(result.picture));
    }
    return sizes;
}

std::vector<std::vector<render::HeldPicture>> held_layer_pictures(
    const render::LayerFilterCaches& caches) {
    std::vector<std::vector<render::HeldPicture>> held;
    for (const auto& [filter, kept] : caches.freeze) {
        std::vector<render::HeldPicture>& entry = held.emplace_back();
        if (std::optional<render::TextureSize> size = memory_size_of(kept.picture.texture)) {
            entry.push_back({*size, std::nullopt});
        }
    }
    return held;
}

std::vector<render::BackgroundMask> background_masks(const render::SegmentationStates& states) {
    std::vector<render::BackgroundMask> masks;
    for (const auto& [key, state] : states) {
        render::BackgroundMask& mask = masks.emplace_back();
        mask.first_buffer_pixels = uint64_t{state.processing.width} * state.processing.height;
        mask.textures[0] = memory_size_of(state.matte.texture).value_or(render::TextureSize{});
        if (state.passes) {
            const std::vector<std::pair<uint32_t, uint32_t>> more =
                render::person_matte_textures(*state.passes);
            for (size_t i = 0; i < more.size(); ++i) {
                if (i < 2) {
                    mask.textures[i + 1] = memory_size_of(more[i]);
                } else {
                    mask.coefficients = memory_size_of(more[i]);
                }
            }
        }
    }
    return masks;
}

render::LiveSourceMemory live_source_memory(const render::LiveRecord& record,
                                            const render::SourceRuntime* runtime,
                                            std::optional<LiveFeedUploads::FeedKind> feed) {
    using Kind = LiveFeedUploads::FeedKind;
    render::LiveSourceMemory memory;
    memory.media = feed == Kind::player || (runtime != nullptr && runtime->media.has_value());
    memory.capture_device = feed == Kind::capture_device ||
                            (runtime != nullptr && (runtime->camera || runtime->capture));
    memory.screen_capture = feed == Kind::screen_capture;
    if (runtime != nullptr) {
        memory.web_page = runtime->web_page != nullptr;
        memory.chat_overlay = runtime->chat != nullptr;
        memory.ndi = runtime->ndi != nullptr;
        memory.spout = runtime->spout != nullptr;
    }
    if (record.picture) {
        memory.output = memory_size_of(record.picture->texture)
                            .value_or(render::TextureSize{record.picture->width,
                                                          record.picture->height});
    }
    if (record.slots) {
        // The shared textures it copies its frames from wait on the card beside its picture.
        for (const render::SharedTexture& slot : record.slots->textures) {
            if (slot) {
                memory.queued_frame_bytes +=
                    render::texture_bytes({record.slots->width, record.slots->height});
            }
        }
    }
    if (const auto* frame = std::get_if<render::MemoryFrame>(&record.current)) {
        memory.kept_frame_bytes = frame->bytes ? frame->bytes->size() : 0;
    }
    return memory;
}

std::vector<render::StingerMemory> stinger_memory(const render::StingerPictures& pictures) {
    std::vector<render::StingerMemory> stingers;
    for (const auto& [path, picture] : pictures.pictures()) {
        render::StingerMemory& stinger = stingers.emplace_back();
        stinger.output = memory_size_of(picture);
    }
    return stingers;
}

void ProgramPhases::measure_memory(render::MeasuredMemory& measured) const {
    measured.text = text_picture_sizes(texts_);
    if (parts_.text.kept_memory) {
        parts_.text.kept_memory(measured.glyph_bitmaps, measured.text_rasters);
    }
    measured.text_effect_inputs = layer_input_sizes(filter_phase_.layer_textures());
    measured.effect_results = effect_result_sizes(filter_phase_.pictures());
    measured.slideshow_effect_results = slide_result_sizes(filter_phase_.slide_pictures());
    measured.frozen_pictures = frozen_picture_sizes(frozen_layers_);
    measured.held_layers = held_layer_pictures(layer_caches_);
    measured.background_masks = background_masks(layer_caches_.segmentation);
    if (renderer_.pictures) {
        for (const auto& [id, record] : renderer_.pictures->phase().stores.live) {
            const auto runtime = live_sources_.runtimes.find(id);
            measured.live_sources.push_back(live_source_memory(
                record, runtime == live_sources_.runtimes.end() ? nullptr : &runtime->second,
                live_feeds_.feed_kind(id)));
        }
    }
    measured.stingers = stinger_memory(stinger_pictures_);
}

}  // namespace tandra::clock
