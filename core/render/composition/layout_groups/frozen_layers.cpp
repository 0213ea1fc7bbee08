#include "render/composition/layout_groups/frozen_layers.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "gpu/shader.h"
#include "render/card/shaders/bindings.h"
#include "render/card/shaders/full_screen_pass.h"
#include "render/card/shaders/full_screen_vertex_wgsl.h"
#include "render/card/textures/texture_maker.h"

namespace tandra::render {
namespace {

constexpr uint32_t frozen_format = WGPUTextureFormat_RGBA16Float;

// The sampled picture as it is: a sRGB picture is read as linear light and kept so, a straight
// or premultiplied one keeps its alpha as it is.
constexpr std::string_view copy_head = R"(
@group(0) @binding(0) var src: texture_2d<f32>;
@group(0) @binding(1) var samp: sampler;

)";
constexpr std::string_view copy_tail = R"(
@fragment fn fs(in: VsOut) -> @location(0) vec4f {
    return textureSample(src, samp, in.uv);
}
)";
constexpr std::string_view copy_code = joined_text<copy_head, full_screen_vertex_wgsl, copy_tail>;

}  // namespace

Result<FrozenPicture> FrozenLayers::copy_picture(gpu::Device& device, WGPUBindGroupLayout layout,
                                                 WGPUSampler sampler, const EntryPicture& from,
                                                 uint32_t width, uint32_t height) {
    if (from.group == nullptr) {
        return fail("a frozen layer has no picture to copy");
    }
    if (!copy_pipeline_) {
        copy_module_ = std::move(TRY(gpu::compile_wgsl(device, "frozen copy", copy_code)).module);
        const WGPUBindGroupLayout groups[] = {layout};
        copy_layout_ = TRY(create_pipeline_layout(device, "frozen copy", groups));
        copy_pipeline_ = TRY(create_full_screen_pipeline(
            device, {"frozen copy", copy_module_.get(), "fs", copy_layout_.get(), frozen_format,
                     std::nullopt}));
    }
    const uint32_t largest = std::max<uint32_t>(device.limits().maxTextureDimension2D, 1);
    TextureSpec spec;
    spec.label = "frozen layer";
    spec.width = std::clamp<uint32_t>(width, 1, largest);
    spec.height = std::clamp<uint32_t>(height, 1, largest);
    spec.format = frozen_format;
    spec.usage = WGPUTextureUsage_TextureBinding | WGPUTextureUsage_RenderAttachment;
    FrozenPicture out;
    out.texture = TRY(make_texture_directly(device, spec));
    const WGPUBindGroup groups[] = {from.group};
    TRY(draw_full_screen(device, copy_pipeline_.get(), groups, out.texture->texture.get()));
    out.group = TRY(create_texture_group(device, layout, out.texture->view.get(), sampler));
    out.alpha_mode = from.alpha_mode;
    return out;
}

bool drawn_again_in_place(const QuadContent& content) {
    return std::holds_alternative<quad_contents::Text>(content) ||
           std::holds_alternative<quad_contents::SourcePicture>(content) ||
           std::holds_alternative<quad_contents::LiveFrame>(content);
}

std::string frozen_picture_path(const Uuid& canvas, const Uuid& layer) {
    return std::string(frozen_picture_prefix) + uuid_text(canvas) + ":" + uuid_text(layer);
}

FrozenLayouts* FrozenLayers::on_air(const ModelState& state, const Uuid& canvas,
                                    const Uuid& scene) {
    const Uuid* program = state.program.find(canvas);
    const auto found = canvases_.find(canvas);
    const bool side = found != canvases_.end() &&
                      std::find(found->second.sides.begin(), found->second.sides.end(), scene) !=
                          found->second.sides.end();
    if (!side && (program == nullptr || !(*program == scene))) {
        return nullptr;
    }
    return &canvases_[canvas].layouts;
}

void FrozenLayers::set_transition_sides(const Uuid& canvas, std::vector<Uuid> sides) {
    if (sides.empty() && !canvases_.contains(canvas)) {
        return;
    }
    canvases_[canvas].sides = std::move(sides);
}

void FrozenLayers::hold_measured(const Uuid& canvas) {
    const auto found = canvases_.find(canvas);
    if (found == canvases_.end()) {
        return;
    }
    Canvas& held = found->second;
    for (auto& [layer, frozen] : std::exchange(held.layouts.measured, {})) {
        if (held.layouts.held.contains(layer)) {
            continue;  // laid out twice before it was held: the first measure holds
        }
        if (drawn_again_in_place(frozen.measured.content)) {
            held.copies_due.insert(layer);
        }
        held.layouts.held.emplace(layer, std::move(frozen));
    }
}

void FrozenLayers::copy_due_pictures(const Uuid& canvas, const CopyPicture& copy) {
    const auto found = canvases_.find(canvas);
    if (found == canvases_.end() || !copy) {
        return;
    }
    Canvas& held = found->second;
    for (const Uuid& layer : std::exchange(held.copies_due, {})) {
        const auto frozen = held.layouts.held.find(layer);
        if (frozen == held.layouts.held.end()) {
            continue;
        }
        if (std::optional<FrozenPicture> picture = copy(frozen->second.measured)) {
            held.pictures.insert_or_assign(layer, std::move(*picture));
            frozen->second.measured.content =
                quad_contents::ImageFile{frozen_picture_path(canvas, layer), std::nullopt};
        }
    }
}

const FrozenPicture* FrozenLayers::picture(std::string_view path) const {
    if (!path.starts_with(frozen_picture_prefix)) {
        return nullptr;
    }
    for (const auto& [canvas, held] : canvases_) {
        for (const auto& [layer, picture] : held.pictures) {
            if (frozen_picture_path(canvas, layer) == path) {
                return &picture;
            }
        }
    }
    return nullptr;
}

void FrozenLayers::begin_on_air_layout(const Uuid& canvas) {
    if (const auto found = canvases_.find(canvas); found != canvases_.end()) {
        found->second.layouts.laid_out.clear();
    }
}

void FrozenLayers::end_on_air_layout(const Uuid& canvas) {
    const auto found = canvases_.find(canvas);
    if (found == canvases_.end()) {
        return;
    }
    Canvas& held = found->second;
    const std::set<Uuid>& laid = held.layouts.laid_out;
    std::erase_if(held.layouts.held, [&](const auto& entry) { return !laid.contains(entry.first); });
    std::erase_if(held.pictures, [&](const auto& entry) { return !laid.contains(entry.first); });
    std::erase_if(held.copies_due, [&](const Uuid& layer) { return !laid.contains(layer); });
    if (held.layouts.held.empty() && held.sides.empty() && held.layouts.measured.empty()) {
        canvases_.erase(found);
    }
}

size_t FrozenLayers::held_count() const {
    size_t count = 0;
    for (const auto& [canvas, held] : canvases_) {
        count += held.layouts.held.size();
    }
    return count;
}

std::vector<std::pair<uint32_t, uint32_t>> FrozenLayers::picture_sizes() const {
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    for (const auto& [canvas, held] : canvases_) {
        for (const auto& [layer, picture] : held.pictures) {
            if (picture.texture) {
                sizes.emplace_back(picture.texture->spec.width, picture.texture->spec.height);
            }
        }
    }
    return sizes;
}

}  // namespace tandra::render
