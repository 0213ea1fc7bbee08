// A Meld session export becomes a new collection: the canvas, the scenes and program scene, the
// layers and groups as sources and nested scenes placed as items, their effects, the audio
// tracks with the matrix, the transition, and what the report says of each.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "import-meld/session_import.h"
#include "model/state/model_queries.h"

namespace tandra::meld {
namespace {

ImportedMeldSession imported(std::string_view text, std::set<std::string> present = {}) {
    MeldImportOptions options;
    options.name = "Show";
    options.file_check = [present](std::string_view path) -> std::optional<std::string> {
        if (present.contains(std::string(path))) {
            return std::string(path);
        }
        return std::nullopt;
    };
    std::expected<ImportedMeldSession, std::string> done = import_meld_session(text, options);
    EXPECT_TRUE(done.has_value()) << (done ? "" : done.error());
    if (!done) {
        std::abort();
    }
    return std::move(*done);
}

// A session whose first scene "Main" holds the given layers; `rest` follows it in the list.
std::string one_scene(std::string_view layers, std::string_view rest = "") {
    return std::string(R"({"scenes":[{"id":"main","name":"Main","width":1920,"height":1080,"childItems":[)") +
           std::string(layers) + "]}" + std::string(rest) + "]}";
}

const Source* source_named(const ModelState& state, std::string_view name) {
    for (const auto& [id, source] : state.sources) {
        if (source->name.text() == name) {
            return source.get();
        }
    }
    return nullptr;
}

const Scene* scene_named(const ModelState& state, std::string_view name) {
    for (const auto& [id, scene] : state.scenes) {
        if (scene->name.text() == name) {
            return scene.get();
        }
    }
    return nullptr;
}

const std::vector<Item>& items_of(const ModelState& state, std::string_view scene) {
    const Scene* found = scene_named(state, scene);
    EXPECT_NE(found, nullptr) << scene;
    static const std::vector<Item> none;
    if (found == nullptr || found->layouts.empty()) {
        return none;
    }
    return found->layouts.begin()->second.items;
}

std::string content_name(const ModelState& state, const Item& item) {
    if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
        const auto found = state.sources.find(source->source);
        return found != nullptr ? std::string((*found)->name.text()) : "?";
    }
    if (const auto* scene = std::get_if<item_contents::Scene>(&item.content)) {
        const auto found = state.scenes.find(scene->scene);
        return found != nullptr ? "scene:" + std::string((*found)->name.text()) : "?";
    }
    return "divider";
}

std::vector<std::string> shown_in(const ModelState& state, std::string_view scene) {
    std::vector<std::string> names;
    for (const Item& item : items_of(state, scene)) {
        names.push_back(content_name(state, item));
    }
    return names;
}

const Item* item_showing(const ModelState& state, std::string_view scene, std::string_view name) {
    for (const Item& item : items_of(state, scene)) {
        if (content_name(state, item) == name) {
            return &item;
        }
    }
    return nullptr;
}

bool has_text(const std::vector<std::string>& list, std::string_view text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

template <ValueKind K>
const ValueAlternative<K>* prop(const Source* source, std::string_view key) {
    if (source == nullptr) {
        return nullptr;
    }
    const auto found = source->props.values.find(key);
    return found != source->props.values.end() ? value_if<K>(found->second) : nullptr;
}

constexpr std::string_view no_scenes =
    "not a Meld session export: it has no scenes (in Meld, choose File \u203a Export Session)";

TEST(MeldSessionImport, OnlyASessionWithScenesIsRead) {
    MeldImportOptions options;
    struct Case {
        std::string_view text;
        std::string_view error_start;
    };
    for (const Case& c : {Case{R"([{"name":"Intro"}])", no_scenes},
                          Case{R"({"session":{"scenes":[]}})", no_scenes},
                          Case{R"({"session":[1]})", no_scenes},
                          Case{R"({"scenes":{"a":1}})", no_scenes},
                          Case{R"({"scenes":[{}]} x)", "not a Meld session export: "},
                          Case{"", "not a Meld session export: "}}) {
        std::expected<ImportedMeldSession, std::string> done = import_meld_session(c.text, options);
        ASSERT_FALSE(done.has_value()) << c.text;
        EXPECT_TRUE(done.error().starts_with(c.error_start)) << done.error();
        if (c.error_start == no_scenes) {
            EXPECT_EQ(done.error(), no_scenes);
        }
    }
    EXPECT_TRUE(import_meld_session(R"({"scenes":[{"name":"A"}]})", options).has_value());
    EXPECT_TRUE(import_meld_session(R"({"session":{"scenes":[{"name":"A"}]}})", options).has_value());
}

TEST(MeldSessionImport, TheCanvasIsTheFirstSceneWithASizeOfAtLeastSixteen) {
    struct Case {
        std::string scenes;
        uint32_t width;
        uint32_t height;
        double text_size;  // 50 Meld pixels as a fraction of the Meld height
    };
    const std::string text_layer =
        R"("childItems":[{"id":"t","name":"T","meta":{"sceneObjectSourceName":"Text"}}])";
    for (const Case& c : {
             Case{R"({"name":"A",)" + text_layer + R"(},{"name":"B","width":1280,"height":720.4})", 1280, 720, 50 / 720.4},
             Case{R"({"name":"A","width":10,"height":720,)" + text_layer + R"(},{"name":"B","width":1280,"height":720})", 1920, 1080, 50 / 1080.0},
             Case{R"({"name":"A","width":15.6,"height":720,)" + text_layer + "}", 1920, 1080, 50 / 1080.0},
             Case{R"("x",{"name":"A","width":"1280","height":720,)" + text_layer + R"(},{"width":2560.5,"height":1440})", 2561, 1440, 50 / 1440.0},
         }) {
        SCOPED_TRACE(c.scenes);
        const ImportedMeldSession done = imported(R"({"scenes":[)" + c.scenes + "]}");
        EXPECT_EQ(done.report.width, c.width);
        EXPECT_EQ(done.report.height, c.height);
        const Canvas* canvas = main_canvas(done.collection);
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->resolution.width, c.width);
        EXPECT_EQ(canvas->resolution.height, c.height);
        EXPECT_EQ(canvas->fps.num, 60u);
        const double* size = prop<ValueKind::float_>(source_named(done.collection, "T"), "size");
        ASSERT_NE(size, nullptr);
        EXPECT_DOUBLE_EQ(*size, c.text_size);
    }
}

TEST(MeldSessionImport, ScenesTakeFreeNamesUsableIdsAndTheProgram) {
    const std::string used = "0190a3a4-0000-7000-8000-000000000001";
    const ImportedMeldSession done = imported(R"({"currentScene":"nowhere","scenes":[
        {"id":")" + used + R"(","name":"Intro"},
        {"id":")" + used + R"(","name":"Intro"},
        {"id":"not-a-uuid","name":"  "},
        {"name":7}, 5]})");
    const ModelState& state = done.collection;
    EXPECT_EQ(done.report.scenes, 5u);
    EXPECT_EQ(state.scenes.size(), 5u);
    for (std::string_view name : {"Intro", "Intro (2)", "Scene", "Scene (2)", "Scene (3)"}) {
        EXPECT_NE(scene_named(state, name), nullptr) << name;
    }
    EXPECT_EQ(scene_named(state, "Intro")->id, parse_uuid_opt(used));
    EXPECT_NE(scene_named(state, "Intro (2)")->id, parse_uuid_opt(used));
    ASSERT_FALSE(done.report.renamed.empty());
    EXPECT_EQ(done.report.renamed[0], (MeldRename{"scene", "Intro", "Intro (2)"}));
    EXPECT_EQ(done.report.renamed.size(), 3u);
    const auto program = state.program.find(main_canvas(state)->id);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(*program, scene_named(state, "Intro")->id);

    // Names taken on the way, by another spelling or written out in full, are passed over.
    const ImportedMeldSession crowded = imported(
        R"js({"scenes":[{"name":"Cam"},{"name":"Cam"},{"name":"Cam (3)"},{"name":" Cam"},{"name":"cam"}]})js");
    std::vector<std::string> given;
    for (const MeldRename& rename : crowded.report.renamed) {
        given.push_back(rename.wanted + ">" + rename.given);
    }
    EXPECT_EQ(given, (std::vector<std::string>{"Cam>Cam (2)", " Cam>Cam (4)", "cam>cam (5)"}));

    const ImportedMeldSession chosen =
        imported(R"({"currentScene":"b","scenes":[{"id":"a","name":"A"},{"id":"b","name":"B"}]})");
    EXPECT_EQ(*chosen.collection.program.find(main_canvas(chosen.collection)->id),
              scene_named(chosen.collection, "B")->id);
    EXPECT_EQ(chosen.collection.scenes.size(), 2u);
}

