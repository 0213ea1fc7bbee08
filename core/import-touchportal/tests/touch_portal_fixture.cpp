#include "touch_portal_fixture.h"

#include "json/text_reader.h"
#include "json/write.h"
#include "model/state/tests/model_fixtures.h"

namespace tandra::touchportal::testing_support {

namespace t = tandra::testing;

PortalCollection::PortalCollection() : state(new_collection(1920, 1080, 30, "Main")) {
    ids["Main"] = state.scene_order[0];
    ids["Intro"] = t::add_scene(state, "Intro");
    ids["intro"] = t::add_scene(state, "intro");
    ids["Nested"] = t::add_scene(state, "Nested");
    ids["Camera"] = t::add_source(state, "Camera", "tandra.camera");
    t::edit_source(state, ids["Camera"], [](Source& s) { s.audio = AudioSettings{}; });
    ids["Blur"] = t::add_filter(state, ids["Camera"], "Blur");
    ids["Title"] = t::add_source(state, "Title", "tandra.text");
    ids["Logo"] = t::add_source(state, "Logo");
    ids["layer:Nested"] =
        t::add_layer(state, ids["Main"], item_contents::Scene{ids["Nested"]});
    ids["layer:Camera"] =
        t::add_layer(state, ids["Intro"], item_contents::Source{ids["Camera"]});
    ids["layer:Logo"] = t::add_layer(state, ids["Nested"], item_contents::Source{ids["Logo"]});
    ids["layer:Main"] = t::add_layer(state, ids["Nested"], item_contents::Scene{ids["Main"]});
    ids["Close"] = Uuid{{0xc1, 0x05, 0xe0}};
    t::edit_layer(state, ids["layer:Camera"], [&](Item& layer) {
        Framing close;
        close.id = ids["Close"];
        close.name = "Close";
        layer.framings.push_back(close);
    });
}

std::string PortalCollection::filled(std::string text) const {
    for (const auto& [name, id] : ids) {
        const std::string key = "{" + name + "}";
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key)) {
            text.replace(at, key.size(), uuid_text(id));
        }
    }
    return text;
}

std::string outcome_text(const ActionOutcome& outcome) {
    return std::visit(
        [](const auto& o) -> std::string {
            using O = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<O, outcomes::MadeStep>) {
                return "step:" + write_step(o.step).value_or("?");
            } else if constexpr (std::is_same_v<O, outcomes::IfOpen>) {
                auto value = serialize_condition(o.test);
                return "if:" + (value ? json::to_compact_text(*value) : "?");
            } else if constexpr (std::is_same_v<O, outcomes::Note>) {
                return "note:" + std::string(note_kind_text(o.kind)) + ":" + o.message;
            } else if constexpr (std::is_same_v<O, outcomes::Covered>) {
                return "covered:" + o.message;
            } else if constexpr (std::is_same_v<O, outcomes::Nothing>) {
                return "nothing";
            } else if constexpr (std::is_same_v<O, outcomes::Else>) {
                return "else";
            } else if constexpr (std::is_same_v<O, outcomes::EndIf>) {
                return "endif";
            } else if constexpr (std::is_same_v<O, outcomes::MoveValueWords>) {
                return "words:" + uuid_text(o.rule) + ":" + o.words;
            } else if constexpr (std::is_same_v<O, outcomes::MoveValueRun>) {
                return "run:" + uuid_text(o.rule);
            } else if constexpr (std::is_same_v<O, outcomes::WordsMerged>) {
                return "merged";
            } else {
                std::string out = "inline:";
                for (const Step& step : o.steps) {
                    out += write_step(step).value_or("?");
                }
                return out;
            }
        },
        outcome);
}

json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    return value ? std::move(*value) : json::Value(nullptr);
}

}  // namespace tandra::touchportal::testing_support
