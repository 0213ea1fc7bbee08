#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/generated/overlay_input/overlay_input.h"

namespace tandra::render {
namespace {

PropertyBag bag_of(std::vector<std::pair<std::string, Value>> values) {
    PropertyBag bag;
    for (auto& [key, value] : values) {
        bag.values.emplace(key, std::move(value));
    }
    return bag;
}

std::shared_ptr<const input::OverlayLayout> layout_of(uint32_t width, uint32_t height) {
    auto layout = std::make_shared<input::OverlayLayout>();
    layout->width = width;
    layout->height = height;
    input::OverlayElement key;
    key.kind = input::ElementKind::Key;
    key.code = 48;
    key.w = key.h = 10;
    layout->elements.push_back(key);
    return layout;
}

// Layouts and decoded atlases by path, as the renderer's cache and still store hold them.
struct Lookups {
    std::map<std::string, OverlayLayoutResult<input::OverlayLayout>> layouts;
    std::map<std::string, PictureSize> atlases;

    OverlayLookups operator()() const {
        return {[this](const std::string& path) -> OverlayLayoutResult<input::OverlayLayout> {
                    const auto found = layouts.find(path);
                    if (found == layouts.end())
                        return std::unexpected("Preset not found: " + path);
                    return found->second;
                },
                [this](const std::string& path) -> std::optional<PictureSize> {
                    const auto found = atlases.find(path);
                    return found == atlases.end() ? std::nullopt : std::optional(found->second);
                }};
    }
};

TEST(OverlayPlan, WithoutLayoutOrDecodedAtlasThereIsNoInput) {
    Lookups lookups;
    lookups.layouts.emplace("keys.json", layout_of(40, 20));
    lookups.layouts.emplace("broken.json",
                            std::unexpected(std::string("This layout has no elements")));
    lookups.atlases.emplace("keys.png", PictureSize{64, 64});
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, Value>> settings;
        bool input;
    };
    const std::vector<Case> cases{
        {"both",
         {{"config", PropertyText{"keys.json"}}, {"texture", PropertyText{"keys.png"}}},
         true},
        {"as paths",
         {{"config", PropertyPath{"keys.json"}}, {"texture", PropertyPath{"keys.png"}}},
         true},
        {"no config", {{"texture", PropertyText{"keys.png"}}}, false},
        {"blank config",
         {{"config", PropertyText{"  "}}, {"texture", PropertyText{"keys.png"}}},
         false},
        {"missing layout",
         {{"config", PropertyText{"gone.json"}}, {"texture", PropertyText{"keys.png"}}},
         false},
        {"broken layout",
         {{"config", PropertyText{"broken.json"}}, {"texture", PropertyText{"keys.png"}}},
         false},
        {"no texture", {{"config", PropertyText{"keys.json"}}}, false},
        {"atlas not decoded",
         {{"config", PropertyText{"keys.json"}}, {"texture", PropertyText{"later.png"}}},
         false},
    };
    for (const Case& c : cases) {
        const auto plan = plan_input_overlay(bag_of(c.settings), lookups(), {}, 16384);
        EXPECT_EQ(plan.has_value(), c.input) << c.name;
    }
}

TEST(OverlayPlan, TheSizeIsTheLayoutsCutToTheCardAnd8192) {
    struct Case {
        uint32_t width, height, card;
        PictureSize expected;
    };
    for (const Case& c : {Case{10000, 10000, 16384, {8192, 8192}},
                          Case{10000, 300, 4096, {4096, 300}}, Case{640, 480, 16384, {640, 480}}}) {
        Lookups lookups;
        lookups.layouts.emplace("keys.json", layout_of(c.width, c.height));
        lookups.atlases.emplace("keys.png", PictureSize{64, 64});
        const auto plan = plan_input_overlay(
            bag_of({{"config", PropertyText{"keys.json"}}, {"texture", PropertyText{"keys.png"}}}),
            lookups(), {}, c.card);
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->size, c.expected) << c.width << "x" << c.height << " on " << c.card;
        EXPECT_EQ(plan->hash, overlay_quad_hash(plan->size, "keys.png", {64, 64}, plan->quads));
    }
}

// The quads follow the snapshot and the atlas path: each change gives another hash, the same
// input the same one.
TEST(OverlayPlan, TheHashFollowsTheInputAndTheAtlasPath) {
    Lookups lookups;
    lookups.layouts.emplace("keys.json", layout_of(40, 20));
    lookups.atlases.emplace("keys.png", PictureSize{64, 64});
    lookups.atlases.emplace("copy.png", PictureSize{64, 64});
    auto plan = [&](const std::string& texture, std::set<uint16_t> held) {
        input::InputSnapshot snapshot;
        snapshot.keys = std::move(held);
        return plan_input_overlay(bag_of({{"config", PropertyText{"keys.json"}},
                                          {"texture", PropertyText{texture}}}),
                                  lookups(), snapshot, 16384)
            ->hash;
    };
    const uint64_t rest = plan("keys.png", {});
    EXPECT_EQ(plan("keys.png", {}), rest);
    EXPECT_EQ(plan("keys.png", {49}), rest);  // a key the layout does not show
    EXPECT_NE(plan("keys.png", {48}), rest);
    EXPECT_NE(plan("copy.png", {}), rest);
}

}  // namespace
}  // namespace tandra::render
