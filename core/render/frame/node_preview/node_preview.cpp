#include "render/frame/node_preview/node_preview.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <variant>

#include "model/commands/command_error.h"
#include "model/commands/commands_canvas.h"
#include "model/state/model_queries.h"

namespace tandra::render {

namespace {

// Rounded half away from zero and held within what 32 bits can say (no number counts as 0).
uint32_t saturated(double value) {
    const double r = std::round(value);
    if (!(r > 0)) {
        return 0;
    }
    if (r >= 4294967295.0) {
        return std::numeric_limits<uint32_t>::max();
    }
    return static_cast<uint32_t>(r);
}

uint32_t drawn_side(double value) {
    const uint32_t side = saturated(value);
    return std::min<uint32_t>(side <= 16 ? 16 : side, 4096);
}

}  // namespace

bool preview_size_allowed(PreviewSize asked) {
    return asked.width <= max_preview_side && asked.height <= max_preview_side &&
           uint64_t{asked.width} * asked.height <= max_preview_pixels;
}

PreviewSize preview_render_size(PreviewSize node, PreviewSize asked) {
    // In 64 bits: three times a side near the 32-bit limit would wrap to a tiny size.
    const uint64_t wanted =
        std::max<uint64_t>(uint64_t{3} * std::max(asked.width, asked.height), 64);
    const double k = std::min(static_cast<double>(wanted) / std::max(node.width, node.height), 1.0);
    return {drawn_side(node.width * k), drawn_side(node.height * k)};
}

PreviewSize preview_fit_size(PreviewSize drawn, PreviewSize asked) {
    const double across = static_cast<double>(asked.width) / drawn.width;
    const double down = static_cast<double>(asked.height) / drawn.height;
    const double s = std::isnan(across) ? down : std::min(across, down);
    return {std::max<uint32_t>(saturated(drawn.width * s), 1),
            std::max<uint32_t>(saturated(drawn.height * s), 1)};
}

Result<std::vector<uint8_t>> centre_preview(std::span<const uint8_t> picture,
                                            PreviewSize picture_size, PreviewSize asked) {
    const uint64_t row_bytes = uint64_t{picture_size.width} * 4;
    if (picture_size.height != 0 && row_bytes > picture.size() / picture_size.height) {
        return std::unexpected(Error{"the preview picture is shorter than its size"});
    }
    if (uint64_t{asked.width} * asked.height > std::numeric_limits<uint64_t>::max() / 4) {
        return std::unexpected(Error{"the preview is too large"});
    }
    std::vector<uint8_t> out(uint64_t{asked.width} * asked.height * 4, 0);
    const uint32_t cw = std::min(asked.width, picture_size.width);
    const uint32_t ch = std::min(asked.height, picture_size.height);
    const uint64_t left = (asked.width - cw) / 2;
    const uint64_t top = (asked.height - ch) / 2;
    for (uint64_t row = 0; row < ch; ++row) {
        std::memcpy(out.data() + ((top + row) * asked.width + left) * 4,
                    picture.data() + row * row_bytes, uint64_t{cw} * 4);
    }
    return out;
}

Transaction preview_transaction(const ModelState& /*snapshot*/, const Canvas& main,
                                PreviewSize drawn, const PreviewAsk& ask, const PreviewIds& ids) {
    Transaction transaction;
    transaction.label = "preview";
    transaction.origin = origins::System{};

    commands::SetCanvasResolution resolution;
    resolution.canvas = main.id;
    resolution.w = drawn.width;
    resolution.h = drawn.height;
    // The copy's other scenes are never shown, so how they follow a new shape does not matter;
    // the command only wants to be told when the shape changes.
    if (uint64_t{drawn.width} * main.resolution.height !=
        uint64_t{drawn.height} * main.resolution.width) {
        resolution.aspect_policy = AspectPolicy::keep_centered;
    }
    transaction.commands.emplace_back(std::move(resolution));

    transaction.commands.emplace_back(
        commands::CreateScene{ids.scene, "Preview " + uuid_text(ids.scene), std::nullopt});

    Item item;
    item.id = ids.item;
    if (ask.node_is_scene) {
        item.content = item_contents::Scene{ask.node};
    } else {
        item.content = item_contents::Source{ask.node};
    }
    transaction.commands.emplace_back(
        commands::AddItem{ids.scene, main.id, std::move(item), std::nullopt});

    if (ask.left_out) {
        transaction.commands.emplace_back(commands::RemoveFilter{*ask.left_out});
    }
    if (ask.added) {
        commands::AddFilter filter;
        filter.source = ask.node;
        filter.id = ids.filter;
        filter.type_id = ask.added->type_id;
        filter.name = "Preview " + uuid_text(ids.filter_name);
        filter.props = ask.added->props;
        filter.enabled = true;
        transaction.commands.emplace_back(std::move(filter));
    }
    return transaction;
}

Result<ModelState> preview_collection(const ModelState& snapshot, PreviewSize drawn,
                                      const PreviewAsk& ask, const PreviewIds& ids) {
    const Canvas* main = main_canvas(snapshot);
    if (main == nullptr) {
        return std::unexpected(Error{"the collection has no Main canvas"});
    }
    ModelState copy = snapshot;
    EditHistory history;
    const TransactionResult result =
        apply_transaction(copy, history, preview_transaction(snapshot, *main, drawn, ask, ids));
    if (const auto* refused = std::get_if<transaction_results::Rejected>(&result)) {
        return std::unexpected(
            Error{"couldn't set up the preview: " + command_error_text(refused->error)});
    }
    return copy;
}

}  // namespace tandra::render
