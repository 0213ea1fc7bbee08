// The method table against the tables written from the protocol's text (data files): every id in
// its place with its group, scope, destructive flag and required parameters; the groups' sizes;
// the methods without a required parameter in order; and the rules that hold across the table.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "control/catalog/method_entry.h"
#include "control/catalog/scopes.h"
#include "control/catalog/tests/catalog_test_support.h"
#include "json/write.h"

namespace tandra::control {
namespace {

using catalog_tests::data_rows;

std::string required_names(const MethodEntry& entry) {
    std::string out;
    for (const ParamSpec& spec : entry.params) {
        if (spec.required) {
            out += (out.empty() ? "" : ",") + std::string(spec.name);
        }
    }
    return out.empty() ? "-" : out;
}

TEST(MethodTable, EveryMethodStandsInItsPlaceWithItsGroupScopeFlagAndRequiredParameters) {
    const std::vector<MethodEntry> catalog = method_catalog();
    const auto rows = data_rows("methods.tsv");
    ASSERT_EQ(catalog.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const MethodEntry& entry = catalog[i];
        SCOPED_TRACE("position " + rows[i][0]);
        EXPECT_EQ(entry.id, rows[i][1]);
        EXPECT_EQ(entry.group, rows[i][2]);
        EXPECT_EQ(scope_of_method(entry.id).value_or("none"), rows[i][3]);
        EXPECT_EQ(entry.destructive ? "destructive" : "-", rows[i][4]);
        EXPECT_EQ(required_names(entry), rows[i][5]);
    }
}

TEST(MethodTable, GroupsHoldTheirCountsAndTheMethodsWithoutRequiredParametersAreTheHotkeysInOrder) {
    std::map<std::string, size_t> counts;
    for (const MethodEntry& entry : method_catalog()) {
        ++counts[std::string(entry.group)];
    }
    std::vector<std::string> without_required;
    for (std::string_view id : hotkey_method_ids()) {
        without_required.emplace_back(id);
    }
    std::map<std::string, size_t> expected;
    for (const auto& row : data_rows("groups.tsv")) {
        expected[row[0]] = std::stoul(row[1]);
    }
    EXPECT_EQ(counts, expected);
    std::vector<std::string> hotkeys;
    for (const auto& row : data_rows("hotkeys.txt")) {
        hotkeys.push_back(row[0]);
    }
    EXPECT_EQ(without_required, hotkeys);
}

TEST(MethodTable, IdsAndTitlesAreUniqueAndEveryReferenceParameterCarriesItsTopic) {
    // The topic each kind that names a studio object is picked from.
    const std::map<std::string_view, std::string_view> choices_of_kind = {
        {"scene", "scenes"},
        {"layer", "layers"},
        {"filter", "filters"},
        {"source", "sources"},
        {"text_source", "sources"},
        {"web_source", "sources"},
        {"media_source", "media"},
        {"audio_input", "audio"},
        {"audio_group", "audio_groups"},
        {"automation", "automations"},
        {"destination", "destinations"},
        {"collection", "collections"},
        {"graphics_card", "gpus"},
        {"network_card", "network"}};
    std::set<std::string_view> ids;
    std::set<std::string_view> titles;
    for (const MethodEntry& entry : method_catalog()) {
        SCOPED_TRACE(std::string(entry.id));
        EXPECT_TRUE(ids.insert(entry.id).second);
        EXPECT_TRUE(titles.insert(entry.name).second);
        EXPECT_FALSE(entry.controllers.empty());
        EXPECT_FALSE(entry.description.empty());
        std::set<std::string_view> names;
        for (const ParamSpec& spec : entry.params) {
            SCOPED_TRACE(std::string(spec.name));
            EXPECT_TRUE(names.insert(spec.name).second);
            EXPECT_FALSE(spec.description.empty());
            const auto topic = choices_of_kind.find(param_kind_word(spec.kind));
            if (topic != choices_of_kind.end()) {
                EXPECT_EQ(spec.choices.value_or("none"), topic->second);
            } else {
                EXPECT_FALSE(spec.choices.has_value());
            }
            if (const auto* text = std::get_if<param_kinds::Text>(&spec.kind)) {
                EXPECT_TRUE(text->max_length.has_value());
            }
            if (const auto* number = std::get_if<param_kinds::Number>(&spec.kind)) {
                EXPECT_LT(number->min, number->max);
            }
            if (const auto* integer = std::get_if<param_kinds::Integer>(&spec.kind)) {
                EXPECT_LT(integer->min, integer->max);
            }
        }
        // A link names only the entry's own parameters, and a map only with its key.
        if (entry.state) {
            for (const auto& named :
                 {entry.state->key_param, entry.state->equals_param, entry.state->index_param}) {
                if (named) {
                    EXPECT_TRUE(names.contains(*named)) << *named;
                }
            }
            EXPECT_TRUE(!entry.state->map || entry.state->key_param);
            if (entry.state->equals_param) {
                EXPECT_EQ(entry.state->shape, "bool");
            }
        }
    }
}

TEST(MethodTable, TheDestructiveMethodsButTwoEndWithARequiredConfirmAndNoOtherTakesOne) {
    std::vector<std::string_view> with_confirm;
    for (const MethodEntry& entry : method_catalog()) {
        for (size_t i = 0; i < entry.params.size(); ++i) {
            const ParamSpec& spec = entry.params[i];
            if (spec.name != "confirm") {
                continue;
            }
            with_confirm.push_back(entry.id);
            EXPECT_TRUE(entry.destructive) << entry.id;
            EXPECT_EQ(i + 1, entry.params.size()) << entry.id;
            EXPECT_TRUE(spec.required && std::holds_alternative<param_kinds::Bool>(spec.kind));
            EXPECT_EQ(spec.description, "Must be true.");
        }
    }
    EXPECT_EQ(with_confirm, (std::vector<std::string_view>{
                                "vertical.remove_layout", "source.remove_from_all_scenes",
                                "source.delete_everywhere", "source.merge", "stream.stop",
                                "destination.stop", "chat.clear"}));
}

TEST(MethodTable, TwoBuildsAreEqualAndALookUpIsExact) {
    EXPECT_EQ(method_catalog(), method_catalog());
    struct Case {
        std::string_view id;
        std::optional<std::string_view> found;
    };
    for (const Case& c : std::vector<Case>{{"scene.switch", "Switch scene"},
                                           {"raw.transaction", "Raw request"},
                                           {"SCENE.SWITCH", std::nullopt},
                                           {"Scene.switch", std::nullopt},
                                           {" scene.switch", std::nullopt},
                                           {"scene.switch ", std::nullopt},
                                           {"", std::nullopt},
                                           {"scene", std::nullopt}}) {
        const std::optional<MethodEntry> entry = find_method(c.id);
        EXPECT_EQ(entry ? std::optional<std::string_view>(entry->name) : std::nullopt, c.found)
            << "\"" << c.id << "\"";
    }
    const std::vector<MethodEntry> catalog = method_catalog();
    EXPECT_EQ(catalog.front().id, "scene.switch");
    EXPECT_EQ(catalog.back().id, "raw.transaction");
}

// The listing forms, as exact compact texts.
TEST(MethodTable, ListingFormsCarryOnlyWhatIsSetWithBoundsByTheirKind) {
    const std::vector<MethodEntry> catalog = method_catalog();
    auto entry_text = [&](std::string_view id) {
        for (const MethodEntry& entry : catalog) {
            if (entry.id == id) {
                return json::to_compact_text(method_entry_to_json(entry));
            }
        }
        return std::string("missing");
    };
    EXPECT_EQ(entry_text("scene.next"),
              "{\"controllers\":[\"key\",\"dial\"],\"description\":\"Puts the scene after the one "
              "on air on air, in the Scenes list's order (wrapping around).\",\"destructive\":"
              "false,\"group\":\"Scenes\",\"id\":\"scene.next\",\"name\":\"Next scene\",\"params\""
              ":[],\"state\":{\"description\":\"The name of the scene on air.\",\"field\":"
              "\"program_name\",\"shape\":\"string\",\"topic\":\"scenes\"}}");
    EXPECT_EQ(entry_text("scene.refresh").find("\"state\""), std::string::npos);

    auto param_text = [&](std::string_view id, std::string_view name) {
        for (const MethodEntry& entry : catalog) {
            for (const ParamSpec& spec : entry.params) {
                if (entry.id == id && spec.name == name) {
                    return json::to_compact_text(param_spec_to_json(spec));
                }
            }
        }
        return std::string("missing");
    };
    struct Case {
        std::string_view id;
        std::string_view param;
        std::string_view text;
    };
    for (const Case& c : std::vector<Case>{
             {"scene.switch", "duration_ms",
              "{\"description\":\"This switch only: how long it takes (Layer by layer takes as "
              "long as its layers' own shows and hides).\",\"max\":20000,\"min\":0,\"name\":"
              "\"duration_ms\",\"required\":false,\"type\":\"integer\",\"unit\":\"ms\"}"},
             {"layer.visibility", "animate",
              "{\"default\":false,\"description\":\"Say it was meant to animate (the layer's own "
              "show and hide transitions play either way).\",\"name\":\"animate\",\"required\":"
              "false,\"type\":\"bool\"}"},
             {"vertical.pin", "mode",
              "{\"default\":\"toggle\",\"description\":\"Pin, follow the scene on air, or "
              "toggle.\",\"name\":\"mode\",\"options\":[\"pin\",\"follow\",\"toggle\"],"
              "\"required\":false,\"type\":\"choice\"}"},
             {"scene.switch", "scene",
              "{\"choices\":\"scenes\",\"description\":\"The scene to put on air.\",\"name\":"
              "\"scene\",\"required\":true,\"type\":\"scene\"}"},
         }) {
        EXPECT_EQ(param_text(c.id, c.param), c.text) << c.id << " " << c.param;
    }
    // A number's bounds are floats, an integer's whole numbers.
    const ParamSpec percent{.name = "percent",
                            .kind = param_kinds::Number{0.0, 100.0, "%"},
                            .description = "How much."};
    const json::Value listed = param_spec_to_json(percent);
    EXPECT_TRUE(std::holds_alternative<double>(listed.find("min")->data));
    EXPECT_TRUE(std::holds_alternative<double>(listed.find("max")->data));
    const ParamSpec unlimited{
        .name = "note", .kind = param_kinds::Text{}, .description = "A note."};
    EXPECT_EQ(json::to_compact_text(param_spec_to_json(unlimited)),
              "{\"description\":\"A note.\",\"name\":\"note\",\"required\":false,\"type\":"
              "\"text\"}");
}

}  // namespace
}  // namespace tandra::control
