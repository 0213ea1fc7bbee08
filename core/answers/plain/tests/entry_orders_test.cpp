#include "answers/plain/entry_orders.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "answers/plain/account_answers.h"
#include "json/text_reader.h"

namespace tandra {
namespace {

json::Value parse(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(json::Value());
}

TEST(EntryOrders, TheServiceThenWhipThenEverythingElseInRequestOrder) {
    json::Value request = parse(
        R"([{"kind":"platform","n":"A"},{"kind":"whip","n":"B"},{"kind":"orbisk","n":"C"},)"
        R"({"kind":"platform","n":"D"},{"kind":"whip","n":"E"},{"n":"F"},{"kind":5},3])");
    EXPECT_EQ(destination_order(*request.if_array()),
              (std::vector<size_t>{2, 1, 4, 0, 3, 5, 6, 7}));
}

TEST(EntryOrders, NamesSortByTheirFullLowerCase) {
    std::vector<std::string> names = {"Zebra", "apple", "\xc3\x84pfel", "apple2"};
    std::sort(names.begin(), names.end(), name_before);
    EXPECT_EQ(names, (std::vector<std::string>{"apple", "apple2", "Zebra", "\xc3\x84pfel"}));
    EXPECT_TRUE(file_name_before("/z/a.TXT", "/a/B.txt"));
    EXPECT_FALSE(file_name_before("/a/B.txt", "/z/a.TXT"));
    EXPECT_TRUE(count_then_name_before(7, "Zed", 3, "Alpha"));
    EXPECT_TRUE(count_then_name_before(3, "Alpha", 3, "beta"));
    EXPECT_FALSE(count_then_name_before(3, "beta", 3, "Alpha"));
}

TEST(AccountAnswers, OnlyObjectsSignedInWithATextIdYieldIt) {
    EXPECT_EQ(signed_in_account_id(parse(R"({"signed_in": true, "id": "kick"})")), "kick");
    for (std::string_view text : {R"({"signed_in": "true", "id": "kick"})",
                                  R"({"signed_in": true, "id": 5})", R"({"id": "kick"})",
                                  R"({"signed_in": false, "id": "kick"})", "[true, \"kick\"]"}) {
        EXPECT_EQ(signed_in_account_id(parse(text)), std::nullopt) << text;
    }
    EXPECT_EQ(new_signed_in_account_id(parse(R"({"signed_in": true, "id": "kick"})"), {"kick"}),
              std::nullopt);
    EXPECT_EQ(new_signed_in_account_id(parse(R"({"signed_in": true, "id": "kick"})"), {"Kick"}),
              "kick");
}

TEST(AccountAnswers, CategoryAnswersAndTheSearchForm) {
    EXPECT_EQ(category_answer(parse(R"({"slug":"jc","name":"Just Chatting","imageUrl":"u"})")),
              (CategoryAnswer{"jc", "Just Chatting", "u"}));
    EXPECT_EQ(category_answer(parse(R"({"slug":"jc","name":"Just Chatting","imageUrl":null})")),
              (CategoryAnswer{"jc", "Just Chatting", std::nullopt}));
    EXPECT_EQ(category_answer(parse(R"({"slug":"jc"})")), std::nullopt);
    const std::vector<StoredCategory> stored = {{"hi", "Hello World!"}, {"p", "?!"}};
    EXPECT_EQ(filter_categories(stored, "helloworld").size(), 1u);
    EXPECT_TRUE(filter_categories(stored, "hello world").empty());
    EXPECT_EQ(filter_categories(stored, "").size(), 2u);
    EXPECT_EQ(category_search_form("\xc3\x84rger 2!"), "\xc3\xa4rger2");
}

}  // namespace
}  // namespace tandra
