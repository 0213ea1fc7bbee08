#include "base/uuid.h"
#include "json/record_io.h"
#include "json/testing/record_test_support.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/commands/change_event.h"

#include "json/record.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tandra {
namespace {

Uuid id(std::string_view text) {
    return parse_uuid(text).value();
}

const Uuid a = id("0190a3b4-5c6d-7e8f-9a0b-1c2d3e4f5a6b");
const Uuid b = id("0190a3b4-5c6d-7e8f-9a0b-ffffffffffff");
const Uuid c = id("00000000-0000-0000-0000-000000000001");

#define ID_A "\"0190a3b4-5c6d-7e8f-9a0b-1c2d3e4f5a6b\""
#define ID_B "\"0190a3b4-5c6d-7e8f-9a0b-ffffffffffff\""
#define ID_C "\"00000000-0000-0000-0000-000000000001\""

// One event, its text in the core event message (declaration order) and the compact text of its
// document value (key order), as the answer of a committed transaction prints it.
struct EventCase {
    ChangeEvent event;
    std::string_view message_text;
    std::string_view document_text;
};

const std::vector<EventCase>& event_cases() {
    static const std::vector<EventCase> cases = {
        {NodeCreatedEvent{a}, R"({"event":"node_created","id":)" ID_A "}",
         R"({"event":"node_created","id":)" ID_A "}"},
        {NodeDeletedEvent{a}, R"({"event":"node_deleted","id":)" ID_A "}",
         R"({"event":"node_deleted","id":)" ID_A "}"},
        {NodeRenamedEvent{a, "Intro", "Outro \"2\""},
         R"({"event":"node_renamed","id":)" ID_A R"(,"old":"Intro","new":"Outro \"2\""})",
         R"({"event":"node_renamed","id":)" ID_A R"(,"new":"Outro \"2\"","old":"Intro"})"},
        {AliasRetiredEvent{"Cam", a, b},
         R"({"event":"alias_retired","name":"Cam","old_target":)" ID_A R"(,"taken_by":)" ID_B "}",
         R"({"event":"alias_retired","name":"Cam","old_target":)" ID_A R"(,"taken_by":)" ID_B "}"},
        {PropertiesChangedEvent{a, {"text", "font"}},
         R"({"event":"properties_changed","node":)" ID_A R"(,"keys":["text","font"]})",
         R"({"event":"properties_changed","keys":["text","font"],"node":)" ID_A "}"},
        {PropertiesChangedEvent{a, {}},
         R"({"event":"properties_changed","node":)" ID_A R"(,"keys":[]})",
         R"({"event":"properties_changed","keys":[],"node":)" ID_A "}"},
        {ItemAddedEvent{a, b}, R"({"event":"item_added","scene":)" ID_A R"(,"item":)" ID_B "}",
         R"({"event":"item_added","item":)" ID_B R"(,"scene":)" ID_A "}"},
        {ItemRemovedEvent{a, b}, R"({"event":"item_removed","scene":)" ID_A R"(,"item":)" ID_B "}",
         R"({"event":"item_removed","item":)" ID_B R"(,"scene":)" ID_A "}"},
        {ItemReorderedEvent{a, b},
         R"({"event":"item_reordered","scene":)" ID_A R"(,"item":)" ID_B "}",
         R"({"event":"item_reordered","item":)" ID_B R"(,"scene":)" ID_A "}"},
        {ItemTransformChangedEvent{b}, R"({"event":"item_transform_changed","item":)" ID_B "}",
         R"({"event":"item_transform_changed","item":)" ID_B "}"},
        {ItemVisibilityChangedEvent{b, false, true},
         R"({"event":"item_visibility_changed","item":)" ID_B R"(,"visible":false,"animate":true})",
         R"({"animate":true,"event":"item_visibility_changed","item":)" ID_B
         R"(,"visible":false})"},
        {ItemChangedEvent{b}, R"({"event":"item_changed","item":)" ID_B "}",
         R"({"event":"item_changed","item":)" ID_B "}"},
        {AudioChangedEvent{a}, R"({"event":"audio_changed","source":)" ID_A "}",
         R"({"event":"audio_changed","source":)" ID_A "}"},
        {CanvasChangedEvent{c}, R"({"event":"canvas_changed","canvas":)" ID_C "}",
         R"({"canvas":)" ID_C R"(,"event":"canvas_changed"})"},
        {ProgramChangedEvent{c, a},
         R"({"event":"program_changed","canvas":)" ID_C R"(,"scene":)" ID_A "}",
         R"({"canvas":)" ID_C R"(,"event":"program_changed","scene":)" ID_A "}"},
        {PreviewChangedEvent{a}, R"({"event":"preview_changed","scene":)" ID_A "}",
         R"({"event":"preview_changed","scene":)" ID_A "}"},
        {PreviewChangedEvent{}, R"({"event":"preview_changed","scene":null})",
         R"({"event":"preview_changed","scene":null})"},
        {TransitionChangedEvent{a}, R"({"event":"transition_changed","scene":)" ID_A "}",
         R"({"event":"transition_changed","scene":)" ID_A "}"},
        {TransitionChangedEvent{}, R"({"event":"transition_changed","scene":null})",
         R"({"event":"transition_changed","scene":null})"},
        {ScenesReorderedEvent{}, R"({"event":"scenes_reordered"})",
         R"({"event":"scenes_reordered"})"},
        {DividerChangedEvent{a}, R"({"event":"divider_changed","id":)" ID_A "}",
         R"({"event":"divider_changed","id":)" ID_A "}"},
        {FilterChainChangedEvent{a}, R"({"event":"filter_chain_changed","source":)" ID_A "}",
         R"({"event":"filter_chain_changed","source":)" ID_A "}"},
        {RuleChangedEvent{a}, R"({"event":"rule_changed","id":)" ID_A "}",
         R"({"event":"rule_changed","id":)" ID_A "}"},
        {DetectorChangedEvent{a}, R"({"event":"detector_changed","id":)" ID_A "}",
         R"({"event":"detector_changed","id":)" ID_A "}"},
        {NeonPalettesChangedEvent{}, R"({"event":"neon_palettes_changed"})",
         R"({"event":"neon_palettes_changed"})"},
        {CommittedEvent{7, "Add item"}, R"({"event":"committed","rev":7,"label":"Add item"})",
         R"({"event":"committed","label":"Add item","rev":7})"},
        // Above the signed 64-bit range the revision is still written unsigned.
        {CommittedEvent{18446744073709551615u, ""},
         R"({"event":"committed","rev":18446744073709551615,"label":""})",
         R"({"event":"committed","label":"","rev":18446744073709551615})"},
    };
    return cases;
}

