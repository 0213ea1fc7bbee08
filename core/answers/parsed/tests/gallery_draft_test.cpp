#include <gtest/gtest.h>

#include "answers/parsed/gallery_draft.h"
#include "tests/parsed_test_support.h"

namespace tandra {
namespace {

using testing::expect_value_reads;

constexpr std::string_view empty_draft =
    R"(ok {"path":"","category":"","version":"","notes":"","listed_id":null,"previous":[],)"
    R"("design":null,"design_sha256":null})";

TEST(Draft, EveryMemberHasADefaultAndTheDesignIsKeptAsGiven) {
    expect_value_reads(
        read_draft,
        {
            {"{}", std::string(empty_draft)},
            {"[]", std::string(empty_draft)},
            {R"({"op":"prepare","listed_id":null,"design":null})", std::string(empty_draft)},
            {R"(["pkg/a.zip","Overlays"])",
             R"(ok {"path":"pkg/a.zip","category":"Overlays","version":"","notes":"",)"
             R"("listed_id":null,"previous":[],"design":null,"design_sha256":null})"},
            {R"({"design":{"b":[1,[2,{"c":null}]],"a":true},"design_sha256":"ab",)"
             R"("previous":["1.0"],"listed_id":"L1"})",
             R"(ok {"path":"","category":"","version":"","notes":"","listed_id":"L1",)"
             R"("previous":["1.0"],"design":{"a":true,"b":[1,[2,{"c":null}]]},)"
             R"("design_sha256":"ab"})"},
            {R"(["p","c","v","n",null,[],"text design",null])",
             R"(ok {"path":"p","category":"c","version":"v","notes":"n","listed_id":null,)"
             R"("previous":[],"design":"text design","design_sha256":null})"},
            {R"({"path":5})", "invalid type: integer `5`, expected path string"},
            {R"([null])", "invalid type: null, expected path string"},
            {R"({"category":null})", "invalid type: null, expected a string"},
            {R"({"version":2})", "invalid type: integer `2`, expected a string"},
            {R"({"previous":"1.0"})", "invalid type: string \"1.0\", expected a sequence"},
            {R"(["p","c","v","n",null,[],null,null,1])",
             "invalid length 9, expected fewer elements in array"},
            {"false", "invalid type: boolean `false`, expected struct Draft"},
        });
}

}  // namespace
}  // namespace tandra
