// References of remote requests resolved against one small snapshot: ids in any spelling, names as
// sent and trimmed, the layer a scene places last, replaced names, framings, effects, sections,
// automations, collections and the Scenes list's order, with every message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/codec/references.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::control {
namespace {

using namespace tandra::testing;

std::string shown(const Resolved& r) {
    return r ? "id " + uuid_text(*r) : r.error();
}
std::string id_of(const Uuid& id) {
    return "id " + uuid_text(id);
}
std::string upper_braced(const Uuid& id) {
    std::string text = uuid_text(id);
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return "{" + text + "}";
}

struct Snapshot {
    ModelState state = new_collection(1920, 1080, 60, "Intro");
    Uuid intro = *state.program.find(main_canvas_id(state));
    Uuid camera = add_source(state, "Camera");
    Uuid logo = add_source(state, "Logo");
    Uuid show = add_scene(state, "Show");
    Uuid empty = add_scene(state, "Empty");
    Uuid camera_low = add_layer(state, show, item_contents::Source{camera});   // number 1
    Uuid logo_layer = add_layer(state, show, item_contents::Source{logo});     // number 2
    Uuid camera_high = add_layer(state, show, item_contents::Source{camera});  // number 3
    Uuid nested = add_layer(state, show, item_contents::Scene{intro});         // number 4
    Uuid divider_layer = add_layer(state, show, item_contents::Divider{});     // number 5
    Uuid vertical_layer = new_id();
    Uuid blur = add_filter(state, camera, "Blur");
    Uuid section = add_divider(state);
    Uuid rule = new_id();
    Uuid wide = new_id();

