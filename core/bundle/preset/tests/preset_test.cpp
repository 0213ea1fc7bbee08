// Presets made from real model states, written as packages and dropped into other collections:
// what a preset brings, how its names and references are bound, and the one transaction that adds
// it, which undo takes back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bundle/preset/preset_adding.h"
#include "bundle/preset/preset_import.h"
#include "bundle/preset/preset_making.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/automation/picture_library.h"
#include "model/collection/model_handle.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;
using testing::add_layer;
using testing::add_scene;
using testing::add_source;

std::string bytes_of(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Uuid> ids_of(const auto& records) {
    std::vector<Uuid> ids;
    for (const auto& record : records) {
        ids.push_back(record.id);
    }
    return ids;
}

std::vector<Uuid> sorted(std::vector<Uuid> ids) {
    std::ranges::sort(ids);
    return ids;
}

Uuid add_rule(ModelState& state, std::string name, Trigger trigger, std::vector<Step> steps = {}) {
    Rule rule;
    rule.id = new_id();
    rule.name = std::move(name);
    rule.trigger = std::move(trigger);
    rule.steps = std::move(steps);
    state.rules = std::move(state.rules).set(rule.id, share(rule));
    return rule.id;
}

std::optional<Uuid> named(const ModelState& state, std::string_view name) {
    return find_node_by_name(state, name);
}

TEST(PresetMaking, ASceneBringsEverythingItShowsOrRefersToOnceInIdOrder) {
    ModelState state = new_collection(1920, 1080, 30, "Opening");
    const Uuid a = add_source(state, "Camera");
    const Uuid b = add_source(state, "Logo");
    const Uuid c = add_source(state, "Backdrop");
    add_source(state, "Unused");
    testing::set_node_ref(state, a, "mask", c);
    const Uuid show = add_scene(state, "Show");
    const Uuid nested = add_scene(state, "Nested");
    add_layer(state, show, item_contents::Source{a});
    add_layer(state, show, item_contents::Source{b});
    const Uuid nested_layer = add_layer(state, show, item_contents::Scene{nested});
    add_layer(state, nested, item_contents::Scene{show});  // the two show each other
    testing::edit_layer(state, nested_layer, [](Item& item) { item.linked_item = new_id(); });
    const Uuid vertical =
        testing::add_canvas(state, "Vertical", CanvasRole{canvas_roles::Vertical{}});
    testing::edit_scene(state, show, [&](Scene& scene) {
        scene.layouts.emplace(vertical, SceneLayout{vertical, FrameSize{}, {}});
    });

    auto doc = make_preset(state, {PresetSelection::Kind::scene, show});
    ASSERT_TRUE(doc) << package_error_text(doc.error());
    EXPECT_EQ(doc->kind, PresetKind::scene);
    EXPECT_EQ(doc->name, "Show");
    EXPECT_EQ(doc->root, show);
    EXPECT_EQ(ids_of(doc->sources), sorted({a, b, c}));
    EXPECT_EQ(ids_of(doc->scenes), sorted({show, nested}));
    EXPECT_EQ((std::array<uint32_t, 2>{1920, 1080}), doc->canvas);
    for (const Scene& scene : doc->scenes) {
        ASSERT_EQ(scene.layouts.size(), 1u) << scene.name.text();  // the main canvas's only
        for (const Item& item : scene.layouts.begin()->second.items) {
            EXPECT_FALSE(item.linked_item);
        }
    }

    auto layer = make_preset(state, {PresetSelection::Kind::layer, nested_layer});
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->kind, PresetKind::scene);
    EXPECT_EQ(layer->root, nested);
    ASSERT_TRUE(layer->item);
    EXPECT_FALSE(layer->item->linked_item);

    const struct {
        PresetSelection selection;
        const char* refusal;
    } refused[] = {
        {{PresetSelection::Kind::scene, new_id()}, "That scene isn't in the collection any more."},
        {{PresetSelection::Kind::layer, new_id()}, "That layer isn't in the collection any more."},
        {{PresetSelection::Kind::layer, add_layer(state, show, item_contents::Divider{})},
         "A divider has nothing to share."},
        {{PresetSelection::Kind::automation, new_id()},
         "That automation isn't in the collection any more."},
    };
    for (const auto& r : refused) {
        auto made = make_preset(state, r.selection);
        ASSERT_FALSE(made) << r.refusal;
        EXPECT_EQ(package_error_text(made.error()), r.refusal);
    }
}

