// The audio mixer's group record: read from a collection document in object and array form and
// written in both forms.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/testing/record_test_support.h"
#include "model/records/sources/audio_group.h"

namespace tandra {
namespace {

using json::testing::expect_round_trips;
using json::testing::value_outcome;

constexpr std::string_view group_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";

// A group object with one member's JSON replaced (an empty value leaves the member out).
std::string group_with(std::string_view key = {}, std::string_view value = {}) {
    const json::testing::Member members[] = {
        {"id", "\"" + std::string(group_id) + "\""},
        {"name", R"("Music")"},
        {"kind", R"("folder")"},
        {"send_visibility", R"("public")"},
        {"sort_order", "2"},
    };
    return json::testing::object_text(members, key, value);
}

std::string ok_group(std::string_view name = R"("Music")", std::string_view kind = R"("folder")",
                     std::string_view visibility = R"("public")", std::string_view order = "2") {
    return R"(ok {"id":")" + std::string(group_id) + R"(","name":)" + std::string(name) +
           R"(,"kind":)" + std::string(kind) + R"(,"send_visibility":)" + std::string(visibility) +
           R"(,"sort_order":)" + std::string(order) + "}";
}

TEST(AudioGroup, ReadsEveryMemberAsRequired) {
    const std::string five_visibilities =
        "one of `public`, `public_drop_vod`, `hidden_keep_vod`, `hidden_drop_vod`, `not_sent`";
    const std::string array_head = R"([")" + std::string(group_id) + R"(", "Music", "folder")";
    struct Case {
        std::string input;
        std::string outcome;
    };
    const Case cases[] = {
        {group_with(), ok_group()},
        {group_with("sort_order", "-1"),
         ok_group(R"("Music")", R"("folder")", R"("public")", "-1")},
        {group_with("sort_order", "2147483648"),
         "invalid value: integer `2147483648`, expected i32"},
        {group_with("sort_order", "-2147483649"),
         "invalid value: integer `-2147483649`, expected i32"},
        {group_with("sort_order", "1.5"), "invalid type: floating point `1.5`, expected i32"},
        {group_with("kind", R"("send")"), ok_group(R"("Music")", R"("send")")},
        {group_with("kind", R"({"send": null})"), ok_group(R"("Music")", R"("send")")},
        {group_with("kind", R"("Folder")"),
         "unknown variant `Folder`, expected `folder` or `send`"},
        // An ordinary member holding an enumeration, not a tag: no position is taken.
        {group_with("kind", "1"), "invalid type: integer `1`, expected string or map"},
        {group_with("send_visibility", R"({"not_sent": null})"),
         ok_group(R"("Music")", R"("folder")", R"("not_sent")")},
        {group_with("send_visibility", R"({"not_sent": 0})"),
         "invalid type: integer `0`, expected unit"},
        {group_with("send_visibility", R"("Public")"),
         "unknown variant `Public`, expected " + five_visibilities},
        {group_with("send_visibility", "null"), "invalid type: null, expected string or map"},
        // Any text names a group, even one a display name could not be.
        {group_with("name", R"("")"), ok_group(R"("")")},
        {group_with("name", R"("  Music\t")"), ok_group(R"("  Music\t")")},
        {group_with("name", "null"), "invalid type: null, expected a string"},
        {group_with("id", R"("0190a1b2")"), "UUID parsing failed: invalid length: found 8"},
        {group_with("id", ""), "missing field `id`"},
        {group_with("name", ""), "missing field `name`"},
        {group_with("sort_order", ""), "missing field `sort_order`"},
        {"{}", "missing field `id`"},
        {array_head + R"(, "hidden_keep_vod", 0])",
         ok_group(R"("Music")", R"("folder")", R"("hidden_keep_vod")", "0")},
        {array_head + R"(, "public"])",
         "invalid length 4, expected struct AudioGroup with 5 elements"},
        {array_head + R"(, "public", 0, 0])", "invalid length 6, expected fewer elements in array"},
        {"null", "invalid type: null, expected struct AudioGroup"},
        {R"("Music")", "invalid type: string \"Music\", expected struct AudioGroup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(value_outcome<AudioGroup>(c.input), c.outcome);
    }
}

TEST(AudioGroup, WritesAllFiveMembersInBothForms) {
    const AudioGroup group{*parse_uuid(group_id), "Guests", AudioGroupKind::send,
                           AudioVisibility::public_drop_vod, -3};
    EXPECT_EQ(*json::to_compact(group),
              R"({"id":")" + std::string(group_id) +
                  R"(","name":"Guests","kind":"send","send_visibility":"public_drop_vod",)"
                  R"("sort_order":-3})");
    EXPECT_EQ(json::to_compact_text(*json::to_document(group)),
              R"({"id":")" + std::string(group_id) +
                  R"(","kind":"send","name":"Guests","send_visibility":"public_drop_vod",)"
                  R"("sort_order":-3})");
    expect_round_trips(group);
    expect_round_trips(AudioGroup{});
}

}  // namespace
}  // namespace tandra
