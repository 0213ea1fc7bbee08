#include "output/projectors/source_projector_scene.h"

#include <utility>
#include <variant>
#include <vector>

#include "model/edit/transactions/edit_transaction.h"
#include "model/state/model_queries.h"

namespace tandra {

Result<ModelState> source_projector_collection(const ModelState& snapshot, const Uuid& source,
                                               const SourceProjectorIds& ids) {
    const Canvas* main = main_canvas(snapshot);
    if (main == nullptr) {
        return std::unexpected(Error{"the collection has no Main canvas"});
    }
    Item item;
    item.id = ids.item;
    item.content = item_contents::Source{source};
    // The picture is drawn at the source's own shape, so filling the canvas keeps it.
    item.placement = FullCanvas{};
    std::vector<Command> commands;
    commands.emplace_back(
        commands::CreateScene{ids.scene, "Projector " + uuid_text(ids.scene), std::nullopt});
    commands.emplace_back(commands::AddItem{ids.scene, main->id, std::move(item), std::nullopt});
    ModelState copy = snapshot;
    auto applied = apply_command_list(copy, "projector", std::move(commands), true);
    if (!applied) {
        return std::unexpected(
            Error{"couldn't show the source alone: " + command_error_text(applied.error().error)});
    }
    return copy;
}

}  // namespace tandra