TEST(PresetMaking, AnAutomationNamesWhatItActsOnAndBringsNoNodes) {
    ModelState state = new_collection(1920, 1080, 30, "Opening");
    const Uuid camera = add_source(state, "Camera");
    const Uuid show = add_scene(state, "Show");
    const Uuid layer = add_layer(state, show, item_contents::Source{camera});
    const Uuid shown = add_rule(state, "Wave", TriggerLayerShown{layer});
    const Uuid gone = add_rule(state, "Gone", TriggerSceneOnAir{new_id(), false});

    auto doc = make_preset(state, {PresetSelection::Kind::automation, shown});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->kind, PresetKind::automation);
    EXPECT_EQ(doc->name, "Wave");
    EXPECT_TRUE(doc->sources.empty() && doc->scenes.empty());
    ASSERT_EQ(doc->rules.size(), 1u);
    EXPECT_EQ(doc->refs, (std::map<Uuid, NamedRef>{{layer, named_refs::Layer{"Show", "Camera"}}}));
    EXPECT_TRUE(make_preset(state, {PresetSelection::Kind::automation, gone})->refs.empty());
}

TEST(PresetNames, NamesAreFreeInTheCollectionAndWithinOneCall) {
    ModelState state = new_collection(1920, 1080, 30, "Intro");
    add_source(state, "Preset");
    add_rule(state, "raid ALERT", Trigger{});
    std::set<std::string> taken;
    const struct {
        const char* wanted;
        const char* given;
    } cases[] = {
        {"Camera", "Camera"}, {"camera", "camera 2"}, {"  Intro ", "Intro 2"},
        {"INTRO", "INTRO 3"}, {"   ", "Preset 2"},    {"", "Preset 3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(make_unique_node_name(state, taken, c.wanted).value(), c.given) << c.wanted;
    }
    EXPECT_FALSE(make_unique_node_name(state, taken, "tab\there"));
    EXPECT_FALSE(make_unique_node_name(state, taken, std::string(257, 'n')));
    EXPECT_TRUE(rule_name_taken(state, "Raid alert"));
    EXPECT_FALSE(rule_name_taken(state, "Raid alerts"));
}

TEST(PresetNames, RenamingRewritesWholeTextsAndMemberNamesOnly) {
    json::Value value =
        json::parse_json_value(R"({"a":["a",{"a":1,"b":"xa"}],"n":5,"b":{"c":"a"},"d":null})")
            .value();
    rename_in_json(value, {{"a", "z"}});
    EXPECT_EQ(json::to_compact_text(value),
              R"({"b":{"c":"z"},"d":null,"n":5,"z":["z",{"b":"xa","z":1}]})");
}

class PresetPackages : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tandra-presets-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "files");
        fs::create_directories(root_ / "target");
        picture_ = root_ / "files" / "logo.png";
        std::ofstream(picture_, std::ios::binary) << std::string("\x89PNG picture", 12);
    }
    void TearDown() override { fs::remove_all(root_); }

    // A collection with the scene "Intro" showing "Logo", a picture of this computer.
    ModelState made_here(Uuid& scene, Uuid& layer) {
        ModelState state = new_collection(1920, 1080, 30, "Opening");
        const Uuid logo = add_source(state, "Logo", "tandra.image");
        testing::set_source_property(state, logo, "file", Value{PropertyPath{picture_.string()}});
        scene = add_scene(state, "Intro");
        layer = add_layer(state, scene, item_contents::Source{logo});
        return state;
    }

    fs::path root_;
    fs::path picture_;
};

