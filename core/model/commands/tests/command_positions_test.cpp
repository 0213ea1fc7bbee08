// Positions and counts in commands are read as "usize": a negative number is a wrong value, a
// fraction or any other kind a wrong type, and every message names usize whatever the width.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/commands/command.h"
#include "model/records/layers/item_location.h"
#include "tests/command_cases.h"

namespace tandra {
namespace {

using command_cases::with_ids;
using json::testing::Case;

TEST(CommandPositions, ToIndexIsACount) {
    json::testing::expect_cases<Command>(with_ids({
        {R"({"cmd":"move_filter","filter":"@1","to_index":2})",
         R"(ok {"cmd":"move_filter","filter":"@1","to_index":2})"},
        {R"(["move_filter","@1",18446744073709551615])",
         R"(ok {"cmd":"move_filter","filter":"@1","to_index":18446744073709551615})"},
        {R"({"cmd":"move_filter","filter":"@1","to_index":-1})",
         "invalid value: integer `-1`, expected usize at line 1 column 83"},
        {R"({"cmd":"move_filter","filter":"@1","to_index":2.0})",
         "invalid type: floating point `2.0`, expected usize at line 1 column 84"},
        {R"({"cmd":"move_scene","scene":"@1","to_index":-1})",
         "invalid value: integer `-1`, expected usize at line 1 column 81"},
        {R"({"cmd":"move_scene","scene":"@1","to_index":"1"})",
         "invalid type: string \"1\", expected usize at line 1 column 82"},
        {R"({"cmd":"reorder_item","item":"@1","to_index":-3})",
         "invalid value: integer `-3`, expected usize at line 1 column 82"},
        {R"({"cmd":"reorder_item","item":"@1","to_index":null})",
         "invalid type: unit value, expected usize at line 1 column 84"},
    }));
}

TEST(CommandPositions, AnOptionalIndexIsNoneOrACount) {
    json::testing::expect_cases<Command>(with_ids({
        {R"({"cmd":"create_scene","id":"@1","name":"A","index":null})",
         R"(ok {"cmd":"create_scene","id":"@1","name":"A","index":null})"},
        {R"(["create_scene","@1","A"])", R"(ok {"cmd":"create_scene","id":"@1","name":"A","index":null})"},
        {R"({"cmd":"create_scene","id":"@1","name":"A","index":3})",
         R"(ok {"cmd":"create_scene","id":"@1","name":"A","index":3})"},
        {R"({"cmd":"create_scene","id":"@1","name":"A","index":-1})",
         "invalid value: integer `-1`, expected usize at line 1 column 88"},
        {R"({"cmd":"create_scene","id":"@1","name":"A","index":2.0})",
         "invalid type: floating point `2.0`, expected usize at line 1 column 89"},
        {R"({"cmd":"duplicate_scene","scene":"@1","id":"@2","name":"A","index":-1})",
         "invalid value: integer `-1`, expected usize at line 1 column 138"},
        {R"({"cmd":"create_scene_divider","id":"@1","index":-1})",
         "invalid value: integer `-1`, expected usize at line 1 column 85"},
        {R"({"cmd":"add_filter","source":"@1","id":"@2","type_id":"t","name":"F","index":-1})",
         "invalid value: integer `-1`, expected usize at line 1 column 148"},
        {R"({"cmd":"add_filter","source":"@1","id":"@2","type_id":"t","name":"F","index":1.0})",
         "invalid type: floating point `1.0`, expected usize at line 1 column 149"},
        {R"({"cmd":"add_library_item","library":"@1","id":"@2","type_id":"t","name":"E",)"
         R"("props":{"values":{}},"index":-2})",
         "invalid value: integer `-2`, expected usize at line 1 column 177"},
    }));
}

TEST(CommandPositions, StepsLocationsAndSceneOrderCountToo) {
    json::testing::expect_cases<Command>(with_ids({
        {R"({"cmd":"switch_source","source":"@1","step":{"to":"index","index":-1}})",
         "invalid value: integer `-1`, expected usize at line 1 column 104"},
        {R"({"cmd":"restore_deleted","node":{"scene_order_index":-1}})",
         "invalid value: integer `-1`, expected usize at line 1 column 57"},
    }));
    json::testing::expect_cases<ItemLocation>(with_ids({
        {R"({"scene":"@1","canvas":"@2","index":7})",
         R"(ok {"scene":"@1","canvas":"@2","index":7})"},
        {R"(["@1","@2",0])", R"(ok {"scene":"@1","canvas":"@2","index":0})"},
        {R"({"scene":"@1","canvas":"@2","index":-1})",
         "invalid value: integer `-1`, expected usize at line 1 column 106"},
        {R"({"scene":"@1","canvas":"@2","index":0.5})",
         "invalid type: floating point `0.5`, expected usize at line 1 column 107"},
    }));
}

}  // namespace
}  // namespace tandra
