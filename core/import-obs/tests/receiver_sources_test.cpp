// NDI and Spout receivers and input overlays take what they receive, how, and their layout
// files from their OBS settings.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "import-obs/sources/receiver_sources.h"
#include "import_fixtures.h"

namespace tandra {
namespace {
namespace receiver_sources_cases {


struct Converted {
    PropertyMap props;
    ImportReport report;
};

Converted converted(std::string_view id, std::string_view settings) {
    ImportOptions options;
    options.locate_file = [](std::string_view path) -> std::optional<std::string> {
        if (path.starts_with("/here/")) {
            return std::string(path);
        }
        return std::nullopt;
    };
    std::expected<ImportedCollection, std::string> done = import_obs_collection(
        std::string(R"({"sources":[{"id":")") + std::string(id) + R"(","name":"R","settings":)" +
            std::string(settings) + "}]}",
        options);
    EXPECT_TRUE(done.has_value());
    const Source* source = done ? fx::source_named(done->collection, "R") : nullptr;
    EXPECT_NE(source, nullptr);
    return Converted{source ? source->props.values : PropertyMap{},
                     done ? done->report : ImportReport{}};
}

std::string shown(const PropertyMap& props, std::string_view key) {
    const auto found = props.find(key);
    if (found == props.end()) {
        return "none";
    }
    if (const auto* t = std::get_if<PropertyText>(&found->second)) {
        return t->text;
    }
    if (const auto* e = std::get_if<PropertyEnum>(&found->second)) {
        return "=" + e->text;
    }
    if (const auto* p = std::get_if<PropertyPath>(&found->second)) {
        return "path " + p->text;
    }
    if (const auto* i = std::get_if<int64_t>(&found->second)) {
        return std::to_string(*i);
    }
    if (const auto* b = std::get_if<bool>(&found->second)) {
        return *b ? "true" : "false";
    }
    return "?";
}

TEST(ObsReceiverSources, EachKindTakesItsPropertiesFromItsSettings) {
    struct Case {
        std::string_view id;
        std::string_view settings;
        std::string_view property;
        std::string_view value;
    };
    const Case cases[] = {
        {"ndi_source", R"x({"ndi_source_name":"PC (OBS)"})x", "ndi_name", "PC (OBS)"},
        {"ndi_source", R"({})", "ndi_name", ""},
        {"ndi_source", R"({"ndi_bw_mode":1})", "bandwidth", "=lowest"},
        {"ndi_source", R"({"ndi_bw_mode":1.0})", "bandwidth", "=highest"},
        {"ndi_source", R"({"ndi_bw_mode":2})", "bandwidth", "=audio_only"},
        {"ndi_source", R"({"ndi_audio":false})", "audio", "false"},
        {"ndi_source", R"({"ndi_audio":0})", "audio", "true"},
        {"spout_capture", R"({})", "sender", ""},
        {"spout_capture", R"({"spoutsenders":"usefirstavailablesender"})", "sender", ""},
        {"spout_capture", R"({"spoutsenders":"usefirstavailablesender2"})", "sender",
         "usefirstavailablesender2"},
        {"spout_capture", R"({"compositemode":3})", "alpha", "=straight"},
        {"spout_capture", R"({"compositemode":4})", "alpha", "=premultiplied"},
        {"spout_capture", R"({"compositemode":3.0})", "alpha", "=opaque"},
        {"spout_capture", R"({"compositemode":-2})", "alpha", "=opaque"},
        {"spout_capture", R"({"compositemode":5})", "alpha", "=opaque"},
        {"input-overlay", R"({"io.controller_id":2,"controller_id":0})", "gamepad", "xinput:2"},
        {"input-overlay", R"({"io.controller_id":null,"controller_id":0})", "gamepad", "none"},
        {"input_overlay", R"({"controller_id":7})", "gamepad", "xinput:3"},
        {"input_overlay", R"({"controller_id":-1})", "gamepad", "xinput:0"},
        {"input_overlay", R"({"controller_id":"  pad 1 "})", "gamepad", "pad 1"},
        {"input_overlay", R"({"mouse_sens":2.5})", "mouse_sensitivity", "3"},
        {"input_overlay", R"({"io.mouse_sens":-2.5})", "mouse_sensitivity", "-3"},
        {"input_overlay", R"({"mouse_deadzone":"5"})", "mouse_deadzone", "none"},
        {"input_overlay", R"({"io.overlay_image":"  ","overlay_image":"/here/k.png"})", "texture",
         "none"},
        {"input_overlay", R"({"overlay_image":" /here/k.png "})", "texture", "path /here/k.png"},
    };
    for (const Case& c : cases) {
        const Converted done = converted(c.id, c.settings);
        EXPECT_EQ(shown(done.props, c.property), c.value) << c.id << " " << c.settings;
    }
}

TEST(ObsReceiverSources, OverlayFilesNotOnThisComputerAreKeptAsWrittenAndListed) {
    const Converted done = converted(
        "input-overlay", R"({"io.overlay_image":"/gone/keys.png","io.layout_file":"/gone/k.json"})");
    EXPECT_EQ(shown(done.props, "texture"), "path /gone/keys.png");
    EXPECT_EQ(shown(done.props, "config"), "path /gone/k.json");
    EXPECT_EQ(done.report.missing_files,
              (std::vector<std::pair<std::string, std::string>>{{"R", "/gone/keys.png"},
                                                                {"R", "/gone/k.json"}}));
}

}  // namespace receiver_sources_cases
}  // namespace
}  // namespace tandra
