#pragma once
// A collection with a colour source for the tests of the commands that change one layer: layers
// are put into the scene through the edit bus and read back wherever they live.

#include <optional>
#include <vector>

#include "model/commands/command.h"
#include "model/state/model_queries.h"
#include "model/edit/tests/edit_test_support.h"

namespace tandra::edit_testing {

// A free placement's transform with only its position set.
inline Transform transform_at(std::pair<double, double> pos) {
    Transform t;
    t.pos = pos;
    return t;
}

class LayerEditFixture : public EditFixture {
  protected:
    LayerEditFixture() { color = add_source("Color"); }

    Item free_layer(std::pair<double, double> pos = {0.5, 0.5}) const {
        Item item;
        item.id = new_id();
        item.content = item_contents::Source{color};
        item.placement = Free{transform_at(pos)};
        return item;
    }
    Item divider_layer() const {
        Item item = free_layer();
        item.content = item_contents::Divider{};
        return item;
    }

    // Adds the layer at the end of the scene's list and answers its id.
    Uuid place(Item item) {
        const Uuid id = item.id;
        EXPECT_TRUE(committed(edit({commands::AddItem{
            .scene = scene, .canvas = canvas, .item = std::move(item), .index = {}}})));
        return id;
    }

    Item record(const Uuid& id) const {
        const auto found = scene_item_lookup(state, id);
        EXPECT_TRUE(found.has_value());
        return found ? found->item : Item{};
    }

    std::vector<Uuid> layers() const {
        std::vector<Uuid> ids;
        for (const Item& item : scene_record(scene).layouts.at(canvas).items) {
            ids.push_back(item.id);
        }
        return ids;
    }

    // The one command applied on its own: its inverse and events, or its refusal.
    CommandOutcome apply_alone(Command command) {
        ModelState copy = state;
        return apply_command(copy, std::move(command), clock);
    }

    Uuid color;
};

}  // namespace tandra::edit_testing
