#include "render/composition/layout_groups/visualizer_pictures.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "gpu/owned.h"
#include "gpu/text.h"
#include "render/generated/visualizer/visualizer_settings.h"

namespace tandra::render {
namespace {

constexpr std::string_view pass_label = "visualizer pictures";

std::span<const uint8_t> block_bytes(const VisualizerLook& look) {
    return {reinterpret_cast<const uint8_t*>(&look), sizeof(look)};
}

// One encoder for every picture drawn this tick, submitted once when any was recorded.
class PictureEncoder {
  public:
    explicit PictureEncoder(gpu::Device& device) : device_(device) {}

    WGPUCommandEncoder get() {
        if (!encoder_) {
            const gpu::Procs& procs = device_.procs();
            WGPUCommandEncoderDescriptor descriptor{};
            descriptor.label = gpu::view_of(pass_label);
            encoder_ = gpu::Owned(procs.DeviceCreateCommandEncoder(device_.raw(), &descriptor),
                                  procs.CommandEncoderRelease);
        }
        return encoder_.get();
    }

    Result<void> submit() {
        if (!encoder_)
            return {};
        const gpu::Procs& procs = device_.procs();
        gpu::Owned commands(procs.CommandEncoderFinish(encoder_.get(), nullptr),
                            procs.CommandBufferRelease);
        encoder_ = {};
        if (!commands)
            return fail(std::string(pass_label) + ": the commands could not be finished");
        WGPUCommandBuffer raw = commands.get();
        return device_.submit({&raw, 1});
    }

  private:
    gpu::Device& device_;
    gpu::Owned<WGPUCommandEncoder> encoder_;
};

}  // namespace

visualizer::VisualizerGradient visualizer_gradient(const Fill& fill) {
    visualizer::VisualizerGradient gradient;
    gradient.kind = fill.kind;
    gradient.angle_degrees = static_cast<float>(fill.angle);
    for (size_t i = 0; i < gradient.colours.size(); ++i)
        gradient.colours[i] = fill_color_at(fill, static_cast<float>(i) / 63.0f);
    return gradient;
}

std::array<uint32_t, 2> visualizer_pixels(const Source& source, double reference_height) {
    const visualizer::VisualizerSize size = visualizer::visualizer_natural_size(
        visualizer::read_visualizer_settings(source.props).size, reference_height);
    return {size.width, size.height};
}

WGPUBindGroup visualizer_picture(const VisualizerPictures& pictures, const Uuid& source,
                                 std::array<uint32_t, 2> size) {
    const auto found = pictures.pictures.find({source, size});
    if (found == pictures.pictures.end() || !found->second.texture.group)
        return nullptr;
    return found->second.texture.group->get();
}

void update_visualizer_pictures(const VisualizerDrawKit& kit, VisualizerPictures& pictures,
                                const ModelState& snapshot, const std::set<Uuid>& on_program,
                                visualizer::VisualizerRegistry& registry) {
    std::set<std::pair<Uuid, std::array<uint32_t, 2>>> wanted;
    PictureEncoder encoder(kit.device);
    std::vector<std::pair<std::pair<Uuid, std::array<uint32_t, 2>>, VisualizerPicture>> made;
    for (const auto& [id, source] : snapshot.sources) {
        if (source->type_id != "tandra.visualizer")
            continue;
        const visualizer::VisualizerSettings settings =
            visualizer::read_visualizer_settings(source->props);
        std::optional<visualizer::VisualizerGradient> gradient;
        if (settings.fill) {
            if (const std::optional<Fill> fill = fill_from_json(*settings.fill))
                gradient = visualizer_gradient(*fill);
        }
        if (on_program.contains(id))
            registry.mark_drawn(id);
        const std::shared_ptr<const visualizer::VisualizerFrame> frame = registry.frame(id);
        for (const auto& [canvas_id, canvas] : snapshot.canvases) {
            const double reference = std::max<uint32_t>(canvas->reference_height_px, 1);
            const std::pair key{id, visualizer_pixels(*source, reference)};
            if (!wanted.insert(key).second)
                continue;
            const auto [natural_w, natural_h] = key.second;
            // The picture is the natural size, each side held to what the card takes.
            const PictureSize size{std::min(natural_w, kit.largest_side),
                                   std::min(natural_h, kit.largest_side)};
            const VisualizerLook look = visualizer::visualizer_params(
                settings, frame.get(), size.width, size.height, natural_w, natural_h,
                gradient ? &*gradient : nullptr);
            const uint64_t fingerprint = visualizer::params_fingerprint(look);
            const auto held = pictures.pictures.find(key);
            if (held != pictures.pictures.end() && held->second.fingerprint == fingerprint &&
                held->second.texture.drawn.size == size)
                continue;
            const GeneratedKind kind{"visualizer", "visualizer params",
                                     "visualizer:", kit.pipeline};
            Result<GeneratedTexture> drawn = draw_generated_picture(
                kit.device, encoder.get(), kit.kit, kind, block_bytes(look), size);
            if (!drawn) {
                pictures.failure = drawn.error().message;
                pictures.pictures.erase(key);
                continue;
            }
            drawn->drawn.current_hash = fingerprint;
            drawn->drawn.still_hash = fingerprint;
            made.emplace_back(key, VisualizerPicture{fingerprint, std::move(*drawn)});
        }
    }
    // The new pictures replace the kept ones only once their passes are on the queue.
    if (Result<void> submitted = encoder.submit(); !submitted) {
        pictures.failure = submitted.error().message;
        for (const auto& [key, picture] : made)
            pictures.pictures.erase(key);
    } else {
        for (auto& [key, picture] : made) {
            pictures.pictures.insert_or_assign(key, std::move(picture));
            ++pictures.drawn;
        }
    }
    std::erase_if(pictures.pictures,
                  [&](const auto& entry) { return !wanted.contains(entry.first); });
}

}  // namespace tandra::render
