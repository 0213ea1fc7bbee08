#pragma once
// A collection for the canvas, program and layout command tests: the main canvas (1920x1080 at
// 30/1) with a vertical canvas (1080x1920) beside it, a second scene, a divider and a few
// freely placed layers on the main canvas.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/commands/command.h"
#include "model/edit/commands/command_apply.h"
#include "model/commands/command_rules.h"
#include "model/edit/tests/edit_test_support.h"

namespace tandra::edit_testing {

inline Placement free_at(double x, double y, double anchor_x = 0,
                         std::optional<Bounds> bounds = std::nullopt) {
    Transform t;
    t.pos = {x, y};
    t.anchor = {anchor_x, 0};
    t.bounds = std::move(bounds);
    return Free{t};
}

inline const Transform& transform_of(const Item& item) {
    return std::get<Free>(item.placement).transform;
}

class CanvasEditFixture : public EditFixture {
  protected:
    CanvasEditFixture() {
        vertical = new_id();
        EXPECT_TRUE(committed(edit({commands::AddCanvas{.id = vertical,
                                                        .role = canvas_roles::Vertical{},
                                                        .resolution = {1080, 1920},
                                                        .fps = {30, 1},
                                                        .name = std::nullopt}})));
        camera = add_source("Camera", "tandra.camera");
        other = new_id();
        EXPECT_TRUE(committed(
            edit({commands::CreateScene{.id = other, .name = "Other", .index = std::nullopt}})));
        divider = new_id();
        EXPECT_TRUE(committed(edit({commands::CreateSceneDivider{
            .id = divider, .name = std::nullopt, .index = std::nullopt}})));
    }

    // A layer showing the camera, added to the scene's layout on the canvas.
    Uuid add_layer(Placement placement, std::optional<Uuid> on = std::nullopt,
                   std::optional<Uuid> in = std::nullopt) {
        Item item;
        item.id = new_id();
        item.content = item_contents::Source{camera};
        item.placement = std::move(placement);
        const Uuid id = item.id;
        EXPECT_TRUE(committed(edit({commands::AddItem{.scene = in.value_or(scene),
                                                      .canvas = on.value_or(canvas),
                                                      .item = std::move(item),
                                                      .index = std::nullopt}})));
        return id;
    }

    const Item& layer(const Uuid& id) const {
        static const Item none;
        const auto found = scene_item_lookup(state, id);
        if (!found) {
            return none;
        }
        const Scene& held = scene_record(found->location.scene);
        return held.layouts.at(found->location.canvas).items[found->location.index];
    }

    std::vector<Uuid> layer_ids(const Uuid& in, const Uuid& on) const {
        std::vector<Uuid> ids;
        for (const Item& item : scene_record(in).layouts.at(on).items) {
            ids.push_back(item.id);
        }
        return ids;
    }

    const Canvas& canvas_record(const Uuid& id) const { return **state.canvases.find(id); }

    // Applies internal commands as undo would.
    bool apply_trusted(std::vector<Command> commands) {
        return apply_command_list(state, "raw", std::move(commands), true, clock).has_value();
    }

    // One command applied straight to a copy of the state, for its inverse list.
    CommandApplied applied(Command command) {
        ModelState copy = state;
        auto outcome = apply_command(copy, std::move(command), clock);
        EXPECT_TRUE(outcome.has_value());
        return outcome ? std::move(*outcome) : CommandApplied{};
    }

    // The refusal of one command applied straight to a copy of the state; none when applied.
    std::optional<CommandError> raw_refusal(Command command, const ModelState* on = nullptr) {
        ModelState copy = on != nullptr ? *on : state;
        auto outcome = apply_command(copy, std::move(command), clock);
        return outcome ? std::nullopt : std::optional<CommandError>(outcome.error());
    }

    Uuid vertical;
    Uuid camera;
    Uuid other;
    Uuid divider;
};

}  // namespace tandra::edit_testing