TEST(MeldSessionImport, TheSceneTransitionTakesItsFirstEnabledType) {
    struct Case {
        std::string_view transition;
        std::string_view line;
        std::vector<std::string> in_part;
        bool cut;
        uint32_t duration;
    };
    for (const Case& c : {
             Case{R"({"duration":50000,"effects":[{"type":"Cut"},{"type":"Move"}]})",
                  "scene transition: cut, 20000 ms",
                  {"Scene transition: \"Move\" layered on top isn't kept"}, true, 20000},
             Case{R"("fast")", "scene transition: fade, 300 ms", {}, false, 300},
             Case{R"({"duration":450.9,"effects":[{"type":"Cut","enabled":false},{"type":"Move"}]})",
                  "scene transition: Move, 450 ms", {}, false, 450},
             Case{R"({"duration":-5,"effects":[{"type":"cut"}]})", "scene transition: fade, 0 ms",
                  {"Scene transition \"cut\" isn't in Studio's import yet; it fades"}, false, 0},
         }) {
        SCOPED_TRACE(c.transition);
        const ImportedMeldSession done = imported(R"({"scenes":[{"name":"A"}],"sceneTransition":)" +
                                                  std::string(c.transition) + "}");
        EXPECT_EQ(done.report.transitions, std::vector<std::string>{std::string(c.line)});
        EXPECT_EQ(done.report.in_part, c.in_part);
        EXPECT_EQ(is_cut_transition(done.collection.transition.kind), c.cut);
        EXPECT_EQ(done.collection.transition.duration_ms, c.duration);
    }
    EXPECT_TRUE(imported(R"({"scenes":[{"name":"A"}]})").report.transitions.empty());
    EXPECT_EQ(imported(R"({"scenes":[{"name":"A"}],"verticalCanvasEnabled":true})").report.not_brought,
              std::vector<std::string>{"Meld's vertical canvas and its scenes (add a vertical canvas "
                                       "in Studio's Canvases)"});
}

