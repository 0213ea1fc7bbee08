// The collection written straight from the state as compact text: byte for byte the file's
// document, parsed back from the file text and printed compactly, as the state entry once wrote it.

#include <gtest/gtest.h>

#include <string>

#include "json/text_reader.h"
#include "json/write.h"
#include "model/collection/collection_file.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using namespace tandra::testing;

std::string through_file_text(const ModelState& state) {
    return json::to_compact_text(*json::parse_json_value(*serialize_collection(state, "saved")));
}

std::string straight(const ModelState& state) {
    std::string out;
    EXPECT_TRUE(append_collection_compact(out, state, "saved"));
    return out;
}

// Two canvases, sources holding every kind of property value and filters, nested scenes, a
// divider, aliases, a rule, a detector, a replaced layer name, a virtual camera scene and a
// neon palette.
ModelState rich_collection() {
    ModelState state = new_collection(1920, 1080, 60, "Main scene");
    add_canvas(state, "Vertical", canvas_roles::Vertical{});
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    const Uuid caption = add_source(state, "Caption \"one\"", "tandra.text");
    const Uuid music = add_source(state, "Music", "tandra.media");
    set_source_property(state, caption, "text", Value(PropertyText{"Line\n\u00e9t\u00e9"}));
    set_source_property(state, caption, "size", Value(int64_t{48}));
    set_source_property(state, caption, "opacity", Value(0.1));
    set_source_property(state, caption, "offset", Value(std::pair<double, double>{1.5, -2}));
    set_source_property(state, caption, "box", Value(std::array<double, 4>{0, 0.25, 1e-7, 1e16}));
    set_source_property(state, caption, "color", Value(Rgba{0.1f, 0.2f, 0.3f, 1.0f}));
    set_source_property(state, caption, "align", Value(PropertyEnum{"left"}));
    set_source_property(state, music, "file", Value(PropertyPath{"/media/song.mp3"}));
    set_source_property(state, music, "link", Value(PropertyUrl{"https://example.org/a?b=c"}));
    set_source_property(state, music, "loop", Value(true));
    set_source_property(state, music, "extra",
                        Value(PropertyOpaque{json::Value(json::Object{
                            {"z", json::Value(json::Array{json::Value(1), json::Value(-2)})},
                            {"a", json::Value(nullptr)}})}));
    set_node_ref(state, caption, "follow", camera);
    set_node_ref(state, music, "nobody", std::nullopt);
    add_filter(state, camera, "Colour");
    add_filter(state, camera, "Sharpen");
    const Uuid inner = add_scene(state, "Inner");
    const Uuid camera_layer = add_layer(state, inner, item_contents::Source{camera});
    add_layer(state, inner, item_contents::Source{caption});
    const Uuid outer = add_scene(state, "Outer");
    add_layer(state, outer, item_contents::Scene{inner});
    add_filter(state, outer, "Blur");
    add_divider(state);
    add_alias(state, Namespace{namespaces::Inputs{}}, "cam", camera);
    add_alias(state, Namespace{namespaces::Inputs{}}, "old cam", camera, true);
    state.replaced = std::move(state.replaced).set(camera_layer, {"Old camera"});
    state.vcam_scene = outer;
    state.preview = inner;
    state.obs_replay_allowed = true;
    state.transition_audio = AudioVisibility::not_sent;

    Rule rule;
    rule.id = new_id();
    rule.name = "Intro";
    rule.trigger = TriggerSceneOnAir{.scene = outer};
    StepWait wait;
    wait.ms = 500;
    rule.steps = {wait};
    state.rules = std::move(state.rules).set(rule.id, share(rule));
    Detector detector;
    detector.id = new_id();
    detector.name = "Score";
    detector.watch = {Watch{.source = camera, .role = std::nullopt}};
    detector.region = {0, 0.5f, 1, 0.3f};
    ReferenceImage picture;
    picture.file = "score.png";
    detector.reference = picture;
    state.detectors = std::move(state.detectors).set(detector.id, share(detector));

    NeonPalette palette;
    palette.id = new_id();
    palette.name = "Warm";
    palette.colors = {{1.0f, 0.5f, 0.1f}, {0.2f, 0.3f, 0.4f}};
    state.neon_palettes.push_back(palette);
    return state;
}

TEST(CollectionCompact, ANewCollectionIsWrittenAsItsDocument) {
    const ModelState state = new_collection(1280, 720, 30, "Scene");
    EXPECT_EQ(straight(state), through_file_text(state));
}

TEST(CollectionCompact, ARichCollectionIsWrittenAsItsDocumentByteForByte) {
    const ModelState state = rich_collection();
    const std::string text = straight(state);
    EXPECT_EQ(text, through_file_text(state));
    EXPECT_NE(text.find(R"("replaced")"), std::string::npos);
    EXPECT_NE(text.find(R"("neon_palettes")"), std::string::npos);
    EXPECT_NE(text.find(R"("rules")"), std::string::npos);
}

TEST(CollectionCompact, ACollectionReadBackFromItsFileIsWrittenAsItsDocument) {
    auto read = parse_collection(*serialize_collection(rich_collection(), "saved"));
    ASSERT_TRUE(read) << collection_file_error_text(read.error());
    EXPECT_EQ(straight(*read), through_file_text(*read));
}

TEST(CollectionCompact, ManySourcesAndScenesAreWrittenAsTheirDocument) {
    ModelState state = new_collection(1920, 1080, 60, "Scene 0");
    for (int s = 0; s < 8; ++s) {
        const Uuid scene = add_scene(state, "Scene " + std::to_string(s + 1));
        for (int n = 0; n < 25; ++n) {
            const Uuid source = add_source(state, "Source " + std::to_string(s * 25 + n),
                                           n % 2 == 0 ? "tandra.text" : "tandra.color");
            set_source_property(state, source, "size", Value(int64_t{n}));
            set_source_property(state, source, "level", Value(n / 7.0));
            add_layer(state, scene, item_contents::Source{source});
        }
    }
    EXPECT_EQ(straight(state), through_file_text(state));
}

}  // namespace
}  // namespace tandra
