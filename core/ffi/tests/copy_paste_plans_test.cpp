// The copy entry points and the paste planners through the C interface: exact answers on a small
// collection, and the refusals in the order they are checked.

#include <gtest/gtest.h>

#include <string>

#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"

namespace tandra {
namespace {

using namespace ffi_testing;

const std::string scene_a = "0192f3a0-7a5e-7000-8000-00000000000a";
const std::string caption = "0192f3a0-7a5e-7000-8000-0000000000c1";
const std::string subtitle = "0192f3a0-7a5e-7000-8000-0000000000c2";
const std::string backdrop = "0192f3a0-7a5e-7000-8000-0000000000c3";
const std::string caption_layer = "0192f3a0-7a5e-7000-8000-0000000000d1";
const std::string divider_layer = "0192f3a0-7a5e-7000-8000-0000000000d2";
const std::string nobody = "0192f3a0-7a5e-7000-8000-0000000000ff";

std::string divider_item(const std::string& id) {
    return R"({"id":")" + id + R"(","scene_item_id":3,"content":{"kind":"divider"},)"
           R"("label":null,"visible":true,"locked":false,"placement":{"kind":"full_canvas"},)"
           R"("crop":{"left":0,"top":0,"right":0,"bottom":0},"blend":"normal","pin_top":false})";
}

// Scene A shows the caption text and a divider; a second text source and a colour source are on
// no scene.
struct CopyPaste : testing::Test {
    CoreHandle core = open_in_memory();
    std::string canvas = first_id(core, "canvases");

    void SetUp() override {
        commit(core, create_scene(scene_a, "A") + "," +
                         create_source(caption, "tandra.text", "Caption") + "," +
                         create_source(subtitle, "tandra.text", "Subtitle") + "," +
                         create_source(backdrop, "tandra.color", "Backdrop") + "," +
                         add_item(scene_a, canvas, source_item(caption_layer, caption)) + "," +
                         add_item(scene_a, canvas, divider_item(divider_layer)));
    }
};

std::string error(const std::string& text) { return R"({"error":")" + text + R"("})"; }

TEST_F(CopyPaste, AStyleCopyRefusesInTheOrderItChecks) {
    struct Case {
        const char* layer;
        const char* parts;
        std::string answer;
    };
    const Case cases[] = {
        {nullptr, "[]", error("bad layer id")},
        {"\xff", "[]", error("bad layer id")},
        {"not an id", R"(["crop"])", error("bad layer id")},
        {nobody.c_str(), nullptr, error("bad style parts")},
        {nobody.c_str(), R"({"crop":true})", error("bad style parts")},
        {nobody.c_str(), R"(["crop","shine"])", error("bad style parts")},
        {nobody.c_str(), R"(["crop"])", error("there's no layer " + nobody)},
        {divider_layer.c_str(), R"(["crop"])", error("a divider has no style to copy")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer == nullptr ? "null" : c.layer);
        EXPECT_EQ(take(core_layer_style_copy(core.get(), c.layer, c.parts)), c.answer);
    }
    EXPECT_EQ(take(core_layer_style_copy(nullptr, nobody.c_str(), "[]")), error("null core"));
}

// The layer fills the canvas, so of the two parts only the blend applies to it.
TEST_F(CopyPaste, AStyleCopyAnswersTheClipboardRecordInByteOrder) {
    EXPECT_EQ(take(core_layer_style_copy(core.get(), caption_layer.c_str(), R"(["crop","blend"])")),
              R"({"style":{"blend":"normal","opacity":1.0,"version":1}})");
}

TEST_F(CopyPaste, AStylePasteIsPlannedPerLayerAndReportsWhatItLeftOut) {
    const std::string layers = R"([")" + caption_layer + R"(",")" + nobody + R"("])";
    EXPECT_EQ(take(core_layer_style_paste_plan(core.get(), R"({"version":1,"blend":"multiply"})",
                                               layers.c_str())),
              R"({"commands":[{"blend":"multiply","cmd":"set_item_blend","item":")" +
                  caption_layer + R"("}],"report":{"applied":[[")" + caption_layer +
                  R"(",["blend"]]],"skipped":[{"item":")" + nobody +
                  R"(","reason":"not found"}]}})");
}

