// The state form of a transition, alone and for the transition pairs listed apart from one scene.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/persistent_map.h"
#include "control/transition_state.h"
#include "json/record.h"
#include "json/write.h"
#include "model/effects/pack_transition.h"
#include "model/state/layout_references.h"

namespace tandra {
namespace {

Transition read(std::string_view text) {
    auto t = json::read_text<Transition>(text);
    EXPECT_TRUE(t) << text;
    return t.value_or(Transition{});
}

std::string state_text(std::string_view transition) {
    return json::to_compact_text(transition_state_object(read(transition)));
}

TEST(TransitionState, NamesTheKindByOneWordAndTheTransitionAsUsersKnowIt) {
    const PackTransition& pack = PACK_TRANSITIONS[0];
    const std::string pack_text = R"({"type":"pack","id":")" + std::string(pack.id) +
                                  R"(","duration_ms":900,"reverse":true})";
    const std::pair<std::string, std::string> cases[] = {
        {R"({"type":"cut"})", R"({"duration_ms":0,"name":"Cut","reverse":false,"type":"cut"})"},
        {R"({"type":"fade","duration_ms":300,"name":" "})",
         R"({"duration_ms":300,"name":"Fade","reverse":false,"type":"fade"})"},
        {R"({"type":"fade","duration_ms":300,"name":"Soft"})",
         R"({"duration_ms":300,"name":"Soft","reverse":false,"type":"fade"})"},
        {R"({"type":"effect","effect":"spin_blur","duration_ms":700})",
         R"({"duration_ms":700,"name":"Spin blur","reverse":false,"type":"effect"})"},
        {R"({"type":"layer_by_layer"})",
         R"({"duration_ms":0,"name":"Layer by layer","reverse":false,"type":"layer_by_layer"})"},
        {pack_text, R"({"duration_ms":900,"name":")" + std::string(pack.name) +
                        R"(","reverse":true,"type":"pack"})"},
    };
    for (const auto& [transition, state] : cases) {
        EXPECT_EQ(state_text(transition), state) << transition;
    }
}

TEST(TransitionState, PairsApartFromOneSceneListTheirStates) {
    const Uuid a = *parse_uuid("00000000-0000-0000-0000-00000000000a");
    const Uuid b = *parse_uuid("00000000-0000-0000-0000-00000000000b");
    const Uuid c = *parse_uuid("00000000-0000-0000-0000-00000000000c");
    PersistentMap<std::pair<Uuid, Uuid>, Transition> pairs;
    pairs = std::move(pairs).set({a, b}, read(R"({"type":"fade","duration_ms":250})"));
    pairs = std::move(pairs).set({a, c}, read(R"({"type":"cut"})"));
    pairs = std::move(pairs).set({b, c}, read(R"({"type":"slide","duration_ms":500})"));
    std::vector<std::pair<std::string, std::string>> listed;
    auto at = pairs.begin();
    while (auto entry = next_other_entry(at, pairs.end(), b, transition_state_object)) {
        listed.emplace_back(entry->first, json::to_compact_text(entry->second));
    }
    EXPECT_EQ(listed,
              (std::vector<std::pair<std::string, std::string>>{
                  {"00000000-0000-0000-0000-00000000000a",
                   R"({"duration_ms":0,"name":"Cut","reverse":false,"type":"cut"})"},
                  {"00000000-0000-0000-0000-00000000000b",
                   R"({"duration_ms":500,"name":"Slide","reverse":false,"type":"slide"})"}}));
}

}  // namespace
}  // namespace tandra