    Snapshot() {
        const Uuid vertical = add_canvas(state, "Vertical", canvas_roles::Vertical{});
        edit_scene(state, show, [&](Scene& scene) {
            Item item;
            item.id = vertical_layer;
            item.scene_item_id = 9;
            item.content = item_contents::Source{logo};
            scene.layouts[vertical] = SceneLayout{vertical, FrameSize{}, {item}};
        });
        state.replaced =
            std::move(state.replaced).set(logo_layer, std::vector<std::string>{"Old Logo", "ΟΔΟΣ"});
        state.scene_dividers = std::move(state.scene_dividers)
                                   .set(section, share(SceneDivider{section, " Straße Part "}));
        Rule r;
        r.id = rule;
        r.name = "Ödland";
        state.rules = std::move(state.rules).set(rule, share(std::move(r)));
        edit_layer(state, camera_low, [&](Item& item) {
            Framing framing;
            framing.id = wide;
            framing.name = "Wide Σ";
            item.framings.push_back(framing);
        });
    }
};

TEST(References, ScenesAndSources) {
    const Snapshot s;
    const struct {
        std::string ref;
        std::string scene;
        std::string source;  // scenes allowed
        std::string source_only;
    } cases[] = {
        {"Show", id_of(s.show), id_of(s.show), "\"Show\" is a scene, not a source"},
        {"  show ", id_of(s.show), id_of(s.show), "\"  show \" is a scene, not a source"},
        {" Camera", "\" Camera\" is a source, not a scene", id_of(s.camera), id_of(s.camera)},
        // An id of the other kind is looked for as a name, which no node has.
        {upper_braced(s.show), id_of(s.show), id_of(s.show),
         "no source \"" + upper_braced(s.show) + "\""},
        {"urn:uuid:" + uuid_text(s.camera), "no scene \"urn:uuid:" + uuid_text(s.camera) + "\"",
         id_of(s.camera), id_of(s.camera)},
        {" Nobody ", "no scene \" Nobody \"", "no source \" Nobody \"", "no source \" Nobody \""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(resolve_scene_ref(s.state, c.ref)), c.scene) << c.ref;
        EXPECT_EQ(shown(resolve_source_ref(s.state, c.ref, true)), c.source) << c.ref;
        EXPECT_EQ(shown(resolve_source_ref(s.state, c.ref, false)), c.source_only) << c.ref;
    }
    EXPECT_TRUE(is_source_or_scene(s.state, false, s.camera));
    EXPECT_FALSE(is_source_or_scene(s.state, false, s.show));
    EXPECT_TRUE(is_source_or_scene(s.state, true, s.show));
    EXPECT_FALSE(is_source_or_scene(s.state, true, s.blur));
}

TEST(References, AnIdShapedNameIsStillAName) {
    Snapshot s;
    const std::string text = uuid_text(new_id());
    const Uuid odd = add_source(s.state, text);
    EXPECT_EQ(shown(resolve_source_ref(s.state, text, false)), id_of(odd));
}

TEST(References, Layers) {
    const Snapshot s;
    const std::string show = "Show";
    const struct {
        json::Value layer;
        std::optional<std::string> scene;
        std::string outcome;
    } cases[] = {
        // An id anywhere, with or without a scene, whichever scene is given.
        {uuid_text(s.camera_low), std::nullopt, id_of(s.camera_low)},
        {" " + uuid_text(s.camera_low), std::string("Empty"), id_of(s.camera_low)},
        {uuid_text(s.vertical_layer), std::nullopt, id_of(s.vertical_layer)},
        {"Camera", std::nullopt, "no layer with id \"Camera\" (give scene to find it by name)"},
        {json::Value(2), std::nullopt, "a layer's number needs its scene"},
        {json::Value(), std::nullopt, "a layer's number needs its scene"},
        {json::Value(), std::string("Nowhere"), "no scene \"Nowhere\""},
        {json::Value(), show, "layer is a string or a number"},
        {json::Value(true), show, "layer is a string or a number"},
        {json::Value(2), show, id_of(s.logo_layer)},
        {json::Value(3.0), show, "layer is a string or a number"},
        {json::Value(uint64_t{9223372036854775808u}), show, "layer is a string or a number"},
        {json::Value(-1), show, "no layer -1 in that scene"},
        // The vertical layout's layer is found by id only.
        {json::Value(9), show, "no layer 9 in that scene"},
        // The last layer placing the source or scene wins; dividers are passed over.
        {"Camera", show, id_of(s.camera_high)},
        {" camera ", show, id_of(s.camera_high)},
        {uuid_text(s.camera), show, id_of(s.camera_high)},
        {"Intro", show, id_of(s.nested)},
        {"Logo", show, id_of(s.logo_layer)},
        {"Camera", std::string("Empty"), "\"Camera\" isn't in that scene"},
        {json::Value(1), std::string("Empty"), "no layer 1 in that scene"},
        {"Ghost", show, "no source \"Ghost\""},
        // Replaced names: exact first, then Unicode lower case.
        {" Old Logo", show, id_of(s.logo_layer)},
        {"οδος", show, id_of(s.logo_layer)},
        {"Show", show, "\"Show\" isn't in that scene"},
    };
    for (const auto& c : cases) {
        const std::optional<std::string_view> scene =
            c.scene ? std::optional<std::string_view>(*c.scene) : std::nullopt;
        EXPECT_EQ(shown(resolve_layer_ref(s.state, c.layer, scene)), c.outcome)
            << json::to_compact_text(c.layer) << " in " << c.scene.value_or("-");
    }
}

TEST(References, LayersNeedAMainCanvas) {
    Snapshot s;
    ModelState no_canvas = s.state;
    no_canvas.canvases = {};
    EXPECT_EQ(shown(resolve_layer_ref(no_canvas, uuid_text(s.camera_low), std::nullopt)),
              "no canvas");
}

TEST(References, ReplacedNamesListEveryMatchInOrder) {
    Snapshot s;
    s.state.replaced =
        std::move(s.state.replaced).set(s.camera_high, std::vector<std::string>{"old logo"});
    const Scene& show = **s.state.scenes.find(s.show);
    const std::vector<Item>& layers = show.layouts.at(main_canvas_id(s.state)).items;
    std::vector<Uuid> exact;
    for (const Item* item : layers_by_replaced_name(s.state, layers, "old logo")) {
        exact.push_back(item->id);
    }
    EXPECT_EQ(exact, std::vector<Uuid>{s.camera_high});
    std::vector<Uuid> lowered;
    for (const Item* item : layers_by_replaced_name(s.state, layers, "OLD LOGO")) {
        lowered.push_back(item->id);
    }
    EXPECT_EQ(lowered, (std::vector<Uuid>{s.logo_layer, s.camera_high}));
    EXPECT_TRUE(layers_by_replaced_name(s.state, layers, "nothing").empty());
}

TEST(References, FramingsEffectsSectionsAndAutomations) {
    const Snapshot s;
    const Item layer = scene_item_lookup(s.state, s.camera_low)->item;
    const Item bare = scene_item_lookup(s.state, s.logo_layer)->item;
    EXPECT_EQ(shown(resolve_framing_ref(layer, uuid_text(s.wide))), id_of(s.wide));
    EXPECT_EQ(shown(resolve_framing_ref(layer, " Wide Σ ")), id_of(s.wide));
    EXPECT_EQ(shown(resolve_framing_ref(layer, "WIDE σ")), id_of(s.wide));
    EXPECT_EQ(shown(resolve_framing_ref(layer, " Tight ")), "that layer has no framing \"Tight\"");
    EXPECT_EQ(shown(resolve_framing_ref(bare, "Wide")), "that layer has no framings");

    EXPECT_EQ(shown(resolve_effect_ref(s.state, uuid_text(s.blur), std::nullopt)), id_of(s.blur));
    EXPECT_EQ(shown(resolve_effect_ref(s.state, "Blur", std::nullopt)),
              "no effect with id \"Blur\" (give owner to find it by name)");
    EXPECT_EQ(shown(resolve_effect_ref(s.state, " blur", "Camera")), id_of(s.blur));
    EXPECT_EQ(shown(resolve_effect_ref(s.state, "Sharpen ", "Camera")),
              "no effect \"Sharpen \" there");
    EXPECT_EQ(shown(resolve_effect_ref(s.state, "Blur", "Nobody")), "no source \"Nobody\"");
    EXPECT_EQ(shown(resolve_effect_ref(s.state, "Blur", "Logo")), "no effect \"Blur\" there");

    EXPECT_EQ(shown(resolve_scene_or_section_ref(s.state, "show")), id_of(s.show));
    EXPECT_EQ(shown(resolve_scene_or_section_ref(s.state, uuid_text(s.section))), id_of(s.section));
    EXPECT_EQ(shown(resolve_scene_or_section_ref(s.state, "straße part")), id_of(s.section));
    // Sections compare ASCII-only: the sharp s of another case is another letter.
    EXPECT_EQ(shown(resolve_scene_or_section_ref(s.state, "STRASSE PART")),
              "no scene or section \"STRASSE PART\"");
    EXPECT_EQ(shown(resolve_scene_or_section_ref(s.state, "STRAẞE PART")),
              "no scene or section \"STRAẞE PART\"");

    EXPECT_EQ(shown(resolve_automation_ref(s.state, uuid_text(s.rule))), id_of(s.rule));
    EXPECT_EQ(shown(resolve_automation_ref(s.state, " Ödland ")), id_of(s.rule));
    EXPECT_EQ(shown(resolve_automation_ref(s.state, "ÖDLAND")), id_of(s.rule));
    EXPECT_EQ(shown(resolve_automation_ref(s.state, " Mars ")), "no automation \" Mars \"");
}

TEST(References, Collections) {
    const std::vector<ListedCollection> listing = {
        {"c1", "Main Show", true}, {"c2", "c1", false}, {"Ärger", "Second", false}};
    const struct {
        std::string ref;
        std::string outcome;
    } cases[] = {
        {"c1", "c1"},  // an id before a name
        {" Main Show ", "c1"},
        {"MAIN SHOW", "c1"},
        {"second", "Ärger"},
        {"ärger", "Ärger"},
        {" none ", "no scene collection \"none\" (the collections topic lists them)"},
        {"", "no scene collection \"\" (the collections topic lists them)"},
    };
    for (const auto& c : cases) {
        auto found = resolve_collection_ref(listing, c.ref);
        EXPECT_EQ(found ? *found : found.error(), c.outcome) << c.ref;
    }
    EXPECT_EQ(resolve_collection_ref({}, "c1").error(),
              "no scene collection \"c1\" (the collections topic lists them)");
}

TEST(References, SceneListOrderLeavesStaleEntriesOutAndAddsMissingScenes) {
    Snapshot s;
    const Uuid stale = new_id();
    const Uuid missing = add_scene(s.state, "Missing");
    PersistentVector<Uuid> order;
    for (const Uuid& id : {s.empty, stale, s.section, s.show}) {
        order = std::move(order).push_back(id);
    }
    s.state.scene_order = order;
    std::vector<Uuid> rest = {s.intro, missing};
    std::sort(rest.begin(), rest.end());
    std::vector<Uuid> expected = {s.empty, s.show};
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(scene_list_order(s.state), expected);
}

}  // namespace
}  // namespace tandra::control
