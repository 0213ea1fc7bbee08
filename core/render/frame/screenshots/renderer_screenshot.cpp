#include "render/frame/screenshots/renderer_screenshot.h"

#include <utility>
#include <variant>
#include <vector>

#include "model/commands/command_error.h"
#include "model/commands/commands_canvas.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/new_id.h"
#include "model/records/values/property_bag.h"
#include "model/state/model_queries.h"
#include "render/frame/canvas_capture/canvas_capture.h"
#include "render/images/natural_sizes/natural_size.h"
#include "render/composition/layout_groups/filtered_layer_pictures.h"
#include "render/passes/filter_params/pass_records.h"
#include "render/passes/layer_crops/crop_filter_steps.h"
#include "render/passes/filter_passes/filter_pass.h"
#include "render/passes/filter_passes/pass_target.h"

namespace tandra::render {
namespace {

// Premultiplied input, premultiplied output.
constexpr int8_t premultiplied = 1;

// Sets a flag for as long as it lives, whatever way the call ends.
struct FlagWhile {
    explicit FlagWhile(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagWhile() { flag_ = false; }
    FlagWhile(const FlagWhile&) = delete;
    FlagWhile& operator=(const FlagWhile&) = delete;

  private:
    bool& flag_;
};

bool shows_target(const ModelState& state, const Item& item, const ShotTarget& shot) {
    if (shot.kind == ShotKind::scene) {
        const auto* nested = std::get_if<item_contents::Scene>(&item.content);
        return nested != nullptr && nested->scene == shot.target;
    }
    const auto* shown = std::get_if<item_contents::Source>(&item.content);
    if (shown == nullptr) {
        return false;
    }
    return shown->source == shot.target || source_link_target(state, shown->source) == shot.target;
}

RenderResult<Screenshot> read_back_one(FrameRoad& road, gpu::Owned<WGPUCommandEncoder> encoder,
                                       const GpuPicture& picture, uint32_t width, uint32_t height,
                                       const FrameResult& result) {
    PicturesRead read = TRY(read_back_pictures(
        road, std::move(encoder), {PictureToRead{picture, width, height}}, road.now(), result));
    if (read.pictures.empty()) {
        return render_failure(RenderError::Kind::Readback, "the read-back came back empty");
    }
    return Screenshot{std::move(read.pictures.front()), width, height};
}

// The canvas drawn once as a tick at `unix_ms`, read back.
RenderResult<Screenshot> draw_and_read(FrameRoad& road, FramePassState& pass, FramePhases& phases,
                                       const ModelState& state, FrameRequest request,
                                       int64_t unix_ms) {
    pass.wall_ms = [unix_ms] { return unix_ms; };
    request.frame_time_ms = unix_ms;
    request.tick = true;
    RenderedFrame frame = TRY(render_with_frame_time(road, pass, phases, state, request));
    return read_back_one(road, std::move(frame.encoder), frame.picture, request.width,
                         request.height, frame.result);
}

// The first layer picture of the item copied at its own size and read back; none when the item
// holds no picture.
std::optional<RenderResult<Screenshot>> copy_layer(FrameRoad& road, const ItemLayerRecord& record) {
    if (record.layers.empty() || !record.layers.front() || !record.layers.front()->picture ||
        !record.layers.front()->group) {
        return std::nullopt;
    }
    const ItemLayerPicture& layer = *record.layers.front();
    const uint32_t width = layer.picture->spec.width;
    const uint32_t height = layer.picture->spec.height;
    const gpu::Procs& procs = road.device.procs();
    WGPUCommandEncoderDescriptor descriptor{};
    descriptor.label = {"screenshot", 10};
    gpu::Owned<WGPUCommandEncoder> encoder(
        procs.DeviceCreateCommandEncoder(road.device.raw(), &descriptor),
        procs.CommandEncoderRelease);
    PassRenderer passes{road};
    const PassOutput copy = filter_pass(passes, encoder.get(), layer.group->get(), nullptr, nullptr,
                                        copy_params(width, height, premultiplied), width, height);
    if (passes.out_of_room || !copy.texture) {
        // The card refused the copy's target: what stands in for it is too small to read back.
        return render_failure(RenderError::Kind::OutOfMemory, {});
    }
    FrameResult result;
    result.width = width;
    result.height = height;
    return read_back_one(road, std::move(encoder), copy.texture, width, height, result);
}

// The edit that puts the source alone on a private copy: the main canvas at the shot's size and
// a scene "Screenshot <id>" holding one item that shows the source.
Transaction screenshot_transaction(const Canvas& main, const Uuid& source, ScreenshotSize size,
                                   const Uuid& scene, const Uuid& item_id) {
    Transaction transaction;
    transaction.label = "screenshot";
    transaction.origin = origins::System{};
    commands::SetCanvasResolution resolution;
    resolution.canvas = main.id;
    resolution.w = size.first;
    resolution.h = size.second;
    // Only the new scene is drawn, so how the others follow a new shape does not matter; the
    // command only wants to be told when the shape changes.
    if (uint64_t{size.first} * main.resolution.height !=
        uint64_t{size.second} * main.resolution.width) {
        resolution.aspect_policy = AspectPolicy::keep_centered;
    }
    transaction.commands.emplace_back(std::move(resolution));
    transaction.commands.emplace_back(
        commands::CreateScene{scene, "Screenshot " + uuid_text(scene), std::nullopt});
    Item item;
    item.id = item_id;
    item.content = item_contents::Source{source};
    // A shot at the source's own size is that source edge to edge. Laid out as usual it would be
    // measured against the canvas's reference height, not the shot's, and come out smaller or
    // larger than the picture. A shot at the canvas size keeps the usual layout.
    if (size.first != main.resolution.width || size.second != main.resolution.height) {
        item.placement = FullCanvas{};
    }
    transaction.commands.emplace_back(
        commands::AddItem{scene, main.id, std::move(item), std::nullopt});
    return transaction;
}

ScreenshotSize source_size(const ScreenshotRenderer& renderer, const ModelState& state,
                           const Uuid& source, ScreenshotSize canvas) {
    SourceScreenshotSize inputs;
    inputs.canvas = canvas;
    if (renderer.live_size) {
        inputs.live_picture = renderer.live_size(source);
    }
    const Uuid looked_at = source_link_target(state, source).value_or(source);
    if (const Shared<Source>* found = state.sources.find(looked_at); found && *found) {
        inputs.type_id = (*found)->type_id;
        if (const auto* size = property_if<ValueKind::vec2>((*found)->props, "size")) {
            inputs.size_property = *size;
        }
    }
    // The source's own size (what the card holds of it, else its picture file's) wins.
    inputs.natural_size = [&](ScreenshotSize fallback) -> std::optional<ScreenshotSize> {
        return source_natural_size(state, source, fallback,
                                   RendererSeenSizes{renderer.live_size, renderer.still_size});
    };
    // A source drawn through its filters is shot whole, padding and all, never squeezed into its
    // unfiltered size.
    if (const Shared<Source>* own = state.sources.find(source);
        own && *own && layer_shows_filtered(**own)) {
        inputs.filtered_size = [&filters = (*own)->filters](ScreenshotSize size) {
            const std::vector<CropStep> crops = crop_filter_steps(filters, size.first, size.second);
            return crops.empty() ? size : ScreenshotSize{crops.back().width, crops.back().height};
        };
    }
    return source_shot_size(inputs);
}

}  // namespace

std::optional<LayerStateKey> reusable_item(const CanvasLayerState& layers, const ModelState& state,
                                           const Uuid& canvas, const ShotTarget& shot) {
    if (shot.kind != ShotKind::scene && shot.kind != ShotKind::source) {
        return std::nullopt;
    }
    // The records are kept in no order: the item made first wins, so the same frame always
    // gives the same shot.
    std::optional<LayerStateKey> first;
    for (const auto& [key, record] : layers) {
        if (key.canvas != canvas || (first && !(key.item < first->item))) {
            continue;
        }
        const std::optional<LocatedItem> found = scene_item_lookup(state, key.item);
        if (found && shows_target(state, found->item, shot)) {
            first = key;
        }
    }
    return first;
}

RenderResult<Screenshot> take_renderer_screenshot(ScreenshotRenderer& renderer,
                                                  const ModelState& state, const ShotTarget& shot,
                                                  const Uuid& program_scene, int64_t unix_ms) {
    const Canvas* main = main_canvas(state);
    ScreenshotPorts ports;
    ports.main_canvas = [main]() -> std::optional<ScreenshotSize> {
        if (main == nullptr) {
            return std::nullopt;
        }
        return ScreenshotSize{main->resolution.width, main->resolution.height};
    };
    ports.scene_exists = [&](const Uuid& scene) { return state.scenes.find(scene) != nullptr; };
    ports.reuse_layer = [&](const ShotTarget& wanted) -> std::optional<RenderResult<Screenshot>> {
        const CanvasLayerState& layers = renderer.program.layer_state;
        const std::optional<LayerStateKey> key = reusable_item(layers, state, main->id, wanted);
        if (!key) {
            return std::nullopt;
        }
        return copy_layer(renderer.road, layers.at(*key));
    };
    ports.draw_canvas = [&](const Uuid& scene, bool on_air, ScreenshotSize size) {
        FrameRequest request;
        request.scene = scene;
        if (on_air) {
            request.canvas = main->id;
            request.on_air = {program_scene};
        }
        request.width = size.first;
        request.height = size.second;
        return draw_and_read(renderer.road, renderer.program, renderer.phases, state, request,
                             unix_ms);
    };
    ports.source_size = [&](const Uuid& source, ScreenshotSize canvas) {
        return source_size(renderer, state, source, canvas);
    };
    ports.draw_source = [&](const Uuid& source, ScreenshotSize size) -> RenderResult<Screenshot> {
        const Uuid scene = new_id();
        ModelState copy = state;
        EditHistory history;
        const TransactionResult applied = apply_transaction(
            copy, history, screenshot_transaction(*main, source, size, scene, new_id()));
        if (const auto* refused = std::get_if<transaction_results::Rejected>(&applied)) {
            return render_failure(
                RenderError::Kind::Readback,
                "couldn't set up the screenshot: " + command_error_text(refused->error));
        }
        // Drawn apart, as a screenshot: an on-air draw that leaves the program's frames alone.
        const FlagWhile active(renderer.apart.screenshot_active);
        FrameRequest request;
        request.canvas = main->id;
        request.scene = scene;
        request.on_air = {program_scene};
        request.width = size.first;
        request.height = size.second;
        return draw_and_read(renderer.road, renderer.apart, renderer.phases, copy, request,
                             unix_ms);
    };
    ports.clear_on_air_scenes = [&] { renderer.program.on_air_scenes.clear(); };
    // The frame and the item pictures are sRGB targets.
    ports.straighten = straighten_encoded_premultiplied;
    return render_screenshot(renderer.program.screenshot_active, shot, program_scene, ports);
}

}  // namespace tandra::render
