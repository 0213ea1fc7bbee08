#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "model/commands/commands_filters.h"
#include "model/commands/commands_sources.h"
#include "model/records/values/new_id.h"
#include "model/state/model_queries.h"
#include "render/frame/node_preview/node_preview.h"

namespace tandra::render {
namespace {

struct SizeCase {
    const char* name;
    PreviewSize node, asked, drawn, fitted;
};

TEST(NodePreview, DrawnAboutThreeTimesTheAskedSizeThenFitted) {
    const std::vector<SizeCase> cases = {
        {"a wide source asked small", {1920, 1080}, {100, 50}, {300, 169}, {89, 50}},
        {"never above the node's own size; a short side raised to 16",
         {40, 10},
         {8, 8},
         {40, 16},
         {8, 3}},
        {"a node of no size is drawn at the least size", {0, 0}, {8, 8}, {16, 16}, {8, 8}},
        {"a long side capped at 4096", {10000, 100}, {2000, 2000}, {4096, 60}, {2000, 29}},
        {"nothing asked still fits one pixel", {1920, 1080}, {0, 0}, {64, 36}, {1, 1}},
        // Three times this side wraps to 2 in 32 bits, which drew the node at the least size.
        {"three times the asked side does not wrap",
         {1920, 1080},
         {1431655766, 1},
         {1920, 1080},
         {2, 1}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PreviewSize drawn = preview_render_size(c.node, c.asked);
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(preview_fit_size(drawn, c.asked), c.fitted);
    }
}

TEST(NodePreview, AskedSizesBeyondTheLimitsAreRefused) {
    const struct {
        PreviewSize asked;
        bool allowed;
    } cases[] = {
        {{16384, 16384}, true},  // exactly 2^28 pixels
        {{16384, 1}, true},
        {{16385, 1}, false},
        {{1, 16385}, false},
        {{4294967295u, 4294967295u}, false},  // a 32-bit product of these sides is 1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(preview_size_allowed(c.asked), c.allowed)
            << c.asked.width << " x " << c.asked.height;
    }
}

// Pixels numbered 1, 2, 3 ... in every byte, so a misplaced row or column shows.
std::vector<uint8_t> numbered(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out;
    for (uint32_t i = 1; i <= width * height; ++i) {
        out.insert(out.end(), 4, static_cast<uint8_t>(i));
    }
    return out;
}

uint8_t pixel(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t x, uint32_t y) {
    return rgba[(uint64_t{y} * width + x) * 4];
}

TEST(NodePreview, ThePictureIsCentredOnTransparentBlack) {
    {
        SCOPED_TRACE("89 x 50 in 100 x 50: from column 5");
        const auto out = centre_preview(numbered(89, 50), {89, 50}, {100, 50});
        ASSERT_TRUE(out.has_value());
        ASSERT_EQ(out->size(), 100u * 50 * 4);
        EXPECT_EQ(pixel(*out, 100, 4, 0), 0);
        EXPECT_EQ(pixel(*out, 100, 5, 0), 1);
        EXPECT_EQ(pixel(*out, 100, 93, 0), 89);
        EXPECT_EQ(pixel(*out, 100, 94, 0), 0);
        EXPECT_EQ(pixel(*out, 100, 5, 1), 90);  // the next row starts a row of the picture on
    }
    {
        SCOPED_TRACE("2 x 1 in 5 x 4: column 1, row 1, halves rounded down");
        const auto out = centre_preview(numbered(2, 1), {2, 1}, {5, 4});
        ASSERT_TRUE(out.has_value());
        std::vector<uint8_t> want(5 * 4 * 4, 0);
        std::fill_n(want.begin() + (1 * 5 + 1) * 4, 4, 1);
        std::fill_n(want.begin() + (1 * 5 + 2) * 4, 4, 2);
        EXPECT_EQ(*out, want);
    }
    {
        SCOPED_TRACE("a picture larger than asked: its top-left part");
        const auto out = centre_preview(numbered(3, 3), {3, 3}, {2, 2});
        ASSERT_TRUE(out.has_value());
        EXPECT_EQ(*out, (std::vector<uint8_t>{1, 1, 1, 1, 2, 2, 2, 2, 4, 4, 4, 4, 5, 5, 5, 5}));
    }
    {
        SCOPED_TRACE("bytes shorter than the size said: refused, nothing read past them");
        const std::vector<uint8_t> short_picture = numbered(4, 3);
        EXPECT_FALSE(centre_preview(std::span(short_picture).first(4 * 4 * 3 - 1), {4, 3}, {8, 8})
                         .has_value());
        EXPECT_FALSE(centre_preview(short_picture, {0x40000000, 0x40000000}, {8, 8}).has_value());
    }
}

struct Collection {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    Uuid camera = new_id();
    Uuid blur = new_id();

    Collection() {
        EditHistory history;
        Transaction setup;
        setup.label = "setup";
        setup.origin = origins::System{};
        setup.commands.emplace_back(commands::CreateSource{camera, "tandra.color", "Card", {}, {}});
        commands::AddFilter filter;
        filter.source = camera;
        filter.id = blur;
        filter.type_id = "tandra.filter.blur";
        filter.name = "Blur";
        setup.commands.emplace_back(std::move(filter));
        const TransactionResult r = apply_transaction(state, history, std::move(setup));
        EXPECT_TRUE(std::holds_alternative<transaction_results::Committed>(r));
    }
};

PreviewIds fresh_ids() {
    return {new_id(), new_id(), new_id(), new_id()};
}

std::vector<std::string> filter_types(const ModelState& state, const Uuid& source) {
    std::vector<std::string> out;
    for (const Filter& f : state.sources.find(source)->get()->filters) {
        out.push_back(f.type_id);
    }
    return out;
}

TEST(NodePreview, ThePrivateCopyShowsOnlyTheNodeWithItsFilterChangedAndTheLiveCollectionKeeps) {
    Collection c;
    const PreviewIds ids = fresh_ids();
    PreviewAsk ask;
    ask.node = c.camera;
    ask.left_out = c.blur;
    ask.added = PreviewAddedFilter{"tandra.filter.sharpen", {}};
    const Result<ModelState> copy = preview_collection(c.state, {300, 169}, ask, ids);
    ASSERT_TRUE(copy.has_value()) << copy.error().message;

    const Canvas* main = main_canvas(*copy);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->resolution.width, 300u);
    EXPECT_EQ(main->resolution.height, 169u);
    const auto* scene = copy->scenes.find(ids.scene);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(std::string((*scene)->name.text()), "Preview " + uuid_text(ids.scene));
    const SceneLayout& layout = (*scene)->layouts.at(main->id);
    ASSERT_EQ(layout.items.size(), 1u);
    EXPECT_EQ(std::get<item_contents::Source>(layout.items[0].content).source, c.camera);
    EXPECT_EQ(filter_types(*copy, c.camera), std::vector<std::string>{"tandra.filter.sharpen"});
    const Filter& added = copy->sources.find(c.camera)->get()->filters[0];
    EXPECT_EQ(added.id, ids.filter);
    EXPECT_EQ(added.name, "Preview " + uuid_text(ids.filter_name));

    // The live collection: its canvas size, scenes and the node's filters as they were.
    EXPECT_EQ(main_canvas(c.state)->resolution.width, 1920u);
    EXPECT_FALSE(c.state.scenes.contains(ids.scene));
    EXPECT_EQ(filter_types(c.state, c.camera), std::vector<std::string>{"tandra.filter.blur"});
}

TEST(NodePreview, ASceneIsShownAsASceneAndABadAskSaysWhy) {
    Collection c;
    {
        SCOPED_TRACE("a scene node");
        const Uuid scene = c.state.scenes.begin()->first;
        const PreviewIds ids = fresh_ids();
        const Result<ModelState> copy =
            preview_collection(c.state, {1920, 1080}, {scene, true, {}, {}}, ids);
        ASSERT_TRUE(copy.has_value()) << copy.error().message;
        const SceneLayout& layout =
            (*copy->scenes.find(ids.scene))->layouts.at(main_canvas(*copy)->id);
        ASSERT_EQ(layout.items.size(), 1u);
        EXPECT_EQ(std::get<item_contents::Scene>(layout.items[0].content).scene, scene);
    }
    {
        SCOPED_TRACE("leaving out a filter the node does not have");
        const Uuid unknown = new_id();
        PreviewAsk ask{c.camera, false, {}, unknown};
        const Result<ModelState> copy = preview_collection(c.state, {300, 169}, ask, fresh_ids());
        ASSERT_FALSE(copy.has_value());
        EXPECT_TRUE(copy.error().message.starts_with("couldn't set up the preview: "))
            << copy.error().message;
        EXPECT_NE(copy.error().message.find(uuid_text(unknown)), std::string::npos);  // why
    }
}

}  // namespace
}  // namespace tandra::render
