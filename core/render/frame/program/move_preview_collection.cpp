#include "render/frame/program/move_preview_collection.h"

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "model/commands/command.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/records/values/new_id.h"
#include "model/state/model_queries.h"
#include "render/frame/previews/color_layer.h"
#include "render/frame/previews/move_preview.h"

namespace tandra::clock {
namespace {

namespace previews = render::previews;

constexpr uint32_t preview_fps = 60;

commands::CreateSource color_source_command(const previews::ColorLayerRecord& layer) {
    commands::CreateSource create;
    create.id = layer.id;
    create.type_id = layer.type_id;
    create.name = layer.name;
    create.props.values.emplace("size",
                                Value(std::pair<double, double>{layer.size[0], layer.size[1]}));
    create.props.values.emplace(
        "color", Value(Rgba{layer.color[0], layer.color[1], layer.color[2], layer.color[3]}));
    return create;
}

// One layer per placement, bottom first, each at its place with its top left corner there.
void add_layout(std::vector<Command>& commands, const Uuid& scene, const Uuid& canvas,
                const std::vector<previews::PreviewPlacement>& layout,
                const std::vector<previews::ColorLayerRecord>& layers) {
    for (const previews::PreviewPlacement& place : layout) {
        const auto layer = std::ranges::find(layers, place.name, &previews::ColorLayerRecord::name);
        if (layer == layers.end()) {
            continue;
        }
        Transform transform;
        transform.pos = {place.position[0], place.position[1]};
        transform.scale = {place.scale, place.scale};
        Item item;
        item.id = new_id();
        item.content = item_contents::Source{layer->id};
        item.placement = Free{transform};
        commands.emplace_back(commands::AddItem{
            .scene = scene, .canvas = canvas, .item = std::move(item), .index = std::nullopt});
    }
}

}  // namespace

Result<MovePreviewCollection> move_preview_collection(uint32_t width, uint32_t height,
                                                      uint64_t unix_ms) {
    width = std::max(width, 1u);
    height = std::max(height, 1u);
    MovePreviewCollection preview{
        new_collection(width, height, preview_fps, "Out"), {}, {}, {}, width, height};
    ModelState& state = preview.state;
    preview.canvas = main_canvas(state)->id;
    preview.out_scene =
        state.program.find(preview.canvas) ? *state.program.find(preview.canvas) : Uuid{};
    preview.in_scene = new_id();

    const double aspect = double(width) / double(height);
    std::mt19937_64 random{std::random_device{}()};
    std::vector<previews::ColorLayerRecord> layers;
    for (const previews::PreviewColorLayer& layer : previews::move_preview_layers(aspect)) {
        previews::push_color_layer(layers, std::string(layer.name), layer.size, layer.color,
                                   unix_ms, random);
    }
    std::vector<Command> commands;
    commands.emplace_back(commands::CreateScene{preview.in_scene, "In", std::nullopt});
    for (const previews::ColorLayerRecord& layer : layers) {
        commands.emplace_back(color_source_command(layer));
    }
    add_layout(commands, preview.out_scene, preview.canvas,
               previews::move_preview_first_layout(aspect), layers);
    add_layout(commands, preview.in_scene, preview.canvas,
               previews::move_preview_second_layout(aspect), layers);
    auto applied = apply_command_list(state, "thumbnail", std::move(commands), true);
    if (!applied) {
        return fail(
            fmt::format("the preview scene could not be made (command {})", applied.error().index));
    }
    return preview;
}

}  // namespace tandra::clock