TEST(ChangeEvent, EveryVariantIsWrittenWithTheTagFirstAndEveryMember) {
    for (const EventCase& c : event_cases()) {
        SCOPED_TRACE(c.message_text);
        std::string out = "prefix ";
        ASSERT_TRUE(write_change_event_json(out, c.event));
        EXPECT_EQ(out, "prefix " + std::string(c.message_text));
    }
}

TEST(ChangeEvent, TheDocumentValueHoldsTheSameMembersInKeyOrder) {
    for (const EventCase& c : event_cases()) {
        SCOPED_TRACE(c.message_text);
        auto value = change_event_to_json_value(c.event);
        ASSERT_TRUE(value);
        EXPECT_EQ(json::to_compact_text(*value), c.document_text);
        // The same members and values as the message text, only in another order.
        auto reparsed = json::parse_json_value(c.message_text);
        ASSERT_TRUE(reparsed);
        EXPECT_EQ(*reparsed, *value);
    }
}

TEST(ChangeEvent, BothWrittenFormsReadBackAsTheSameEvent) {
    for (const EventCase& c : event_cases()) {
        SCOPED_TRACE(c.message_text);
        auto from_text = json::read_text<ChangeEvent>(c.message_text);
        ASSERT_TRUE(from_text) << from_text.error().text();
        EXPECT_EQ(*from_text, c.event);
        auto value = change_event_to_json_value(c.event);
        ASSERT_TRUE(value);
        auto from_value = json::read_value<ChangeEvent>(*value);
        ASSERT_TRUE(from_value) << from_value.error().text();
        EXPECT_EQ(*from_value, c.event);
    }
}

TEST(ChangeEvent, TheEventListBecomesAnArrayInListOrder) {
    auto empty = change_events_to_json_array({});
    ASSERT_TRUE(empty);
    EXPECT_EQ(json::to_compact_text(*empty), "[]");

    auto list = change_events_to_json_array(
        {ItemAddedEvent{a, b}, ScenesReorderedEvent{}, CommittedEvent{3, "Move"}});
    ASSERT_TRUE(list);
    const std::string expected =
        "["
        R"({"event":"item_added","item":)" ID_B R"(,"scene":)" ID_A
        "},"
        R"({"event":"scenes_reordered"},)"
        R"({"event":"committed","label":"Move","rev":3})"
        "]";
    EXPECT_EQ(json::to_compact_text(*list), expected);
}

}  // namespace
}  // namespace tandra
