// Copying a source's look and pasting it onto sources of the same kind: what travels, what
// stays with each source, and the edits a paste plans.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/edit/transactions/edit_transaction.h"
#include "model/state/model_state.h"
#include "model/edit/sources/source_settings_copy.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using testing::add_scene;
using testing::add_source;
using testing::set_source_property;

Value text(std::string t) {
    return Value{PropertyText{std::move(t)}};
}

commands::SetProperty set(const Uuid& node, std::string key, std::optional<Value> value) {
    return {node, std::move(key), std::move(value)};
}

std::vector<std::string> names(std::initializer_list<const char*> list) {
    return {list.begin(), list.end()};
}

class SourceSettingsCopy : public ::testing::Test {
  protected:
    SourceSettingsCopy() : state(new_collection(1920, 1080, 30, "Scene")) {
        title = add_source(state, "Title", "tandra.text");
        set_source_property(state, title, "text", text("Breaking news"));
        set_source_property(state, title, "file", Value{PropertyPath{"/news.txt"}});
        set_source_property(state, title, "font_size", Value{int64_t{72}});
        set_source_property(state, title, "color", Value{Rgba{1, 0, 0, 1}});
        set_source_property(state, title, "obs_id", text("text_gdiplus"));

        caption = add_source(state, "Caption", "tandra.text");
        set_source_property(state, caption, "text", text("Weather"));
        set_source_property(state, caption, "font_size", Value{int64_t{72}});
        set_source_property(state, caption, "color", Value{Rgba{0, 0, 1, 1}});
        set_source_property(state, caption, "outline", Value{true});
        set_source_property(state, caption, "obs_settings", Value{PropertyOpaque{}});
    }

    Settings copied(const Uuid& id) const {
        auto settings = copy_source_settings(state, id);
        EXPECT_TRUE(settings.has_value());
        return settings.value_or(Settings{});
    }

    ModelState state;
    Uuid title;
    Uuid caption;
};

TEST_F(SourceSettingsCopy, CopiesTheLookWithoutContentOrIdentity) {
    const Settings settings = copied(title);
    EXPECT_EQ(
        settings,
        (Settings{.version = 1,
                  .type_id = "tandra.text",
                  .props = {.values = {{"color", Value{Rgba{1, 0, 0, 1}}},
                                       {"font_size", Value{int64_t{72}}}},
                            .unknown = {}},
                  .from = title}));
    const Uuid scene = state.scenes.begin()->first;
    EXPECT_EQ(copy_source_settings(state, scene), std::unexpected(scene));
}

TEST_F(SourceSettingsCopy, PasteSetsTheLookClearsWhatTheCopyLacksAndKeepsTheText) {
    const SettingsPaste paste = plan_settings_paste(state, copied(title), std::vector{caption});
    EXPECT_EQ(paste.commands, (std::vector<Command>{set(caption, "color", Value{Rgba{1, 0, 0, 1}}),
                                                    set(caption, "outline", std::nullopt)}));
    EXPECT_EQ(paste.applied, (decltype(paste.applied){{caption, names({"color", "outline"})}}));
    EXPECT_TRUE(paste.skipped.empty());

    // Applied, the target has the copied look and still its own text and imported settings.
    ASSERT_TRUE(apply_command_list(state, "Paste", paste.commands, false));
    const PropertyMap& after = (*state.sources.find(caption))->props.values;
    EXPECT_EQ(after, (PropertyMap{{"color", Value{Rgba{1, 0, 0, 1}}},
                                  {"font_size", Value{int64_t{72}}},
                                  {"obs_settings", Value{PropertyOpaque{}}},
                                  {"text", text("Weather")}}));
    // Pasting again changes nothing more.
    const SettingsPaste again = plan_settings_paste(state, copied(title), std::vector{caption});
    EXPECT_TRUE(again.commands.empty());
}

TEST_F(SourceSettingsCopy, EachTargetOnceInOrderWithMissesAndOtherKindsSkipped) {
    const Uuid camera = add_source(state, "Camera", "tandra.camera");
    const Uuid scene = add_scene(state, "Other scene");
    const Uuid nothing = new_id();
    const std::vector targets{caption, title, camera, caption, scene, nothing, title};

    const SettingsPaste paste = plan_settings_paste(state, copied(title), targets);
    EXPECT_EQ(paste.commands, (std::vector<Command>{set(caption, "color", Value{Rgba{1, 0, 0, 1}}),
                                                    set(caption, "outline", std::nullopt)}));
    // The source copied from already has the look: applied, with nothing to change.
    EXPECT_EQ(paste.applied,
              (decltype(paste.applied){{caption, names({"color", "outline"})}, {title, {}}}));
    EXPECT_EQ(paste.skipped, (std::vector<SkippedTarget>{{camera, "a different kind of source"},
                                                         {scene, "not found"},
                                                         {nothing, "not found"}}));
}