TEST(MeldSessionImport, LayersBecomeSourcesAndGroupsNestedScenesPlacedLastFirst) {
    const ImportedMeldSession done = imported(one_scene(R"(
        {"id":"c1","name":"Camera","meta":{"sceneObjectSourceName":"Image"},"source":"/a.png"},
        {"id":"c2","name":"Camera","meta":{"sceneObjectSourceName":"Image"},"source":"/b.png"},
        {"id":"w","name":" \t","meta":{"sceneObjectSourceName":"Rectangle"}},
        {"id":"g","name":"Panel","meta":{"sceneObjectSourceName":"Group"},"x":100,"y":50,"childItems":[
            {"id":"in","name":"Inner","meta":{"sceneObjectSourceName":"Rectangle"},"x":110,"y":60,"width":20,"height":20}]},
        {"id":"d0","name":"Nothing","meta":{"sceneObjectSourceName":"Duplicator"}},
        {"id":"dg","name":"Copy","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"g"},
        {"id":"dl","name":"Echo","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"c1"},
        {"id":"dm","name":"Ghost","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"gone"},
        {"id":"ds","name":"Lost","meta":{"sceneObjectSourceName":"Duplicator"},"sourceSceneId":"elsewhere"},
        {"name":"Odd"})"), {"/a.png"});
    const ModelState& state = done.collection;
    EXPECT_EQ(shown_in(state, "Main"),
              (std::vector<std::string>{"Odd", "Ghost", "Echo", "scene:Panel", "scene:Panel",
                                        "Layer", "Camera (2)", "Camera"}));
    EXPECT_EQ(shown_in(state, "Panel"), (std::vector<std::string>{"Inner"}));
    EXPECT_EQ(done.report.layers, 9u);
    EXPECT_EQ(done.report.groups, std::vector<std::string>{"Panel"});
    EXPECT_EQ(state.scene_dividers.size(), 1u);
    EXPECT_EQ(done.report.layer_kinds,
              (std::map<std::string, uint64_t>{{"Duplicator", 2}, {"Duplicator (scene)", 1},
                                               {"Group", 1}, {"Image", 2}, {"Rectangle", 2},
                                               {"layer", 1}}));
    EXPECT_TRUE(has_text(done.report.not_brought,
                         "\"Ghost\": duplicates a layer that isn't in the session; it shows nothing"));
    EXPECT_EQ(done.report.in_part,
              (std::vector<std::string>{"\"Lost\": duplicates a scene that isn't in the session",
                                        "\"Nothing\": duplicates a scene that isn't in the session"}));
    EXPECT_EQ(done.report.renamed, (std::vector<MeldRename>{{"layer", "Camera", "Camera (2)"}}));
    EXPECT_EQ(done.report.missing_files,
              (std::vector<std::pair<std::string, std::string>>{{"Camera", "/b.png"}}));
    const PropertyNodeRef* echo = prop<ValueKind::node_ref>(source_named(state, "Echo"), "source");
    ASSERT_NE(echo, nullptr);
    EXPECT_EQ(echo->node, source_named(state, "Camera")->id);
    const PropertyNodeRef* ghost = prop<ValueKind::node_ref>(source_named(state, "Ghost"), "source");
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->node, std::nullopt);
    // A group without a width takes the canvas's shape; the layers inside are measured from it.
    const Scene* panel = scene_named(state, "Panel");
    ASSERT_NE(panel, nullptr);
    const FrameSize& frame = panel->layouts.begin()->second.frame;
    const auto* custom = std::get_if<frame_sizes::Custom>(&frame);
    ASSERT_NE(custom, nullptr);
    EXPECT_DOUBLE_EQ(custom->w, 1080 * (1920.0 / 1080) / 1080);
    EXPECT_DOUBLE_EQ(custom->h, 1.0);
    const Item* inner = item_showing(state, "Panel", "Inner");
    ASSERT_NE(inner, nullptr);
    const Transform& t = std::get<Free>(inner->placement).transform;
    EXPECT_DOUBLE_EQ(t.pos.first, 20 / 1080.0);
    EXPECT_DOUBLE_EQ(t.pos.second, 20 / 1080.0);
}

TEST(MeldSessionImport, ALayerReachedAgainOnItsOwnPathIsAPlaceholder) {
    const ImportedMeldSession done = imported(one_scene(R"(
        {"id":"g","name":"Outer","meta":{"sceneObjectSourceName":"Group"},"childItems":[
            {"id":"back","name":"Back","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"g"},
            {"id":"g","name":"Again","meta":{"sceneObjectSourceName":"Group"}}]},
        {"id":"self","name":"Self","meta":{"sceneObjectSourceName":"Duplicator"},"sourceSceneId":"main"},
        {"id":"a","name":"A","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"b"},
        {"id":"b","name":"B","meta":{"sceneObjectSourceName":"Duplicator"},"sourceItemId":"a"},
        {"id":"to","name":"There","meta":{"sceneObjectSourceName":"Duplicator"},"sourceSceneId":"other"})",
        R"(,{"id":"other","name":"Other","childItems":[
            {"id":"fro","name":"Back again","meta":{"sceneObjectSourceName":"Duplicator"},"sourceSceneId":"main"}]})"));
    const ModelState& state = done.collection;
    for (std::string_view name : {"Self", "A", "B", "Back again"}) {
        const Source* source = source_named(state, name);
        ASSERT_NE(source, nullptr) << name;
        EXPECT_EQ(source->type_id, "meld.duplicator") << name;
    }
    EXPECT_TRUE(has_text(done.report.not_brought,
                         "\"Self\": shows a scene it is itself inside of; kept as a placeholder"));
    EXPECT_TRUE(has_text(done.report.not_brought,
                         "\"A\": duplicates itself through other duplicators; kept as a placeholder"));
    EXPECT_TRUE(has_text(done.report.not_brought,
                         "\"Back\": shows a scene it is itself inside of; kept as a placeholder"));
    EXPECT_TRUE(has_text(done.report.not_brought,
                         "\"Back again\": shows a scene it is itself inside of; kept as a placeholder"));
    EXPECT_NE(item_showing(state, "Main", "scene:Other"), nullptr);
    EXPECT_TRUE(done.report.problems.empty()) << done.report.problems.front();
    // No scene of the collection shows itself, however deep.
    for (const auto& [id, scene] : state.scenes) {
        for (const Item& item : scene->layouts.begin()->second.items) {
            if (const auto* shown = std::get_if<item_contents::Scene>(&item.content)) {
                EXPECT_NE(shown->scene, id) << scene->name.text();
            }
        }
    }
}

TEST(MeldSessionImport, EachLayerKindGivesItsSourceAndNotes) {
    const ImportedMeldSession done = imported(one_scene(R"(
        {"id":"t","name":"Title","meta":{"sceneObjectSourceName":"Text"},"text":"Hi \r\n\n\n","fontWeight":50,"foregroundColor":"#80FF0000","foregroundColorEnabled":false,"isItalic":true,"backgroundColorEnabled":true,"isTextFromFile":true,"filePath":"file:///notes/a%20b.txt"},
        {"id":"m","name":"Notes","meta":{"sceneObjectSourceName":"Markdown"},"text":"**Bold**","fontWeight":1200,"fontFamily":"Serif","pixelSize":108},
        {"id":"m2","name":"Plain","meta":{"sceneObjectSourceName":"Markdown"},"text":"plain words"},
        {"id":"r","name":"Box","meta":{"sceneObjectSourceName":"Rectangle"},"height":540,"backgroundColorEnabled":false},
        {"id":"gc","name":"Game","meta":{"sceneObjectSourceName":"Game capture"},"autoFullscreen":"false"},
        {"id":"gw","name":"Win","meta":{"sceneObjectSourceName":"Game capture"},"autoFullscreen":false,"captureCursor":false},
        {"id":"cam","name":"Cam","meta":{"sceneObjectSourceName":"Video device"},"backgroundEffectEnabled":true},
        {"id":"dc","name":"Screen","meta":{"sceneObjectSourceName":"Display capture"}},
        {"id":"v1","name":"Feed","meta":{"sceneObjectSourceName":"Media source"},"mediaSource":"rtmps://live/x","playbackRate":0.5,"posA":0.1,"posB":0.9,"freezeLastFrameWhenPlaybackCompletes":true},
        {"id":"v2","name":"Clip","meta":{"sceneObjectSourceName":"Media source"},"mediaSource":"SRT://up/x","playbackRate":1.0000005,"posA":0,"posB":1,"isLoopPlayback":true,"restartAndPlayWhenVisible":false},
        {"id":"v3","name":"Empty","meta":{"sceneObjectSourceName":"Media source"},"mediaSource":""},
        {"id":"b1","name":"Page","meta":{"sceneObjectSourceName":"Browser"},"url":"https://x","browserWidth":1279.5,"browserHeight":720},
        {"id":"b2","name":"Tiny","meta":{"sceneObjectSourceName":"Spark Element"},"browserWidth":0.4},
        {"id":"p1","name":"Odd","meta":{"sceneObjectSourceName":"Ćamera 2"},"level":3,"effects":[],"childItems":[],"audioTrack":{}},
        {"id":"p2","name":"Odd too","meta":{"sceneObjectSourceName":"Ćamera 2"}})"));
    const ModelState& state = done.collection;
    const Source* title = source_named(state, "Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->type_id, "tandra.text");
    EXPECT_EQ(prop<ValueKind::text>(title, "text")->text, "Hi \r");
    EXPECT_EQ(prop<ValueKind::path>(title, "file")->text, "/notes/a b.txt");
    EXPECT_EQ(*prop<ValueKind::float_>(title, "weight"), 100);
    EXPECT_EQ(*prop<ValueKind::float_>(title, "size"), 50 / 1080.0);
    EXPECT_EQ(prop<ValueKind::text>(title, "font_family")->text, "Inter");
    EXPECT_EQ(*prop<ValueKind::color>(title, "color"), (Rgba{1, 0, 0, 0}));
    const Source* notes = source_named(state, "Notes");
    EXPECT_EQ(prop<ValueKind::text>(notes, "text")->text, "Bold");
    EXPECT_EQ(*prop<ValueKind::float_>(notes, "weight"), 900);
    EXPECT_EQ(*prop<ValueKind::float_>(notes, "size"), 0.1);
    EXPECT_EQ(prop<ValueKind::text>(notes, "font_family")->text, "Serif");
    EXPECT_EQ(*prop<ValueKind::color>(notes, "color"), (Rgba{1, 1, 1, 1}));
    const Source* box = source_named(state, "Box");
    EXPECT_EQ(box->type_id, "tandra.color");
    EXPECT_EQ(*prop<ValueKind::color>(box, "color"), (Rgba{0.93f, 0.93f, 0.93f, 0}));
    EXPECT_EQ(*prop<ValueKind::vec2>(box, "size"), (std::pair<double, double>{1 / 1080.0, 0.5}));
    EXPECT_EQ(prop<ValueKind::enum_>(source_named(state, "Game"), "capture_mode")->text, "any_fullscreen");
    EXPECT_EQ(prop<ValueKind::enum_>(source_named(state, "Win"), "capture_mode")->text, "window");
    EXPECT_EQ(*prop<ValueKind::bool_>(source_named(state, "Win"), "cursor"), false);
    EXPECT_EQ(*prop<ValueKind::bool_>(source_named(state, "Game"), "cursor"), true);
    EXPECT_EQ(source_named(state, "Cam")->type_id, "tandra.camera");
    EXPECT_TRUE(source_named(state, "Cam")->props.values.empty());
    EXPECT_EQ(*prop<ValueKind::bool_>(source_named(state, "Screen"), "cursor"), true);
    EXPECT_EQ(done.report.pick_device, (std::vector<std::string>{"Cam", "Screen"}));
    const Source* feed = source_named(state, "Feed");
    EXPECT_EQ(prop<ValueKind::url>(feed, "url")->text, "rtmps://live/x");
    EXPECT_EQ(*prop<ValueKind::bool_>(feed, "loop"), false);
    EXPECT_EQ(*prop<ValueKind::bool_>(feed, "restart_when_shown"), true);
    const Source* clip = source_named(state, "Clip");
    EXPECT_EQ(prop<ValueKind::path>(clip, "file")->text, "SRT://up/x");
    EXPECT_EQ(*prop<ValueKind::bool_>(clip, "loop"), true);
    EXPECT_EQ(*prop<ValueKind::bool_>(clip, "restart_when_shown"), false);
    const Source* empty = source_named(state, "Empty");
    EXPECT_EQ(prop<ValueKind::url>(empty, "url"), nullptr);
    EXPECT_EQ(prop<ValueKind::path>(empty, "file"), nullptr);
    const Source* page = source_named(state, "Page");
    EXPECT_EQ(page->type_id, "tandra.browser");
    EXPECT_EQ(*prop<ValueKind::int_>(page, "width"), 1280);
    EXPECT_EQ(*prop<ValueKind::int_>(page, "height"), 720);
    EXPECT_EQ(*prop<ValueKind::bool_>(page, "refresh_when_shown"), false);
    EXPECT_EQ(prop<ValueKind::int_>(source_named(state, "Tiny"), "width"), nullptr);
    const Source* odd = source_named(state, "Odd");
    EXPECT_EQ(odd->type_id, "meld._amera_2");
    EXPECT_EQ(prop<ValueKind::text>(odd, "meld_type")->text, "Ćamera 2");
    const json::Value& kept = prop<ValueKind::opaque>(odd, "meld_settings")->value;
    ASSERT_TRUE(kept.is_object());
    EXPECT_NE(kept.find("level"), nullptr);
    for (std::string_view left : {"childItems", "effects", "audioTrack"}) {
        EXPECT_EQ(kept.find(left), nullptr) << left;
    }
    EXPECT_EQ(done.report.placeholders,
              (std::map<std::string, std::vector<std::string>>{{"Ćamera 2", {"Odd", "Odd too"}}}));
    EXPECT_EQ(done.report.in_part,
              (std::vector<std::string>{
                  "\"Title\": italic isn't in Studio's text; it's upright",
                  "\"Title\": its background color isn't in Studio's text; put a Color layer behind it",
                  "\"Notes\": Markdown is drawn as plain text, its formatting marks taken off"}));
    EXPECT_EQ(done.report.not_brought,
              (std::vector<std::string>{
                  "\"Cam\": Meld's background effect; add Studio's background removal in Effects",
                  "\"Feed\": its playback speed (0.5\u00d7) plays at normal speed",
                  "\"Feed\": its trimmed start and end play in full",
                  "\"Feed\": \"freeze last frame\" isn't kept"}));
    EXPECT_EQ(done.report.missing_files,
              (std::vector<std::pair<std::string, std::string>>{{"Title", "/notes/a b.txt"},
                                                                {"Clip", "SRT://up/x"}}));
}

TEST(MeldSessionImport, ItemsCarryBlendOpacityLookAndTheirFlags) {
    struct Case {
        std::string members;
        BlendMode blend;
        std::optional<std::string> blend_note;  // the Meld mode's name
        double opacity;
        std::optional<Look> look;
        std::optional<bool> keep_aspect;
        bool visible = true;
        bool locked = false;
    };
    Look border_look;
    border_look.border = Border{};
    border_look.border->width = 1;
    border_look.border->colors = {Rgba{0, 0, 0, 1}};
    border_look.border->align = BorderAlign::inside;
    Look even;
    even.radius = 10;
    Look uneven;
    uneven.radius = 10;
    uneven.radii = CornerRadii{10, 0, 10, 0};
    const Case cases[] = {
        {R"("blendMode":3)", BlendMode::normal, "Color Burn", 1, std::nullopt, std::nullopt},
        {R"("blendMode":17)", BlendMode::normal, "an unknown mode", 1, std::nullopt, std::nullopt},
        {R"("blendMode":-1)", BlendMode::normal, "an unknown mode", 1, std::nullopt, std::nullopt},
        {R"("blendMode":2.0)", BlendMode::normal, std::nullopt, 1, std::nullopt, std::nullopt},
        {R"("blendMode":7,"opacity":1.5)", BlendMode::additive, std::nullopt, 1, std::nullopt, std::nullopt},
        {R"("blendMode":2,"opacity":-0.2)", BlendMode::multiply, std::nullopt, 0, std::nullopt, std::nullopt},
        {R"("blendMode":5,"opacity":"0.5")", BlendMode::screen, std::nullopt, 1, std::nullopt, std::nullopt},
        {R"("opacity":0.25,"keepAspectRatio":false,"visible":false,"isLocked":true)", BlendMode::normal,
         std::nullopt, 0.25, std::nullopt, false, false, true},
        {R"("keepAspectRatio":"yes","visible":0)", BlendMode::normal, std::nullopt, 1, std::nullopt, std::nullopt},
        {R"("borderColorEnabled":true)", BlendMode::normal, std::nullopt, 1, border_look, std::nullopt},
        {R"("radii":{"topLeft":10,"topRight":10,"bottomRight":10,"bottomLeft":10})", BlendMode::normal,
         std::nullopt, 1, even, std::nullopt},
        {R"("radii":{"topLeft":10,"topRight":-3,"bottomRight":10,"bottomLeft":"4"})", BlendMode::normal,
         std::nullopt, 1, uneven, std::nullopt},
    };
    std::string layers;
    for (size_t i = 0; i < std::size(cases); ++i) {
        if (!layers.empty()) {
            layers += ",";
        }
        layers += R"({"id":"l)" + std::to_string(i) + R"(","name":"L)" + std::to_string(i) +
                  R"(","meta":{"sceneObjectSourceName":"Rectangle"},)" + cases[i].members + "}";
    }
    layers += R"(,{"id":"img","name":"Pic","meta":{"sceneObjectSourceName":"Image"},"borderColorEnabled":true,"transitionFrom":{},"transitionTo":{"kind":1}})";
    const ImportedMeldSession done = imported(one_scene(layers));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.members);
        const std::string name = "L" + std::to_string(i);
        const Item* item = item_showing(done.collection, "Main", name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->blend, c.blend);
        EXPECT_DOUBLE_EQ(item->opacity, c.opacity);
        EXPECT_EQ(item->look, c.look);
        EXPECT_EQ(item->keep_aspect, c.keep_aspect);
        EXPECT_EQ(item->visible, c.visible);
        EXPECT_EQ(item->locked, c.locked);
        const std::string note = "\"" + name + "\": blend mode " + c.blend_note.value_or("") +
                                 " isn't in Studio; it blends normally";
        EXPECT_EQ(has_text(done.report.in_part, note), c.blend_note.has_value());
    }
    const Item* picture = item_showing(done.collection, "Main", "Pic");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->look, std::nullopt);
    EXPECT_TRUE(has_text(done.report.in_part,
                         "\"Pic\": its own show and hide animation; set one in Studio's layer menu"));
}

