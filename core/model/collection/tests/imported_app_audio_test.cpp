// The application an imported OBS application-audio capture records, made from OBS's window
// description once the collection is loaded.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/collection/collection_build.h"
#include "model/collection/collection_file.h"
#include "model/audio/imported_app_audio.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra {
namespace {

using testing::add_source;
using testing::set_source_property;

json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(json::Value());
}

std::string compact(const json::Value& value) {
    return json::to_compact_text(value);
}

TEST(ObsWindowExecutable, IsTheDecodedTrimmedThirdPart) {
    const struct {
        std::string window;
        std::optional<std::string> expected;
    } cases[] = {
        {"Minecraft:GLFW30:javaw.exe", "javaw.exe"},
        {"Chapter 1#3A Dawn:UnityWndClass:game.exe", "game.exe"},
        {"t:c:my#22game.exe", "my#game.exe"},
        {"t:c:C#3A\\Games\\x.exe", "C:\\Games\\x.exe"},
        {"t:c:#223A", "#3A"},
        {"t:c:  spaced.exe  :more", "spaced.exe"},
        {"title:class", std::nullopt},
        {"t:c:   ", std::nullopt},
        {"t:c:", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(obs_window_executable(c.window), c.expected) << c.window;
    }
}

TEST(ApplicationIdentity, IsMadeFromTheFileNameAndReadsBackAsTheRecord) {
    const struct {
        std::string path;
        std::string expected;
    } cases[] = {
        {"C:\\Program Files\\Game\\GAME.EXE",
         R"({"bundle_id":null,"executable":"GAME.EXE","name":"GAME"})"},
        {"/usr/bin/obs", R"({"bundle_id":null,"executable":"obs","name":"obs"})"},
        {"D:/tools\\player.Exe", R"({"bundle_id":null,"executable":"player.Exe","name":"player"})"},
        {".exe", R"({"bundle_id":null,"executable":".exe","name":".exe"})"},
        {"setup.exe.bak",
         R"({"bundle_id":null,"executable":"setup.exe.bak","name":"setup.exe.bak"})"},
    };
    for (const auto& c : cases) {
        const json::Value identity = identity_from_executable(c.path);
        EXPECT_EQ(compact(identity), c.expected) << c.path;
        EXPECT_TRUE(json::read_value<ApplicationIdentity>(identity).has_value()) << c.path;
    }
}

TEST(ApplicationIdentity, ReadsAnObjectOrAThreeElementArray) {
    using Case = json::testing::ValueCase;
    const std::string written = R"(ok {"executable":"a.exe","bundle_id":null,"name":"a"})";
    const Case cases[] = {
        {R"({"executable": "a.exe", "name": "a"})", written},
        {R"({"executable": "a.exe", "bundle_id": null, "name": "a"})", written},
        {R"(["a.exe", "com.a", "a"])",
         R"(ok {"executable":"a.exe","bundle_id":"com.a","name":"a"})"},
        {R"({"name": "a"})", "missing field `executable`"},
        {R"({"executable": "a.exe"})", "missing field `name`"},
        {R"(["a.exe", "a"])",
         "invalid length 2, expected struct ApplicationIdentity with 3 elements"},
    };
    json::testing::expect_value_cases<ApplicationIdentity>(
        cases, json::testing::TextCheck::without_position);
}

TEST(ApplicationIdentity, FromObsSettingsNeedsAWindowNamingAnExecutable) {
    const struct {
        std::string settings;
        std::string expected;
    } cases[] = {
        {R"({"window": "Game:Cls:C#3A\\Games\\Game.exe", "priority": 2})",
         R"({"bundle_id":null,"executable":"Game.exe","name":"Game"})"},
        {R"({"window": "Game:Cls"})", "{}"},
        {R"({"window": 3})", "{}"},
        {R"({})", "{}"},
        {R"(["Game:Cls:game.exe"])", "{}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compact(identity_from_obs_settings(parsed(c.settings))), c.expected)
            << c.settings;
    }
}

// Imported captures, one of each case the repair tells apart.
class ImportedAppAudio : public ::testing::Test {
  protected:
    ImportedAppAudio() : state(new_collection(1920, 1080, 30, "Scene")) {
        with_window = capture("Game audio");
        set_source_property(state, with_window, "obs_settings",
                            Value{PropertyOpaque{parsed(R"({"window": "G:C:game.exe"})")}});
        without_settings = capture("Bare capture");
        named = capture("Named");
        set_source_property(state, named, "application", Value{PropertyText{"kept.exe"}});
        unreadable = capture("Unreadable");
        testing::edit_source(state, unreadable, [](Source& s) {
            s.props.unknown.emplace("application", json::Value("odd"));
        });
        other_kind = add_source(state, "Desktop", "tandra.audio_output");
        set_source_property(state, other_kind, "obs_id",
                            Value{PropertyText{"wasapi_output_capture"}});
        other_type = add_source(state, "Mic", "tandra.audio_input");
        set_source_property(state, other_type, "obs_id",
                            Value{PropertyText{std::string(obs_app_capture_id)}});
    }

    Uuid capture(std::string_view name) {
        const Uuid id = add_source(state, name, "tandra.audio_output");
        set_source_property(state, id, "obs_id",
                            Value{PropertyText{std::string(obs_app_capture_id)}});
        return id;
    }

    std::string application_of(const ModelState& s, const Uuid& id) const {
        const Value* application = find_property((*s.sources.find(id))->props, "application");
        if (application == nullptr) {
            return "none";
        }
        auto written = json::to_compact(*application);
        return written ? *written : "unwritable";
    }

    ModelState state;
    Uuid with_window, without_settings, named, unreadable, other_kind, other_type;
};

TEST_F(ImportedAppAudio, GivesOnlyCapturesWithoutAnyApplicationAnIdentityOnce) {
    const ModelState published = state;
    EXPECT_EQ(app_audio_from_imported_settings(state),
              (std::vector<Uuid>{with_window, without_settings}));
    EXPECT_EQ(application_of(state, with_window),
              R"({"t":"opaque","v":{"bundle_id":null,"executable":"game.exe","name":"game"}})");
    EXPECT_EQ(application_of(state, without_settings), R"({"t":"opaque","v":{}})");
    EXPECT_EQ(application_of(state, named), R"({"t":"text","v":"kept.exe"})");
    EXPECT_EQ(application_of(state, unreadable), "none");
    EXPECT_EQ(application_of(state, other_kind), "none");
    EXPECT_EQ(application_of(state, other_type), "none");
    // The records a snapshot shares were copied, not changed.
    EXPECT_EQ(application_of(published, with_window), "none");
    EXPECT_EQ((*state.sources.find(unreadable))->props.unknown.at("application"),
              json::Value("odd"));

    EXPECT_TRUE(app_audio_from_imported_settings(state).empty());
}

TEST_F(ImportedAppAudio, RunsWhenACollectionIsLoaded) {
    auto built = build_model(collection_file_of(state, "saved"));
    ASSERT_TRUE(built) << built.error();
    EXPECT_EQ(application_of(*built, with_window),
              R"({"t":"opaque","v":{"bundle_id":null,"executable":"game.exe","name":"game"}})");
    EXPECT_EQ(application_of(*built, named), R"({"t":"text","v":"kept.exe"})");
}

}  // namespace
}  // namespace tandra