TEST_F(SourceSettingsCopy, ARecordThatCarriesStaySettingsStillLeavesThemAlone) {
    // A hand-made or older record may hold what never travels; the paste filters it again.
    Settings settings = copied(title);
    settings.props.values.emplace("text", text("Pasted text"));
    settings.props.values.emplace("device_identity", Value{PropertyOpaque{}});
    const SettingsPaste paste = plan_settings_paste(state, settings, std::vector{caption});
    EXPECT_EQ(paste.applied, (decltype(paste.applied){{caption, names({"color", "outline"})}}));
}

TEST(SourceSettingsKeys, LeaveContentAndIdentityWithTheSourceByKind) {
    const struct {
        std::string type_id;
        std::string name;
        bool copied;
    } cases[] = {
        {"tandra.dynamic", "library", false},
        {"tandra.dynamic", "source", false},
        {"tandra.dynamic", "variable", false},
        {"tandra.dynamic", "dynamic_fit", true},
        {"tandra.text", "text", false},
        {"tandra.text", "font_size", true},
        {"tandra.text", "iso_record", false},
        {"tandra.chat", "source", true},
        {"tandra.color", "size", false},
        {"tandra.slideshow", "files", false},
        {"tandra.slideshow", "file", true},
        {"tandra.image", "files", false},
        {"tandra.media", "file", false},
        {"tandra.camera", "audio_carried_by", false},
        {"tandra.camera", "window", true},
        {"tandra.audio_output", "device_path", false},
        {"tandra.audio_output", "application", true},
        {"tandra.window_capture", "pick", false},
        {"tandra.display_capture", "window", true},
        {"tandra.audio_application", "application", false},
        {"tandra.input_overlay", "gamepad", false},
        // Kinds not listed keep every usual content setting.
        {"tandra.blur_box", "url", false},
        {"tandra.blur_box", "pick", false},
        {"tandra.blur_box", "size", true},
        {"tandra.Text", "text", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_copied_key(c.type_id, c.name), c.copied) << c.type_id << " " << c.name;
    }
}

TEST(SourceSettingsRecord, ReadsAndWritesWithFromOnlyWhenSet) {
    using Case = json::testing::ValueCase;
    const std::string id = "0190f3a2-7c1e-7abc-8def-0123456789ab";
    const std::string props = R"({"values":{"font_size":{"t":"int","v":72}}})";
    const Case cases[] = {
        {R"({"version": 1, "type_id": "tandra.text", "props": )" + props + "}",
         R"(ok {"version":1,"type_id":"tandra.text","props":)" + props + "}"},
        {R"({"version": 1, "type_id": "tandra.text", "props": {"values": {}}, "from": ")" + id +
             "\"}",
         R"(ok {"version":1,"type_id":"tandra.text","props":{"values":{}},"from":")" + id + "\"}"},
        {R"({"version": 1, "props": {"values": {}}})", "missing field `type_id`"},
        {R"({"type_id": "tandra.text"})", "missing field `props`"},
        {R"([2, "tandra.text", {"values": {}}, null])",
         R"(ok {"version":2,"type_id":"tandra.text","props":{"values":{}}})"},
        {R"({"version": -1, "type_id": "tandra.text", "props": {"values": {}}})",
         "invalid value: integer `-1`, expected u32"},
        // A copy from before the format carried its version is of the first format; its
        // settings are a property bag.
        {R"({"type_id": "tandra.text", "props": {"values": {}}})",
         R"(ok {"version":1,"type_id":"tandra.text","props":{"values":{}}})"},
        {R"({"type_id": "tandra.text", "props": {}})", "missing field `values`"},
        {R"([])", "invalid length 1, expected struct Settings with 4 elements"},
    };
    json::testing::expect_value_cases<Settings>(cases, json::testing::TextCheck::without_position);
}

}  // namespace
}  // namespace tandra