TEST(MeldSessionImport, EffectsBecomeFiltersOfTheirLayerOrScene) {
    const std::string taken = "0190a3a4-0000-7000-8000-0000000000aa";
    const ImportedMeldSession done = imported(R"({"scenes":[{"id":")" + taken + R"(","name":"Main","effects":[{"type":"HSV","hueAdjust":10}],"childItems":[
        {"id":"c","name":"Cam","meta":{"sceneObjectSourceName":"Image"},"effects":[
            {"type":"GaussianBlur","id":")" + taken + R"("},
            {"type":"GaussianBlur","enabled":false,"id":"0190a3a4-0000-7000-8000-0000000000bb"},
            {"type":"ChromaKey","enabled":"false"},
            {"type":"FractalNoise"},
            {"enabled":true}]}]}]})");
    const Source* cam = source_named(done.collection, "Cam");
    ASSERT_NE(cam, nullptr);
    ASSERT_EQ(cam->filters.size(), 3u);
    EXPECT_EQ(cam->filters[0].name, "Gaussian Blur");
    EXPECT_NE(cam->filters[0].id, parse_uuid_opt(taken));
    EXPECT_TRUE(cam->filters[0].enabled);
    EXPECT_EQ(cam->filters[1].name, "Gaussian Blur (2)");
    EXPECT_EQ(cam->filters[1].id, parse_uuid_opt("0190a3a4-0000-7000-8000-0000000000bb"));
    EXPECT_FALSE(cam->filters[1].enabled);
    EXPECT_EQ(cam->filters[2].type_id, "tandra.filter.chroma_key");
    EXPECT_TRUE(cam->filters[2].enabled);
    const Scene* main = scene_named(done.collection, "Main");
    ASSERT_EQ(main->filters.size(), 1u);
    EXPECT_EQ(main->filters[0].type_id, "tandra.filter.color_correction");
    EXPECT_EQ(done.report.effects,
              (std::map<std::string, uint64_t>{{"Chroma Key", 1}, {"Gaussian Blur", 2}, {"Hue/Saturation", 1}}));
    EXPECT_EQ(done.report.not_brought,
              (std::vector<std::string>{
                  "\"Fractal Noise\" effect on \"Cam\": Studio has no effect like it yet",
                  "\"\" effect on \"Cam\": an effect with no type"}));
    EXPECT_TRUE(has_text(done.report.in_part,
                         "\"Chroma Key\" on \"Cam\": Meld's threshold and edge blend became Studio's "
                         "tolerance and edge softness; check the edge"));
}