TEST_F(PresetPackages, ADroppedSceneIsOneTransactionThatUndoTakesBack) {
    Uuid scene;
    Uuid layer;
    ModelState here = made_here(scene, layer);
    testing::add_filter(here, scene, "Tint");
    const fs::path package = root_ / "intro.tandrapreset";
    auto exported = export_preset(here, {PresetSelection::Kind::scene, scene}, package, {});
    ASSERT_TRUE(exported) << package_error_text(exported.error());
    EXPECT_EQ(exported->kind, PresetKind::scene);
    EXPECT_EQ(exported->media_files, 1u);
    EXPECT_EQ(exported->media_bytes, 12u);
    EXPECT_EQ(exported->bytes, fs::file_size(package));

    // The other collection already has a scene "Intro" and a file "logo.png" of other content.
    ModelState there = new_collection(1280, 720, 30, "Intro");
    fs::create_directories(root_ / "target" / "media");
    std::ofstream(root_ / "target" / "media" / "logo.png") << "another picture";
    auto dropped = import_preset_package(package, there, {.collection_folder = root_ / "target"});
    ASSERT_TRUE(dropped) << package_error_text(dropped.error());
    EXPECT_EQ(dropped->label, "Add preset \u201cIntro\u201d");
    EXPECT_EQ(dropped->kind, PresetKind::scene);
    EXPECT_EQ(
        dropped->notes,
        (std::vector<std::string>{R"("Intro" is called "Intro 2" here (the name was taken))"}));
    EXPECT_EQ(dropped->files, 1u);
    EXPECT_EQ(dropped->bytes, 12u);
    EXPECT_NE(dropped->root, scene);  // every object has a fresh id
    EXPECT_EQ(bytes_of(root_ / "target" / "media" / "logo (2).png"), bytes_of(picture_));

    const std::unique_ptr<ModelHandle> model = spawn_model(there, std::nullopt);
    const TransactionResult applied =
        submit_transaction(*model, Transaction{.label = dropped->label,
                                               .origin = origins::Ui{},
                                               .commands = dropped->commands,
                                               .coalesce = std::nullopt});
    ASSERT_TRUE(std::holds_alternative<transaction_results::Committed>(applied));
    const std::shared_ptr<const ModelState> after = model_snapshot(*model);
    const std::optional<Uuid> added = named(*after, "Intro 2");
    ASSERT_EQ(added, dropped->root);
    const Shared<Source>* logo = after->sources.find(*named(*after, "Logo"));
    ASSERT_NE(logo, nullptr);
    const auto* file =
        std::get_if<PropertyPath>((*logo)->props.values.find("file") != (*logo)->props.values.end()
                                      ? &(*logo)->props.values.find("file")->second
                                      : nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(fs::path(file->text), root_ / "target" / "media" / "logo (2).png");
    const Scene& placed = **after->scenes.find(*added);
    ASSERT_EQ(placed.layouts.size(), 1u);
    EXPECT_EQ(placed.layouts.begin()->first, main_canvas(*after)->id);
    ASSERT_EQ(placed.layouts.begin()->second.items.size(), 1u);
    ASSERT_EQ(placed.filters.size(), 1u);
    EXPECT_EQ(placed.filters[0].name, "Tint");

    ASSERT_TRUE(std::holds_alternative<transaction_results::Committed>(undo_and_wait(*model)));
    const std::shared_ptr<const ModelState> undone = model_snapshot(*model);
    EXPECT_FALSE(named(*undone, "Intro 2"));
    EXPECT_FALSE(named(*undone, "Logo"));
}

TEST_F(PresetPackages, AnAutomationIsBoundByNameOrRefusedNamingWhatIsMissing) {
    Uuid scene;
    Uuid layer;
    ModelState here = made_here(scene, layer);
    const Uuid rule = add_rule(here, "Wave", TriggerLayerShown{layer},
                               {Step{StepSwitchScene{scene, std::nullopt}}});
    const fs::path package = root_ / "wave.tandrapreset";
    ASSERT_TRUE(export_preset(here, {PresetSelection::Kind::automation, rule}, package, {}));

    ModelState without = new_collection(1280, 720, 30, "Opening");
    auto refused = import_preset_package(package, without, {.collection_folder = root_ / "target"});
    ASSERT_FALSE(refused);
    // Every missing thing is named in one sentence, in the order of the ids naming them.
    const std::string scene_missing = R"(the scene "Intro")";
    const std::string layer_missing = R"(the layer "Logo" in "Intro")";
    EXPECT_EQ(package_error_text(refused.error()),
              "This automation needs " +
                  (scene < layer ? scene_missing + ", " + layer_missing
                                 : layer_missing + ", " + scene_missing) +
                  " in this collection, and it isn't there.");

    // A collection of its own with a scene "intro" showing "LOGO": names are compared by their
    // keys.
    ModelState with = new_collection(1280, 720, 30, "Opening");
    const Uuid logo = add_source(with, "LOGO");
    const Uuid intro = add_scene(with, "intro");
    const Uuid own_layer = add_layer(with, intro, item_contents::Source{logo});
    add_rule(with, "WAVE", Trigger{});
    auto dropped = import_preset_package(package, with, {.collection_folder = root_ / "target"});
    ASSERT_TRUE(dropped) << package_error_text(dropped.error());
    ASSERT_EQ(dropped->commands.size(), 1u);
    const auto* created = std::get_if<commands::CreateRule>(&dropped->commands[0]);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->rule.name, "Wave 2");
    EXPECT_NE(created->rule.id, rule);
    const auto* trigger = std::get_if<TriggerLayerShown>(&created->rule.trigger);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->item, own_layer);
    ASSERT_EQ(created->rule.steps.size(), 1u);
    const auto* step = std::get_if<StepSwitchScene>(&created->rule.steps[0]);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->scene, intro);
}

