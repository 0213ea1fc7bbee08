#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/common/renderer_rules/readback_frame.h"
#include "render/common/renderer_rules/renderer_rules.h"

namespace tandra::render {
namespace {

std::vector<PlaneBytes> planes(size_t count) {
    std::vector<PlaneBytes> out;
    for (size_t i = 0; i < count; ++i) {
        out.push_back(PlaneBytes(4, static_cast<uint8_t>(i + 1)));
    }
    return out;
}

TEST(ReadbackFrame, SwitchedOutputsTakeBuffersInOrderThenExtras) {
    const auto two_of_four = assemble_readback_frame(ReadbackOutputs{0, {false, true, false, true}},
                                                     planes(2), std::string("info"), 42);
    EXPECT_FALSE(two_of_four.outputs[0]);
    EXPECT_EQ(two_of_four.outputs[1], PlaneBytes(4, 1));
    EXPECT_FALSE(two_of_four.outputs[2]);
    EXPECT_EQ(two_of_four.outputs[3], PlaneBytes(4, 2));
    EXPECT_TRUE(two_of_four.extras.empty());
    EXPECT_EQ(two_of_four.info, "info");
    EXPECT_EQ(two_of_four.picture, 42);

    const auto extras = assemble_readback_frame(ReadbackOutputs{2, {}}, planes(3), 0, 0);
    EXPECT_EQ(extras.extras, (std::vector<PlaneBytes>{PlaneBytes(4, 1), PlaneBytes(4, 2)}));
    for (const auto& output : extras.outputs) {
        EXPECT_FALSE(output);
    }

    const auto none =
        assemble_readback_frame(ReadbackOutputs{3, {true, false, false, false}}, planes(0), 0, 0);
    EXPECT_FALSE(none.outputs[0]);
    EXPECT_TRUE(none.extras.empty());
}

chat_overlay::AdapterDescription card(std::string name, uint32_t vendor, uint32_t subsystem = 7) {
    chat_overlay::AdapterDescription a;
    a.name = std::move(name);
    a.vendor_id = vendor;
    a.device_id = 0x2204;
    a.subsystem_id = subsystem;
    a.pci = "0000:01:00.0";
    return a;
}

TEST(SameCard, OnlyTheRealCardElsewhereMatches) {
    const auto base = card("NVIDIA GeForce RTX 3090", 0x10de);
    struct Case {
        const char* name;
        chat_overlay::AdapterDescription described;
        chat_overlay::AdapterDescription candidate;
        bool same;
    };
    auto paravirtual = base;
    paravirtual.paravirtualized = true;
    auto remote = base;
    remote.remote = true;
    auto indirect = base;
    indirect.indirect_display = true;
    auto slotless = base;
    slotless.pci.reset();
    auto other_device = base;
    other_device.device_id = 1;
    const std::vector<Case> cases = {
        {"the same card", base, base, true},
        {"case and spaces", base, card("  nvidia geforce rtx 3090 ", 0x10de), true},
        {"a non-ASCII letter's case", card("Carte Écran", 0x10de), card("Carte écran", 0x10de),
         false},
        {"vendor 0", card("X", 0), card("X", 0), false},
        {"subsystem 0 on one side", card("X", 0x10de, 0), card("X", 0x10de, 99), true},
        {"subsystem 0 on the other", card("X", 0x10de, 99), card("X", 0x10de, 0), true},
        {"different subsystems", card("X", 0x10de, 98), card("X", 0x10de, 99), false},
        {"a paravirtualized candidate", base, paravirtual, false},
        {"a remote candidate", base, remote, false},
        {"an indirect candidate", base, indirect, false},
        {"a candidate without a slot", base, slotless, false},
        {"another device", base, other_device, false},
        {"another name", base, card("NVIDIA GeForce RTX 3080", 0x10de), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_same_card_elsewhere({0, &c.described}, {1, &c.candidate}), c.same);
    }
    // The entry itself, by position, never counts.
    EXPECT_FALSE(is_same_card_elsewhere({3, &base}, {3, &base}));
}

TEST(IdChains, ToTheFirstIdWithoutARedirect) {
    const Uuid a{{1}}, b{{2}}, c{{3}}, d{{4}};
    using Map = std::unordered_map<Uuid, Uuid, ::tandra::UuidHash>;
    EXPECT_EQ(follow_id_chain(Map{{a, b}}, a), b);
    EXPECT_EQ(follow_id_chain(Map{{a, b}, {b, c}}, a), c);
    EXPECT_EQ(follow_id_chain(Map{{a, b}, {b, a}}, a), std::nullopt);  // back to the start
    EXPECT_EQ(follow_id_chain(Map{{a, b}}, c), std::nullopt);          // no redirect of its own
    // A loop that never returns to the start ends after as many steps as there are entries.
    EXPECT_EQ(follow_id_chain(Map{{a, b}, {b, c}, {c, b}}, a), std::nullopt);
    EXPECT_EQ(follow_id_chain(Map{{d, a}, {a, b}, {b, c}}, d), c);
}

TEST(TextMap, PairsOfEqualTextsAreIgnored) {
    std::map<std::string, std::string, std::less<>> map = {{"a", "b"}};
    map_text_unless_same(map, "a", "a");
    EXPECT_EQ(map.at("a"), "b");
    map_text_unless_same(map, "a", "c");
    EXPECT_EQ(map.at("a"), "c");
    map_text_unless_same(map, "x", "x");
    EXPECT_FALSE(map.contains("x"));
    map_text_unless_same(map, "x", "y");
    EXPECT_EQ(map.size(), 2u);
}

TEST(PropertyGetters, NumbersAtFrameTimeOthersAsStored) {
    Filter node;
    node.type_id = "tandra.filter.blur";
    node.props.values.emplace("count", int64_t{3});
    node.props.values.emplace("label", PropertyText{"hi"});
    node.props.values.emplace("amount", 1.0);
    node.fades.emplace("amount", Fade{0.0, 1000, 1000, {}});
    EXPECT_EQ(property_value_at_frame_time(node, 0, "count"), Value{3.0});
    EXPECT_EQ(property_value_at_frame_time(node, 0, "label"), Value{PropertyText{"hi"}});
    EXPECT_EQ(property_value_at_frame_time(node, 0, "missing"), std::nullopt);
    // Halfway through the linear fade from 0 to 1.
    EXPECT_EQ(property_value_at_frame_time(node, 1500, "amount"), Value{0.5});
    EXPECT_EQ(property_value_as_stored(node.props.values, "count"), Value{int64_t{3}});
    EXPECT_EQ(property_value_as_stored(node.props.values, "missing"), std::nullopt);
}

ChatEvent event(uint64_t id, ChatEventKind kind) {
    ChatEvent e;
    e.eid = id;
    e.kind = kind;
    return e;
}

TEST(OverlayNewest, EventsArrivedSinceTheLastFrame) {
    const std::unordered_map<uint64_t, int64_t> arrivals = {{1, 10}, {2, 11}, {3, 15}, {4, 15},
                                                            {5, 16}, {6, 12}, {7, 14}};
    OverlayArrivalWindow window{&arrivals, 10, 15, [](const ChatEvent& e) { return e.eid != 7; }};
    EXPECT_EQ(overlay_event_if_new(window, event(1, ChatEventKind::raid)), std::nullopt);  // = last
    EXPECT_EQ(overlay_event_if_new(window, event(3, ChatEventKind::raid)),
              std::pair(uint8_t{11}, int64_t{15}));  // = now
    EXPECT_EQ(overlay_event_if_new(window, event(5, ChatEventKind::raid)), std::nullopt);
    EXPECT_EQ(overlay_event_if_new(window, event(6, ChatEventKind::announcement)), std::nullopt);
    EXPECT_EQ(overlay_event_if_new(window, event(7, ChatEventKind::follow)), std::nullopt);
    EXPECT_EQ(overlay_event_if_new(window, event(99, ChatEventKind::follow)), std::nullopt);

    // Folded over the overlay's events: the largest arrival, the later one on a tie.
    const std::vector<ChatEvent> events = {
        event(2, ChatEventKind::follow), event(3, ChatEventKind::sub),
        event(6, ChatEventKind::message), event(4, ChatEventKind::raid),
        event(5, ChatEventKind::card)};
    std::optional<std::pair<uint8_t, int64_t>> best;
    for (const ChatEvent& e : events) {
        best = best ? keep_newest_overlay_event(window, *best, e) : overlay_event_if_new(window, e);
    }
    EXPECT_EQ(best, std::pair(static_cast<uint8_t>(ChatEventKind::raid), int64_t{15}));
}

}  // namespace
}  // namespace tandra::render