TEST_F(CopyPaste, APlanRefusesABadRecordBeforeABadList) {
    struct Case {
        const char* record;
        const char* list;
        std::string answer;
    };
    const Case style_cases[] = {
        {nullptr, "[]", error("bad style")},
        {"[", "[]", error("bad style")},
        {R"({"version":1})", nullptr, error("bad layer list")},
        {R"({"version":1})", "[] x", error("bad layer list")},
        {R"({"version":1})", "{}", error("bad layer list")},
        {R"({"version":1})", R"(["nope"])", error("bad layer list")},
        {R"({"version":1})", "[] \n", R"({"commands":[],"report":{"applied":[],"skipped":[]}})"},
    };
    for (const Case& c : style_cases) {
        SCOPED_TRACE(c.list == nullptr ? "null" : c.list);
        EXPECT_EQ(take(core_layer_style_paste_plan(core.get(), c.record, c.list)), c.answer);
    }
    EXPECT_EQ(take(core_layer_transform_paste_plan(core.get(), "x", "[]")), error("bad transform"));
    EXPECT_EQ(take(core_source_settings_paste_plan(core.get(), "x", "[]")), error("bad settings"));
    EXPECT_EQ(take(core_filters_paste_plan(core.get(), "x", "[]")), error("bad source id"));
    EXPECT_EQ(take(core_filters_paste_plan(core.get(), caption.c_str(), "x")),
              error("bad layer list"));
    EXPECT_EQ(take(core_source_settings_paste_plan(
                  core.get(), R"({"version":1,"type_id":"tandra.text","props":{"values":{}}})",
                  "x")),
              error("bad source list"));
    EXPECT_EQ(take(core_layer_style_paste_plan(nullptr, "{}", "[]")), error("null core"));
}

// A layer that fills the canvas has neither a transform nor a crop of its own to copy.
TEST_F(CopyPaste, ATransformCopyOfALayerFillingTheCanvasHasNothingToCopy) {
    EXPECT_EQ(take(core_layer_transform_copy(core.get(), caption_layer.c_str())),
              error("nothing to copy: none of those parts apply to this layer"));
    EXPECT_EQ(take(core_layer_transform_copy(core.get(), "x")), error("bad layer id"));
}

TEST_F(CopyPaste, SettingsAreCopiedAndPastedOntoSourcesOfTheSameKind) {
    EXPECT_EQ(take(core_source_settings_copy(core.get(), caption.c_str())),
              R"({"settings":{"from":")" + caption +
                  R"(","props":{"values":{}},"type_id":"tandra.text","version":1}})");
    EXPECT_EQ(take(core_source_settings_copy(core.get(), nobody.c_str())),
              error("there's no source " + nobody));
    EXPECT_EQ(take(core_source_settings_copy(core.get(), nullptr)), error("bad source id"));
    // The words of a text source stay with it; the colour source is of another kind.
    const std::string targets = R"([")" + subtitle + R"(",")" + backdrop + R"("])";
    EXPECT_EQ(take(core_source_settings_paste_plan(
                  core.get(),
                  R"({"version":1,"type_id":"tandra.text",)"
                  R"("props":{"values":{"text":{"t":"text","v":"Hi"}}}})",
                  targets.c_str())),
              R"({"commands":[],"report":{"applied":[[")" + subtitle + R"(",[]]],"skipped":[)"
                  R"({"reason":"a different kind of source","source":")" +
                  backdrop + R"("}]}})");
    // A copy without a version is of the first format; a source that is gone is named so.
    const std::string gone = R"([")" + nobody + R"("])";
    EXPECT_EQ(take(core_source_settings_paste_plan(core.get(), R"({"type_id":"tandra.text","props":{"values":{}}})",
                                                   gone.c_str())),
              R"({"commands":[],"report":{"applied":[],"skipped":[{"reason":"not found","source":")" +
                  nobody + R"("}]}})");
}

TEST_F(CopyPaste, AFilterPasteFromASourceWithoutFiltersPlansNothing) {
    const std::string layers = R"([")" + caption_layer + R"("])";
    EXPECT_EQ(take(core_filters_paste_plan(core.get(), subtitle.c_str(), layers.c_str())),
              R"({"commands":[],"report":{"applied":[[")" + caption +
                  R"(",[]]],"dropped":[],"skipped":[]}})");
}

TEST_F(CopyPaste, AReplacementRefusesWhatItCannotPlan) {
    const std::string no_layer = R"({"item":")" + nobody + R"(","source":")" + backdrop + R"("})";
    const std::string no_source = R"({"item":")" + caption_layer + R"("})";
    const std::string not_a_command =
        R"({"item":")" + caption_layer + R"(","create":{"cmd":"create_sauce"}})";
    const std::string not_a_creation = R"({"item":")" + caption_layer +
                                       R"(","create":{"cmd":"delete_node","id":")" + nobody +
                                       R"("}})";
    struct Case {
        const char* request;
        std::string answer;
    };
    const Case cases[] = {
        {nullptr, error("bad request")},
        {"\xff", error("bad request")},
        {"{", error("bad request")},
        {"{}", error("bad layer id")},
        {R"({"item":"x","source":"y"})", error("bad layer id")},
        {no_source.c_str(), error("no source to replace with")},
        {not_a_creation.c_str(), error("not a new source")},
        {no_layer.c_str(), error("there's no layer " + nobody)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request == nullptr ? "null" : c.request);
        EXPECT_EQ(take(core_layer_replace_source_plan(core.get(), c.request)), c.answer);
    }
    EXPECT_TRUE(take(core_layer_replace_source_plan(core.get(), not_a_command.c_str()))
                    .starts_with(R"({"error":"bad new source: unknown variant `create_sauce`)"));
    EXPECT_EQ(take(core_layer_replace_source_plan(nullptr, "{}")), error("null core"));
}