TEST(MeldSessionImport, AudioTracksAreHeardWhereTheMatrixLetsThemAndTheirNodesAreFilters) {
    const ImportedMeldSession done = imported(R"({"scenes":[
        {"id":"s1","name":"Intro"},{"id":"s2","name":"Talk"},{"id":"s3","name":"Outro","childItems":[
            {"id":"cam","name":"Cam","meta":{"sceneObjectSourceName":"Video device"},
             "audioTrack":{"enabled":true,"id":"camtrack","gain":0.5,"associatedAudioNodes":[
                 {"nodeType":4,"sidechainTrackId":"mic"}]}},
            {"id":"quiet","name":"Quiet","meta":{"sceneObjectSourceName":"Video device"},
             "audioTrack":{"enabled":"true","id":"q"}}]}],
        "audioTracks":[
            {"id":"mic","name":"Mic","associatedAudioNodes":[
                {"nodeType":5,"gain":2},{"nodeType":5,"bypass":true},{"nodeType":9,"pan":1},
                {"nodeType":10},{"nodeType":4,"sidechainTrackId":"camtrack"},
                {"nodeType":4,"sidechainTrackId":"nowhere"}]},
            {"id":"music"},{"id":"fx","name":"  "}],
        "audioTrackSceneMatrixSettings":{
            "headerData":[{"audioTrackId":"mic","linkedState":{"drivenStateGain":1}},
                          {"audioTrackId":"camtrack","linkedState":{"drivenStateGain":0.2}}],
            "tableData":[
                {"sceneId":"s3","cellData":[{"linked":false,"audioTrackId":"mic","unlinkedState":{"drivenStateMuted":true}},
                                            {"linked":false,"audioTrackId":"camtrack","unlinkedState":{"drivenStateGain":0.5}}]},
                {"sceneId":"s2","cellData":[{"linked":false,"audioTrackId":"mic","unlinkedState":{"drivenStateGain":0.5}},
                                            {"linked":false,"audioTrackId":"music","unlinkedState":{"drivenStateGain":1.0005}}]}]}})");
    const ModelState& state = done.collection;
    EXPECT_EQ(done.report.audio,
              (std::vector<std::string>{
                  "\"Mic\" heard in 2 of 3 scenes, left out of \"Outro\" (muted there in Meld)",
                  "\"Track\" heard in all 3 scenes", "\"Track (2)\" heard in all 3 scenes"}));
    EXPECT_TRUE(has_text(done.report.in_part,
                         "Audio track \"Mic\": its own volume in \"Talk\" (Studio has one volume per "
                         "source; it uses the shared one)"));
    EXPECT_EQ(std::count_if(done.report.in_part.begin(), done.report.in_part.end(),
                            [](const std::string& t) { return t.starts_with("Audio track"); }),
              1);
    EXPECT_EQ(done.report.renamed,
              (std::vector<MeldRename>{{"audio track", "Track", "Track (2)"}}));
    EXPECT_EQ(shown_in(state, "Intro"), (std::vector<std::string>{"Mic", "Track", "Track (2)"}));
    EXPECT_EQ(shown_in(state, "Outro"),
              (std::vector<std::string>{"Track", "Track (2)", "Quiet", "Cam"}));
    EXPECT_EQ(done.report.pick_device,
              (std::vector<std::string>{"Cam", "Quiet", "Mic", "Track", "Track (2)"}));

    // The layer's own track takes its scene's cell; a track without "enabled" true has no sound.
    const Source* cam = source_named(state, "Cam");
    ASSERT_TRUE(cam->audio.has_value());
    EXPECT_FLOAT_EQ(*cam->audio->gain_db, static_cast<float>(20 * std::log10(0.25)));
    EXPECT_FALSE(source_named(state, "Quiet")->audio.has_value());

    const Source* mic = source_named(state, "Mic");
    ASSERT_TRUE(mic->audio.has_value());
    EXPECT_FLOAT_EQ(mic->audio->pan, 1.0f);
    std::vector<std::string> names;
    for (const Filter& filter : mic->filters) {
        names.push_back(filter.name + (filter.enabled ? "" : " (off)"));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"tandra.filter.gain", "tandra.filter.gain (2) (off)",
                                               "tandra.filter.compressor",
                                               "tandra.filter.compressor (2)"}));
    EXPECT_EQ(done.report.effects,
              (std::map<std::string, uint64_t>{{"Stereo Panner (as the balance)", 1},
                                               {"tandra.filter.compressor", 3},
                                               {"tandra.filter.gain", 2}}));
    // Sidechains: the camera's compressor ducks under the microphone and the microphone's first
    // under the camera's own track; the last names no track.
    const auto sidechain = [](const Filter& filter) -> std::optional<Uuid> {
        const auto found = filter.props.values.find("sidechain");
        if (found == filter.props.values.end()) {
            return std::nullopt;
        }
        return value_if<ValueKind::node_ref>(found->second)->node;
    };
    EXPECT_EQ(sidechain(cam->filters.at(0)), mic->id);
    EXPECT_EQ(sidechain(mic->filters.at(2)), cam->id);
    EXPECT_EQ(sidechain(mic->filters.at(3)), std::nullopt);
    EXPECT_EQ(done.report.not_brought,
              (std::vector<std::string>{
                  "\"Mic\" audio: Voice Clarity (Meld's own voice processing) has no match in "
                  "Studio; try Studio's noise suppression and compressor",
                  "\"Mic\" compressor: the track it ducks under isn't in the session"}));
}

}  // namespace
}  // namespace tandra::meld

