#include "render/layout_groups/still_picture_layout.h"

#include "model/state/model_queries.h"
#include "render/images_phase/still_pictures.h"
#include "render/layout_groups/canvas_layout_groups.h"

namespace tandra::render {
namespace {

std::optional<std::string> file_of(const Source& source) {
    if (const auto* path = property_if<ValueKind::path>(source.props, "file")) return path->text;
    if (auto text = text_property(source.props, "file")) return std::string(*text);
    return std::nullopt;
}

}  // namespace

std::optional<CanvasLayout> lay_out_with_stills(GpuRenderer& renderer, const ModelState& state,
                                                const Uuid& canvas, const Uuid& scene,
                                                int64_t time_ms) {
    if (!renderer.pictures) return CanvasLayout{};
    const PictureStores& stores = renderer.pictures->phase().stores;
    const Canvas* main = main_canvas(state);
    const Shared<Canvas>* target = state.canvases.find(canvas);
    if (main == nullptr || target == nullptr || *target == nullptr) return CanvasLayout{};

    LayoutMeasures measures;
    measures.image_file = file_of;
    measures.image_size = [&](const std::string& path) -> std::optional<MeasuredPixels> {
        auto it = stores.stills.find(path);
        if (it == stores.stills.end() || !it->second) return std::nullopt;
        return MeasuredPixels{double(it->second->width), double(it->second->height)};
    };
    const LayoutCanvas drawn = layout_canvas(**target);
    const LayoutContext context{state, measures, drawn, drawn, layout_canvas(*main), time_ms};
    const CanvasFramePlan plan = plan_canvas_frame(context, scene);

    // Only still pictures are held here; a still the reader marked opaque is drawn as such.
    auto find = [&](const QuadContent& content) -> std::optional<FoundPicture> {
        const auto* file = std::get_if<quad_contents::ImageFile>(&content);
        if (file == nullptr) return std::nullopt;
        auto it = stores.stills.find(file->path);
        if (it == stores.stills.end() || !it->second) return std::nullopt;
        const uint32_t alpha = stores.opaque_stills.contains(file->path) ? 2u : 1u;
        return FoundPicture{EntryPicture{it->second->bind_group.get(), alpha}, std::nullopt};
    };
    return canvas_layout_groups(plan, find);
}

}  // namespace tandra::render
