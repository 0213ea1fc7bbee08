// What a deletion kept for its undo: the three lists that every deletion fills are required, the
// node's own record and its places are none when missing, and the nodes it owned nest inside.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/commands/command.h"
#include "model/commands/command_deleted_node.h"

namespace tandra {
namespace {

using json::testing::Case;

const std::string empty_written =
    R"(ok {"source":null,"scene":null,"divider":null,"scene_order_index":null,"placements":[],)"
    R"("aliases":[],"program":[],"preview":null,"pinned":[]})";

TEST(DeletedNode, ObjectFormNeedsItsThreeLists) {
    json::testing::expect_cases<DeletedNode>(std::vector<Case>{
        {R"({"placements":[],"aliases":[],"program":[]})", empty_written},
        {R"({"placements":[],"aliases":[],"program":[],"source":null,"preview":null,"x":{}})",
         empty_written},
        {R"({"placements":[],"program":[]})", "missing field `aliases` at line 1 column 30"},
        {R"({})", "missing field `placements` at line 1 column 2"},
        {R"({"placements":null,"aliases":[],"program":[]})",
         "invalid type: null, expected a sequence at line 1 column 18"},
        {R"({"placements":[],"aliases":[],"program":[],"vcam":1})",
         "invalid type: integer `1`, expected a boolean at line 1 column 51"},
        {R"({"placements":[],"aliases":[],"program":[],"scene_order_index":-1})",
         "invalid value: integer `-1`, expected usize at line 1 column 65"},
        {R"({"placements":[],"aliases":[],"program":[],"scene_order_index":4,"vcam":true})",
         R"(ok {"source":null,"scene":null,"divider":null,"scene_order_index":4,"placements":[],)"
         R"("aliases":[],"program":[],"preview":null,"pinned":[],"vcam":true})"},
        {R"({"placements":[[{"scene":"00000000-0000-4000-8000-000000000001","canvas":)"
         R"("00000000-0000-4000-8000-000000000002","index":0}]],"aliases":[],)"
         R"("program":[]})",
         "invalid length 1, expected a tuple of size 2 at line 1 column 123"},
        {R"({"placements":[],"aliases":[],"program":[{"a":1}]})",
         "invalid type: map, expected a tuple of size 2 at line 1 column 41"},
        {R"({"placements":[],"aliases":[],"program":[[]]})",
         "invalid length 0, expected a tuple of size 2 at line 1 column 43"},
        {R"({"placements":[],"aliases":[],"program":[],"pairs":[{"from":)"
         R"("00000000-0000-4000-8000-000000000001","to":"00000000-0000-4000-8000-000000000002"}]})",
         "missing field `transition` at line 1 column 143"},
        {R"({"placements":[],"aliases":[],"program":[],"pairs":[1]})",
         "invalid type: integer `1`, expected struct TransitionPair at line 1 column 53"},
    });
}

TEST(DeletedNode, ArrayFormReachesThePreview) {
    json::testing::expect_cases<DeletedNode>(std::vector<Case>{
        {R"([null,null,null,null,[],[],[],null])", empty_written},
        {R"([null,null])",
         "invalid length 3, expected struct DeletedNode with 12 elements at line 1 column 11"},
        {R"([null,null,null,null,[],[],[]])",
         "invalid length 7, expected struct DeletedNode with 12 elements at line 1 column 30"},
        {R"([])",
         "invalid length 0, expected struct DeletedNode with 12 elements at line 1 column 2"},
        {R"([null,null,null,null,[],[],[],null,[],[],false,[],0])",
         "trailing characters at line 1 column 51",
         "invalid length 13, expected fewer elements in array"},
        {R"(5)", "invalid type: integer `5`, expected struct DeletedNode at line 1 column 1"},
    });
}

// Each owned node is a level of an array and an object: the reader's depth limit bounds the
// nesting, whatever the record allows.
std::string owning(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) {
        text += R"({"placements":[],"aliases":[],"program":[],"owned":[)";
    }
    text += R"({"placements":[],"aliases":[],"program":[]})";
    for (int i = 0; i < levels; ++i) {
        text += "]}";
    }
    return text;
}

TEST(DeletedNode, OwnedNodesNestToTheReadersDepthLimit) {
    // 60 owners and the innermost node: 121 levels, under the limit; 64 owners pass it.
    const std::string deep = json::testing::text_outcome<DeletedNode>(owning(60));
    EXPECT_TRUE(deep.starts_with("ok ")) << deep;
    const std::string deep_value = json::testing::value_outcome<DeletedNode>(owning(60));
    EXPECT_TRUE(deep_value.starts_with("ok ")) << deep_value;
    const std::string too_deep = json::testing::text_outcome<DeletedNode>(owning(64));
    EXPECT_TRUE(too_deep.starts_with("recursion limit exceeded at line 1 column ")) << too_deep;
    EXPECT_TRUE(json::testing::value_outcome<DeletedNode>(owning(64))
                    .starts_with("parse: recursion limit exceeded"));
    // An error two levels down is the error of the whole record.
    const std::string inner =
        R"({"placements":[],"aliases":[],"program":[],"owned":[{"placements":[],"aliases":[],)"
        R"("program":[],"owned":[{"placements":[],"program":[]}]}]})";
    EXPECT_EQ(json::testing::text_outcome<DeletedNode>(inner),
              "missing field `aliases` at line 1 column 134");
}

TEST(DeletedNode, RestoreDeletedCarriesItAsItsNode) {
    json::testing::expect_cases<Command>(std::vector<Case>{
        {R"({"cmd":"restore_deleted","node":{"placements":[],"aliases":[],"program":[]}})",
         R"(ok {"cmd":"restore_deleted","node":)" + empty_written.substr(3) + "}"},
        {R"(["restore_deleted",[null,null]])",
         "invalid length 3, expected struct DeletedNode with 12 elements at line 1 column 31"},
        {R"({"cmd":"restore_deleted","node":{"placements":[],"aliases":[]}})",
         "missing field `program` at line 1 column 63"},
    });
}

}  // namespace
}  // namespace tandra