namespace tandra::meld {
namespace {

TEST(MeldSessionImport, RefusedEditsAreReportedAndTheImportGoesOn) {
    const ImportedMeldSession none = imported(R"({"scenes":[{"id":"a","name":"Bad\u0001"},
        {"name":"Worse\u0002","childItems":[{"id":"t","name":"T","meta":{"sceneObjectSourceName":"Text"}}]}],
        "audioTracks":[{"id":"m","name":"Mic"}]})");
    EXPECT_EQ(none.report.scenes, 0u);
    ASSERT_EQ(none.collection.scenes.size(), 1u);
    EXPECT_TRUE(none.collection.scenes.begin()->second->name.text().starts_with("Import bootstrap "));
    ASSERT_EQ(none.report.problems.size(), 2u);
    EXPECT_TRUE(none.report.problems[0].starts_with("scene \"Bad\u0001\": ")) << none.report.problems[0];
    EXPECT_EQ(none.report.audio, std::vector<std::string>{"\"Mic\" heard in all 0 scenes"});
    EXPECT_EQ(source_named(none.collection, "T"), nullptr);

    const ImportedMeldSession some = imported(one_scene(R"(
        {"id":"x","name":"Fine","meta":{"sceneObjectSourceName":"Rectangle"}},
        {"id":"y","name":"Not\u0003fine","meta":{"sceneObjectSourceName":"Rectangle"}},
        {"id":"z","name":"Also fine","meta":{"sceneObjectSourceName":"Rectangle"}})"));
    EXPECT_EQ(shown_in(some.collection, "Main"), (std::vector<std::string>{"Also fine", "Fine"}));
    ASSERT_EQ(some.report.problems.size(), 1u);
    EXPECT_TRUE(some.report.problems[0].starts_with("layer \"Not\u0003fine\": "));
    EXPECT_EQ(some.report.layer_kinds, (std::map<std::string, uint64_t>{{"Rectangle", 2}}));
}

}  // namespace
}  // namespace tandra::meld
