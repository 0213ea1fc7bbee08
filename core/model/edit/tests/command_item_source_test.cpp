#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/commands/command.h"
#include "model/edit/commands/command_apply.h"
#include "tests/edit_test_support.h"

namespace tandra {
namespace {

using edit_testing::committed;
using edit_testing::EditFixture;
using edit_testing::without_committed;

class CommandItemSource : public EditFixture {
  protected:
    CommandItemSource() {
        camera = add_source("Camera");
        screen = add_source("Screen");
    }

    Uuid add_layer(ItemContent content, CropPx crop = {}, std::optional<Uuid> linked = {}) {
        Item item;
        item.id = new_id();
        item.content = std::move(content);
        item.crop = crop;
        item.linked_item = linked;
        const Uuid id = item.id;
        EXPECT_TRUE(committed(edit({commands::AddItem{
            .scene = scene, .canvas = canvas, .item = std::move(item), .index = {}}})));
        return id;
    }
    const Item& layer(const Uuid& id) const {
        for (const Item& item : scene_record(scene).layouts.at(canvas).items) {
            if (item.id == id) {
                return item;
            }
        }
        static const Item none;
        return none;
    }
    static Command replace(const Uuid& item, const Uuid& source, std::optional<Sizes> sizes = {},
                           std::optional<std::string> was_named = {}) {
        return commands::ReplaceItemSource{
            .item = item, .source = source, .sizes = sizes, .was_named = was_named};
    }

    Uuid camera;
    Uuid screen;
};

TEST_F(CommandItemSource, TheLayerAndItsLinkedCopyShowTheNewSource) {
    const Uuid copy = add_layer(item_contents::Source{camera}, {.left = 10});
    const Uuid item = add_layer(item_contents::Source{camera}, {.left = 100, .right = 100}, copy);
    const Sizes sizes{.old_size = {200, 100}, .new_size = {100, 100}};

    ModelState trial = state;
    auto applied = apply_command(trial, replace(item, screen, sizes), clock);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->inverse,
              (std::vector<Command>{
                  commands::SetItemRaw{layer(item)}, commands::SetItemRaw{layer(copy)},
                  commands::SetReplacedNames{item, {}}, commands::SetReplacedNames{copy, {}}}));

    const auto events = edit_undo_redo({replace(item, screen, sizes)});
    EXPECT_EQ(without_committed(events),
              (std::vector<ChangeEvent>{ItemChangedEvent{item}, ItemChangedEvent{copy}}));
    EXPECT_EQ(layer(item).content, ItemContent(item_contents::Source{screen}));
    EXPECT_EQ(layer(copy).content, ItemContent(item_contents::Source{screen}));
    // The right edge gives way first so one pixel is left.
    EXPECT_EQ(layer(item).crop, (CropPx{.left = 50, .right = 49}));
    EXPECT_EQ(layer(copy).crop, (CropPx{.left = 5}));
    EXPECT_EQ(*state.replaced.find(item), std::vector<std::string>{"Camera"});
    EXPECT_EQ(*state.replaced.find(copy), std::vector<std::string>{"Camera"});
}

TEST_F(CommandItemSource, ReplacedNamesAreKeptOnce) {
    const Uuid inner = new_id();
    ASSERT_TRUE(
        committed(edit({commands::CreateScene{.id = inner, .name = "Inner", .index = {}}})));
    const Uuid item = add_layer(item_contents::Scene{inner});
    ASSERT_TRUE(committed(edit({replace(item, screen)})));
    ASSERT_TRUE(committed(edit({replace(item, camera, {}, "Inner")})));
    ASSERT_TRUE(committed(edit({replace(item, screen)})));
    EXPECT_EQ(*state.replaced.find(item), (std::vector<std::string>{"Inner", "Camera"}));
    ASSERT_TRUE(committed(undo_last(state, history, clock)));
    EXPECT_EQ(*state.replaced.find(item), std::vector<std::string>{"Inner"});
}

TEST_F(CommandItemSource, RefusalsComeInTheirOrder) {
    const Uuid missing = new_id();
    const Uuid divider = add_layer(item_contents::Divider{});
    const Uuid row = new_id();
    ASSERT_TRUE(committed(edit({commands::CreateSplitRow{
        .id = row, .parent = camera, .name = "Row", .props = {}, .audio = {}}})));
    using namespace command_errors;
    struct Row {
        Command command;
        CommandError error;
    };
    const std::vector<Row> rows = {
        {replace(missing, missing), UnknownNode{missing}},
        {replace(missing, row),
         InLibrary{"\"Row\" is an item of the \"Camera\" library; it shows only there"}},
        {replace(missing, camera), UnknownNode{missing}},
        {replace(divider, camera), DividerHasNoLayout{}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(refusal({r.command}), r.error);
    }
}

}  // namespace
}  // namespace tandra
