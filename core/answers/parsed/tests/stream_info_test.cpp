#include <gtest/gtest.h>

#include "answers/parsed/stream_info.h"
#include "tests/parsed_test_support.h"

namespace tandra {
namespace {

using testing::expect_value_reads;

TEST(Category, EveryMemberHasADefaultAndNullOnlyClearsTheOptionalOnes) {
    expect_value_reads(
        read_category,
        {
            {"{}", R"(ok {"name":"","slug":null,"art":null,"game":false})"},
            {"[]", R"(ok {"name":"","slug":null,"art":null,"game":false})"},
            {R"({"slug":null,"Name":"x","other":[1,{}]})",
             R"(ok {"name":"","slug":null,"art":null,"game":false})"},
            {R"(["Chess","chess",null,true])",
             R"(ok {"name":"Chess","slug":"chess","art":null,"game":true})"},
            {R"({"game":null})", "invalid type: null, expected a boolean"},
            {R"({"name":null})", "invalid type: null, expected a string"},
            {R"(["a",null,null,false,1])", "invalid length 5, expected fewer elements in array"},
            {R"("Chess")", "invalid type: string \"Chess\", expected struct Category"},
        });
}

TEST(CategoryPick, NeedsItsIdAndNameInBothForms) {
    expect_value_reads(
        read_category_pick,
        {
            {R"({"id":"1","name":"Art"})", R"(ok {"id":"1","name":"Art","art":null})"},
            {R"(["1","Art"])", R"(ok {"id":"1","name":"Art","art":null})"},
            {R"(["1","Art","a.png"])", R"(ok {"id":"1","name":"Art","art":"a.png"})"},
            {R"({"id":"1"})", "missing field `name`"},
            {R"({})", "missing field `id`"},
            {R"(["1"])", "invalid length 1, expected struct Pick with 3 elements"},
            {R"({"id":"1","name":"Art","art":5})", "invalid type: integer `5`, expected a string"},
            {"null", "invalid type: null, expected struct Pick"},
        });
}

TEST(AutomationStreamInfo, ReadsItsCategoryInEitherForm) {
    expect_value_reads(
        read_automation_stream_info,
        {
            {"{}", R"(ok {"title":"","category":{"name":"","slug":null,"art":null,"game":false},)"
                   R"("tags":[]})"},
            {"[]", R"(ok {"title":"","category":{"name":"","slug":null,"art":null,"game":false},)"
                   R"("tags":[]})"},
            {R"(["Speedruns"])",
             R"(ok {"title":"Speedruns","category":{"name":"","slug":null,"art":null,)"
             R"("game":false},"tags":[]})"},
            {R"({"category":["Chess"],"tags":["a","b"]})",
             R"(ok {"title":"","category":{"name":"Chess","slug":null,"art":null,"game":false},)"
             R"("tags":["a","b"]})"},
            {R"({"title":null})", "invalid type: null, expected a string"},
            {R"({"tags":"a"})", "invalid type: string \"a\", expected a sequence"},
            {R"({"tags":["a",1]})", "invalid type: integer `1`, expected a string"},
            {R"({"category":"Chess"})", "invalid type: string \"Chess\", expected struct Category"},
            {R"(["t",{},[],4])", "invalid length 4, expected fewer elements in array"},
            {"null", "invalid type: null, expected struct StreamInfo"},
        });
}

TEST(ServiceStreamInfo, TakesTheServicesCamelCaseNames) {
    expect_value_reads(
        read_service_stream_info,
        {
            {"{}", R"(ok {"title":"","description":null,"categorySlug":null,"categoryName":null,)"
                   R"("languages":[],"sessionTags":[],"coverUrl":null})"},
            {R"({"title":"Live","description":null,"id":"s1","categorySlug":"art",)"
             R"("sessionTags":["x"],"coverUrl":"c.png","category_name":"ignored"})",
             R"(ok {"title":"Live","description":null,"categorySlug":"art","categoryName":null,)"
             R"("languages":[],"sessionTags":["x"],"coverUrl":"c.png"})"},
            {R"(["Live","d","s","n",["en"],[],null])",
             R"(ok {"title":"Live","description":"d","categorySlug":"s","categoryName":"n",)"
             R"("languages":["en"],"sessionTags":[],"coverUrl":null})"},
            {R"({"languages":[1]})", "invalid type: integer `1`, expected a string"},
            {R"({"sessionTags":null})", "invalid type: null, expected a sequence"},
            {R"(["a",null,null,null,[],[],null,1])",
             "invalid length 8, expected fewer elements in array"},
            {"true", "invalid type: boolean `true`, expected struct StreamInfo"},
        });
}

}  // namespace
}  // namespace tandra