TEST_F(CopyPaste, AReplacementWithAnExistingSourceSwapsTheLayerOntoIt) {
    const std::string request =
        R"({"item":")" + caption_layer + R"(","source":")" + backdrop + R"("})";
    const std::string plan = take(core_layer_replace_source_plan(core.get(), request.c_str()));
    EXPECT_EQ(plan, R"({"commands":[{"cmd":"replace_item_source","item":")" + caption_layer +
                        R"(","source":")" + backdrop +
                        R"("}],"report":{"carried":[],"crop_rescaled":false,"dropped":[]}})");
    // Sizes given as null are none given; sizes that do not read, or are not finite, refuse the
    // plan rather than plan it without the crop rescaling they asked for.
    const auto with_sizes = [&](const std::string& sizes) {
        const std::string text = R"({"item":")" + caption_layer + R"(","sizes":)" + sizes +
                                 R"(,"source":")" + backdrop + R"("})";
        return take(core_layer_replace_source_plan(core.get(), text.c_str()));
    };
    EXPECT_EQ(with_sizes("null"), plan);
    const std::pair<std::string, std::string> refused[] = {
        {R"("big")", R"(bad sizes: invalid type: string \"big\", expected struct Sizes)"},
        {R"({"old":[1,2]})", "bad sizes: missing field `new`"},
        {R"({"old":[1,2],"new":[3]})",
         "bad sizes: invalid length 1, expected an array of length 2"},
        {R"([[1,2],[3,"4"]])", R"(bad sizes: invalid type: string \"4\", expected f64)"},
    };
    for (const auto& [sizes, message] : refused) {
        EXPECT_EQ(with_sizes(sizes), R"({"error":")" + message + R"("})") << sizes;
    }
    // A number beyond a 64-bit float never reaches the plan as an infinity.
    for (const std::string sizes : {R"({"old":[1e400,2],"new":[3,4]})", R"([[1,2],[3,-1e999]])"}) {
        EXPECT_EQ(with_sizes(sizes), error("bad request")) << sizes;
    }
}

TEST_F(CopyPaste, AReplacementWithANewSourcePrefersItOverAnExistingOne) {
    const std::string fresh = "0192f3a0-7a5e-7000-8000-0000000000c9";
    const std::string request = R"({"item":")" + caption_layer + R"(","create":)" +
                                create_source(fresh, "tandra.text", "Title") +
                                R"(,"source":")" + backdrop + R"("})";
    // The old source, which nothing else shows, is renamed out of the new one's way, and the new
    // one takes its name.
    EXPECT_EQ(take(core_layer_replace_source_plan(core.get(), request.c_str())),
              R"({"commands":[{"cmd":"rename","id":")" + caption +
                  R"x(","name":"Caption (replaced)"},{"audio":null,"cmd":"create_source","id":")x" +
                  fresh +
                  R"(","name":"Caption","props":{"values":{}},"type_id":"tandra.text"},)"
                  R"({"cmd":"replace_item_source","item":")" +
                  caption_layer + R"(","source":")" + fresh +
                  R"("}],"report":{"carried":[],"crop_rescaled":false,"dropped":[],)"
                  R"x("renamed":["Caption","Caption (replaced)"]}})x");
}

TEST_F(CopyPaste, AFilterPasteOntoAnAudioDeviceDropsEveryPictureFilter) {
    const std::string mic = "0192f3a0-7a5e-7000-8000-0000000000c7";
    const std::string mic_layer = "0192f3a0-7a5e-7000-8000-0000000000d7";
    commit(core, create_source(mic, "tandra.audio_input", "Mic") + "," +
                     add_item(scene_a, canvas, source_item(mic_layer, mic)) + "," +
                     R"({"cmd":"add_filter","source":")" + caption +
                     R"(","id":"0192f3a0-7a5e-7000-8000-0000000000f1","type_id":"tandra.filter.blur",)"
                     R"("name":"Blur"})");
    const std::string layers = R"([")" + mic_layer + R"("])";
    const std::string plan =
        take(core_filters_paste_plan(core.get(), caption.c_str(), layers.c_str()));
    EXPECT_NE(plan.find(R"("dropped":[[")" + mic + R"(","Blur","needs a picture"]])"),
              std::string::npos)
        << plan;
    EXPECT_TRUE(plan.starts_with(R"({"commands":[],)")) << plan;
}

}  // namespace
}  // namespace tandra