TEST_F(PresetPackages, AnEffectIsFoundOnItsOwnerByItsNameInAnyCase) {
    ModelState here = new_collection(1920, 1080, 30, "Opening");
    const Uuid camera = add_source(here, "Camera");
    const Uuid blur = testing::add_filter(here, camera, "Blur");
    const Uuid rule = add_rule(here, "Soften", TriggerManual{}, {Step{StepToggleFilter{blur}}});
    EXPECT_EQ(named_ref_for_node(here, blur),
              std::optional<NamedRef>(named_refs::Effect{"Camera", "Blur"}));
    const fs::path package = root_ / "soften.tandrapreset";
    ASSERT_TRUE(export_preset(here, {PresetSelection::Kind::automation, rule}, package, {}));

    ModelState there = new_collection(1280, 720, 30, "Opening");
    const Uuid their_camera = add_source(there, "CAMERA");
    ModelState without = there;
    const Uuid their_blur = testing::add_filter(there, their_camera, "BLUR");
    auto dropped = import_preset_package(package, there, {.collection_folder = root_ / "target"});
    ASSERT_TRUE(dropped) << package_error_text(dropped.error());
    ASSERT_EQ(dropped->commands.size(), 1u);
    const Rule& created = std::get<commands::CreateRule>(dropped->commands[0]).rule;
    EXPECT_EQ(std::get<StepToggleFilter>(created.steps.at(0)).filter, their_blur);

    auto refused = import_preset_package(package, without, {.collection_folder = root_ / "target"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(
        package_error_text(refused.error()),
        R"(This automation needs the effect "Blur" on "Camera" in this collection, and it isn't there.)");

    // A rule the collection's edits refuse is named with its step in the list of edits.
    const Uuid empty = add_rule(here, "Nothing", TriggerManual{});
    ASSERT_TRUE(export_preset(here, {PresetSelection::Kind::automation, empty},
                              root_ / "nothing.tandrapreset", {}));
    auto rejected = import_preset_package(root_ / "nothing.tandrapreset", there,
                                          {.collection_folder = root_ / "target"});
    ASSERT_FALSE(rejected);
    EXPECT_EQ(package_error_text(rejected.error()),
              "This preset couldn't be added (step 1: value out of range: an automation needs at "
              "least one step).");
}

TEST_F(PresetPackages, ADynamicSourceBringsItsLibraryAndItsMembersFollowItsNewName) {
    ModelState here = new_collection(1920, 1080, 30, "Opening");
    const Uuid title = new_id();
    const Uuid logo = new_id();
    const Uuid banner = new_id();
    const std::vector<Command> made = {
        commands::CreateSource{
            .id = title, .type_id = "tandra.dynamic", .name = "Title", .props = {}, .audio = {}},
        commands::AddLibraryItem{.library = title,
                                 .id = logo,
                                 .type_id = "tandra.image",
                                 .name = "Title: Logo",
                                 .props = {},
                                 .audio = {},
                                 .when = Match{MatchTimes{.from = 1080, .to = 1440, .days = 0}},
                                 .index = std::nullopt},
        commands::AddLibraryItem{.library = title,
                                 .id = banner,
                                 .type_id = "tandra.image",
                                 .name = "Title: Banner",
                                 .props = {},
                                 .audio = {},
                                 .when = std::nullopt,
                                 .index = std::nullopt},
    };
    ASSERT_TRUE(apply_command_list(here, "made", made, false));
    const Uuid layer = add_layer(here, here.scenes.begin()->first, item_contents::Source{title});
    auto doc = make_preset(here, {PresetSelection::Kind::layer, layer});
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->kind, PresetKind::dynamic);
    EXPECT_EQ(ids_of(doc->sources), sorted({title, logo, banner}));
    const fs::path package = root_ / "title.tandrapreset";
    ASSERT_TRUE(export_preset(here, {PresetSelection::Kind::layer, layer}, package, {}));

    ModelState there = new_collection(1280, 720, 30, "Stage");
    add_source(there, "title");
    auto dropped = import_preset_package(package, there, {.collection_folder = root_ / "target"});
    ASSERT_TRUE(dropped) << package_error_text(dropped.error());
    // The notes come in no fixed order; without a scene the layer stays out.
    std::vector<std::string> notes = dropped->notes;
    std::ranges::sort(notes);
    EXPECT_EQ(notes, (std::vector<std::string>{
                         R"("Title" is called "Title 2" here (the name was taken))",
                         R"("Title: Banner" is called "Title 2: Banner" here (the name was taken))",
                         R"("Title: Logo" is called "Title 2: Logo" here (the name was taken))",
                         "there was no scene to place it on, so it's in the sources list only"}));
    ASSERT_TRUE(apply_command_list(there, dropped->label, dropped->commands, false));
    const std::optional<Uuid> added = named(there, "Title 2");
    ASSERT_EQ(added, dropped->root);
    const std::optional<dynamic::Library> library =
        dynamic_source_library(**there.sources.find(*added));
    ASSERT_TRUE(library);
    ASSERT_EQ(library->items.size(), 1u);
    EXPECT_EQ(library->items[0].source, named(there, "Title 2: Logo"));
    EXPECT_EQ(library->fallback, named(there, "Title 2: Banner"));
    EXPECT_EQ((*there.sources.find(*named(there, "Title 2: Logo")))->owner, added);
}

TEST_F(PresetPackages, APresetTheCollectionRefusesLeavesNoMediaBehind) {
    Uuid scene;
    Uuid layer;
    const ModelState here = made_here(scene, layer);
    const fs::path package = root_ / "intro.tandrapreset";
    ASSERT_TRUE(export_preset(here, {PresetSelection::Kind::scene, scene}, package, {}));
    ModelState no_canvas = new_collection(1280, 720, 30, "Opening");
    no_canvas.canvases = {};
    auto refused =
        import_preset_package(package, no_canvas, {.collection_folder = root_ / "target"});
    ASSERT_FALSE(refused);
    EXPECT_EQ(package_error_text(refused.error()), "This collection has no canvas.");
    EXPECT_FALSE(fs::exists(root_ / "target" / "media"));

    // Media larger than the free space where they go are refused before any is written; the
    // preset's own document, read and never written, doesn't count.
    ModelState there = new_collection(1280, 720, 30, "Opening");
    fs::path asked;
    auto no_room = import_preset_package(package, there,
                                         {.collection_folder = root_ / "target",
                                          .free_space = [&](const fs::path& folder) {
                                              asked = folder;
                                              return std::optional<uint64_t>(11);
                                          }});
    ASSERT_FALSE(no_room);
    EXPECT_EQ(package_error_text(no_room.error()),
              "There isn't room to import this preset: it needs 12 bytes and the disk has 11 "
              "bytes free.");
    EXPECT_EQ(asked, root_ / "target" / "media");
    EXPECT_FALSE(fs::exists(root_ / "target" / "media"));
    EXPECT_TRUE(import_preset_package(package, there,
                                      {.collection_folder = root_ / "target",
                                       .free_space = [](const fs::path&) {
                                           return std::optional<uint64_t>(12);
                                       }}));

    auto missing_preview =
        export_preset(here, {PresetSelection::Kind::scene, scene}, root_ / "other.tandrapreset",
                      {.preview = root_ / "files" / "gone.png"});
    ASSERT_FALSE(missing_preview);
    EXPECT_EQ(missing_preview.error().fault, PackageFault::io);
    EXPECT_FALSE(fs::exists(root_ / "other.tandrapreset"));
}

}  // namespace
}  // namespace tandra::bundle
