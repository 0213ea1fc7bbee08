#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "model/state/model_queries.h"
#include "model/state/tests/model_fixtures.h"
#include "render/composition/layout_spine/layer_measure.h"

namespace tandra::render {
namespace {

using namespace tandra::testing;

struct Fixture {
    ModelState state = new_collection(1920, 1080, 30, "Scene");
    std::map<std::string, MeasuredPixels> files{{"a.png", {400, 200}}};
    std::map<Uuid, MeasuredPixels> pictures;
    std::map<Uuid, MeasuredPixels> texts;
    std::set<Uuid> with_pass;
    std::set<Uuid> filled;
    std::set<Uuid> painted;

    LayoutContext context() const {
        LayoutMeasures m;
        m.image_size = [this](const std::string& path) -> std::optional<MeasuredPixels> {
            auto it = files.find(path);
            return it == files.end() ? std::nullopt : std::optional(it->second);
        };
        m.picture_size = [this](const Uuid& id) -> std::optional<MeasuredPixels> {
            auto it = pictures.find(id);
            return it == pictures.end() ? std::nullopt : std::optional(it->second);
        };
        m.text_size = [this](const Source& s, double) -> std::optional<MeasuredPixels> {
            auto it = texts.find(s.id);
            return it == texts.end() ? std::nullopt : std::optional(it->second);
        };
        m.image_file = [](const Source& s) -> std::optional<std::string> {
            if (auto f = text_property(s.props, "file")) return std::string(*f);
            return std::nullopt;
        };
        m.needs_pass = [this](const Source& s) { return with_pass.contains(s.id); };
        m.has_fill = [this](const Source& s) { return filled.contains(s.id); };
        m.text_painted = [this](const Source& s, double) { return painted.contains(s.id); };
        const LayoutCanvas main = layout_canvas(*main_canvas(state));
        return LayoutContext{state, m, main, main, main, 0};
    }
};

Item showing(const Uuid& source) {
    Item item;
    item.content = item_contents::Source{source};
    return item;
}

std::optional<std::string> label_of(const MeasuredLayer& m) {
    const auto* n = std::get_if<quad_contents::Nothing>(&m.content);
    return n != nullptr ? n->label : std::optional<std::string>("(drawn)");
}

TEST(MeasureLayer, LayersThatDrawNothingSayWhy) {
    Fixture f;
    struct Row {
        const char* type;
        std::optional<std::string> label;
    };
    for (const Row& row : {
             Row{"tandra.camera", "tandra.camera (no frame yet)"},
             Row{"tandra.ndi", "tandra.ndi (no picture yet)"},
             Row{"tandra.browser", "tandra.media (no frame yet)"},
             Row{"tandra.image", "tandra.image (no file)"},
             Row{"tandra.input_overlay", "tandra.input_overlay (no preset)"},
             Row{"tandra.audio_input", std::nullopt},
             Row{"tandra.unheard_of", "tandra.unheard_of"},
             Row{"tandra.mirror", std::nullopt},  // links to nothing
             Row{"tandra.text", std::nullopt},    // no text at all
         }) {
        SCOPED_TRACE(row.type);
        const Uuid id = add_source(f.state, row.type, row.type);
        EXPECT_EQ(label_of(measure_layer(f.context(), showing(id))), row.label);
    }
    EXPECT_EQ(label_of(measure_layer(f.context(), showing(Uuid{{9}}))), std::nullopt);
    Item divider;
    divider.content = item_contents::Divider{};
    EXPECT_EQ(label_of(measure_layer(f.context(), divider)), std::nullopt);
}

TEST(MeasureLayer, ImagesAndTexts) {
    Fixture f;
    const Uuid image = add_source(f.state, "Image", "tandra.image");
    set_source_property(f.state, image, "file", Value{PropertyText{"a.png"}});
    const Uuid lost = add_source(f.state, "Lost", "tandra.image");
    set_source_property(f.state, lost, "file", Value{PropertyText{"gone.png"}});
    const Uuid text = add_source(f.state, "Text", "tandra.text");
    set_source_property(f.state, text, "text", Value{PropertyText{"Hi"}});
    const Uuid spaces = add_source(f.state, "Spaces", "tandra.text");
    set_source_property(f.state, spaces, "text", Value{PropertyText{"   "}});
    const Uuid unmeasured = add_source(f.state, "Later", "tandra.text");
    set_source_property(f.state, unmeasured, "text", Value{PropertyText{"Soon"}});
    const Uuid timer = add_source(f.state, "Timer", "tandra.timer");
    f.texts[text] = {108, 54};
    f.texts[timer] = {216, 54};

    const MeasuredLayer plain = measure_layer(f.context(), showing(image));
    ASSERT_TRUE(std::holds_alternative<quad_contents::ImageFile>(plain.content));
    EXPECT_EQ(std::get<quad_contents::ImageFile>(plain.content).path, "a.png");
    EXPECT_NEAR(plain.natural_size[0], 400.0 / 1080, 1e-12);
    f.with_pass.insert(image);
    EXPECT_TRUE(std::holds_alternative<quad_contents::SourcePicture>(
        measure_layer(f.context(), showing(image)).content));

    // A crop cuts the picture: 100 pixels off the left of 400.
    Item cropped = showing(image);
    cropped.crop.left = 100;
    const MeasuredLayer cut = measure_layer(f.context(), cropped);
    EXPECT_NEAR(cut.natural_size[0], 300.0 / 1080, 1e-12);
    EXPECT_FLOAT_EQ(cut.uv[0], 0.25f);

    EXPECT_EQ(label_of(measure_layer(f.context(), showing(lost))), "tandra.image (file not found)");
    EXPECT_EQ(label_of(measure_layer(f.context(), showing(spaces))), std::nullopt);
    EXPECT_EQ(label_of(measure_layer(f.context(), showing(unmeasured))),
              "tandra.text (not rasterized)");
    const MeasuredLayer words = measure_layer(f.context(), showing(text));
    EXPECT_TRUE(std::holds_alternative<quad_contents::Text>(words.content));
    EXPECT_NEAR(words.natural_size[1], 0.05, 1e-12);
    EXPECT_EQ(words.tint, (std::array<float, 4>{1, 1, 1, 1}));
    // The text names its picture at the drawing canvas's reference height.
    EXPECT_EQ(std::get<quad_contents::Text>(words.content).reference_height, 1080);
    // A timer shows its time with no "text" of its own.
    const MeasuredLayer time = measure_layer(f.context(), showing(timer));
    ASSERT_TRUE(std::holds_alternative<quad_contents::Text>(time.content));
    EXPECT_NEAR(time.natural_size[0], 0.2, 1e-12);
    // A text whose picture carries its colours is drawn untinted.
    set_source_property(f.state, text, "color", Value{Rgba{1, 0, 0, 1}});
    EXPECT_EQ(measure_layer(f.context(), showing(text)).tint, (std::array<float, 4>{1, 0, 0, 1}));
    f.painted.insert(text);
    EXPECT_EQ(measure_layer(f.context(), showing(text)).tint, (std::array<float, 4>{1, 1, 1, 1}));
}

TEST(MeasureLayer, ColoursAuroraAndBlurBoxSizes) {
    Fixture f;
    const double aspect = 16.0 / 9.0;
    struct Row {
        const char* type;
        std::optional<std::pair<double, double>> size;
        LayoutVec natural;
    };
    for (const Row& row : {
             Row{"tandra.color", std::pair{-1.0, 2.0}, {-1, 2}},  // not checked
             Row{"tandra.color", std::nullopt, {aspect, 1}},
             Row{"tandra.aurora", std::pair{0.0, 1.0}, {aspect, 1}},
             Row{"tandra.aurora", std::pair{0.5, 0.25}, {540.0 / 1080, 270.0 / 1080}},
             Row{"tandra.blur_box", std::pair{0.3, 0.2}, {0.3, 0.2}},
             // A visualizer is its own pixel size: 800 x 225 unscaled without one, else its
             // size at the reference height, each side held to 1 ... 4096 pixels.
             Row{"tandra.visualizer", std::nullopt, {800.0 / 1080, 225.0 / 1080}},
             Row{"tandra.visualizer", std::pair{0.5, 0.25}, {540.0 / 1080, 270.0 / 1080}},
             Row{"tandra.visualizer", std::pair{10.0, 0.0001}, {4096.0 / 1080, 1.0 / 1080}},
         }) {
        SCOPED_TRACE(row.type);
        const Uuid id = add_source(f.state, row.type, row.type);
        if (row.size) set_source_property(f.state, id, "size", Value{*row.size});
        const MeasuredLayer m = measure_layer(f.context(), showing(id));
        EXPECT_NEAR(m.natural_size[0], row.natural[0], 1e-12);
        EXPECT_NEAR(m.natural_size[1], row.natural[1], 1e-12);
    }
    // A colour painted with a fill shows its own picture, in whole pixels.
    const Uuid gradient = add_source(f.state, "Gradient", "tandra.color");
    set_source_property(f.state, gradient, "size", Value{std::pair{0.5004, 0.25}});
    f.filled.insert(gradient);
    const MeasuredLayer painted = measure_layer(f.context(), showing(gradient));
    ASSERT_TRUE(std::holds_alternative<quad_contents::SourcePicture>(painted.content));
    EXPECT_EQ(std::get<quad_contents::SourcePicture>(painted.content).source, gradient);
    EXPECT_NEAR(painted.natural_size[0], 540.0 / 1080, 1e-12);
    EXPECT_EQ(painted.tint, (std::array<float, 4>{1, 1, 1, 1}));
}

TEST(MeasureLayer, LiveSourcesAndLinks) {
    Fixture f;
    const Uuid camera = add_source(f.state, "Camera", "tandra.camera");
    f.pictures[camera] = {1280, 720};
    const Uuid mirror = add_source(f.state, "Mirror", "tandra.mirror");
    set_node_ref(f.state, mirror, "source", camera);
    const Uuid mirror2 = add_source(f.state, "Mirror 2", "tandra.mirror");
    set_node_ref(f.state, mirror2, "source", mirror);

    const MeasuredLayer live = measure_layer(f.context(), showing(camera));
    ASSERT_TRUE(std::holds_alternative<quad_contents::LiveFrame>(live.content));
    EXPECT_NEAR(live.natural_size[0], 1280.0 / 1080, 1e-12);
    // Through two links to the camera's frame.
    const MeasuredLayer through = measure_layer(f.context(), showing(mirror2));
    ASSERT_TRUE(std::holds_alternative<quad_contents::LiveFrame>(through.content));
    EXPECT_EQ(std::get<quad_contents::LiveFrame>(through.content).source, camera);
    // A link with a filter pass shows its own filtered picture.
    f.with_pass.insert(mirror2);
    const MeasuredLayer filtered = measure_layer(f.context(), showing(mirror2));
    ASSERT_TRUE(std::holds_alternative<quad_contents::SourcePicture>(filtered.content));
    EXPECT_EQ(std::get<quad_contents::SourcePicture>(filtered.content).source, mirror2);
    // A link to a red colour shows it tinted red; its filtered picture holds the red already.
    const Uuid red = add_source(f.state, "Red", "tandra.color");
    set_source_property(f.state, red, "color", Value{Rgba{1, 0, 0, 1}});
    const Uuid mirror3 = add_source(f.state, "Mirror 3", "tandra.mirror");
    set_node_ref(f.state, mirror3, "source", red);
    EXPECT_EQ(measure_layer(f.context(), showing(mirror3)).tint,
              (std::array<float, 4>{1, 0, 0, 1}));
    f.with_pass.insert(mirror3);
    EXPECT_EQ(measure_layer(f.context(), showing(mirror3)).tint,
              (std::array<float, 4>{1, 1, 1, 1}));

    // Two mirrors showing each other end in nothing rather than recursing without end.
    const Uuid loop_a = add_source(f.state, "Loop A", "tandra.mirror");
    const Uuid loop_b = add_source(f.state, "Loop B", "tandra.mirror");
    set_node_ref(f.state, loop_a, "source", loop_b);
    set_node_ref(f.state, loop_b, "source", loop_a);
    EXPECT_EQ(label_of(measure_layer(f.context(), showing(loop_a))), std::nullopt);
}

TEST(MeasureLayer, NestedScenesUseTheirFrame) {
    Fixture f;
    const Uuid inner = add_scene(f.state, "Inner");
    Item nested;
    nested.content = item_contents::Scene{inner};
    const MeasuredLayer m = measure_layer(f.context(), nested);
    ASSERT_TRUE(std::holds_alternative<quad_contents::Scene>(m.content));
    EXPECT_NEAR(m.natural_size[0], 16.0 / 9.0, 1e-12);
    EXPECT_NEAR(m.natural_size[1], 1, 1e-12);
    nested.crop.bottom = 540;
    const MeasuredLayer cut = measure_layer(f.context(), nested);
    EXPECT_NEAR(cut.natural_size[1], 0.5, 1e-12);
    EXPECT_FLOAT_EQ(cut.uv[3], 0.5f);
}

TEST(MeasureLayer, ANestedSceneFramedAtNoPositiveSizeIsSkipped) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        frame_sizes::Custom frame;
    };
    for (const Row& row : {Row{"NaN width", {nan, 1}}, Row{"NaN height", {2, nan}},
                           Row{"negative width", {-2, 1}}, Row{"negative height", {2, -1}},
                           Row{"zero width", {0, 1}}, Row{"infinite width", {inf, 1}}}) {
        SCOPED_TRACE(row.name);
        Fixture f;
        const Uuid inner = add_scene(f.state, "Inner");
        Scene framed = **f.state.scenes.find(inner);
        framed.layouts.at(main_canvas_id(f.state)).frame = row.frame;
        f.state.scenes = std::move(f.state.scenes).set(inner, share(std::move(framed)));
        Item nested;
        nested.content = item_contents::Scene{inner};
        EXPECT_EQ(label_of(measure_layer(f.context(), nested)), std::nullopt);
    }
}

}  // namespace
}  // namespace tandra::render
