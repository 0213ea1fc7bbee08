#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "answers/category_answers.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

std::string compact(const json::Value& v) { return json::to_compact_text(v); }

TEST(CategoryAnswers, ServiceItemsCopyWhatTheServiceSent) {
    auto answer = json::parse_json_value(
        R"({"categories":[{"name":"Just Chatting","slug":"just-chatting","categoryType":"irl",)"
        R"("imageUrl":5,"externalImageUrl":"x"},"text",3,{"name":{"en":["A"]},"categoryType":)"
        R"("game","imageUrl":"i"},{"categoryType":"Game"}]})");
    ASSERT_TRUE(answer);
    EXPECT_EQ(compact(service_category_items(*answer)),
              R"([{"art":"x","game":false,"name":"Just Chatting","slug":"just-chatting"},)"
              R"({"art":"","game":false,"name":null,"slug":null},)"
              R"({"art":"","game":false,"name":null,"slug":null},)"
              R"({"art":"i","game":true,"name":{"en":["A"]},"slug":null},)"
              R"({"art":"","game":false,"name":null,"slug":null}])");
    EXPECT_EQ(compact(service_category_items(json::Value(json::Object{}))), "[]");
}

TEST(CategoryAnswers, TwitchAndKickItemsHaveTextIds) {
    EXPECT_EQ(compact(twitch_category_items(std::vector<TwitchCategory>{{"509658", "Art", "a"}})),
              R"([{"art":"a","game":false,"id":"509658","name":"Art"}])");
    const std::vector<KickCategory> kick = {{0, "Slots", ""}, {18446744073709551615u, "IRL", "p"}};
    EXPECT_EQ(compact(kick_category_items(kick)),
              R"([{"art":"","game":false,"id":"0","name":"Slots"},)"
              R"({"art":"p","game":false,"id":"18446744073709551615","name":"IRL"}])");
    EXPECT_EQ(kick_searched_categories(kick),
              (std::vector<SearchedCategory>{{"0", "Slots", std::nullopt},
                                             {"18446744073709551615", "IRL", "p"}}));
}

struct Account {
    std::string name;
    bool fails = false;
};

TEST(CategoryAnswers, PushesRunAfterTheAccountTableIsReleased) {
    AccountTable<Account> table;
    EXPECT_TRUE(push_to_accounts<Account>(table, {}, [](Account&, const StreamInfoPush&) {
                    return Result<void>();
                }).empty());
    table.accounts["main"] = std::make_shared<Account>(Account{"main"});
    table.accounts["second"] = std::make_shared<Account>(Account{"second", true});
    std::vector<bool> lock_free;
    auto outcomes = push_to_accounts<Account>(
        table, {"Title", std::nullopt, std::nullopt},
        [&](Account& account, const StreamInfoPush& push) -> Result<void> {
            // The table is free while the platform is called.
            const bool free = table.mutex.try_lock();
            if (free) {
                table.mutex.unlock();
            }
            lock_free.push_back(free);
            EXPECT_EQ(push.title, "Title");
            if (account.fails) {
                return fail("quota exceeded");
            }
            return {};
        });
    EXPECT_EQ(lock_free, (std::vector<bool>{true, true}));
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_EQ(outcomes[0].first, "main");
    EXPECT_TRUE(outcomes[0].second);
    EXPECT_EQ(outcomes[1].second.error().message, "quota exceeded");
}

}  // namespace
}  // namespace tandra

namespace tandra {
namespace {

TEST(CategoryAnswers, SearchedCategoriesSkipWhatDoesNotRead) {
    auto answer = json::parse_json_value(
        R"({"categories":[{"name":"Art","slug":"art"},5,"x",{"name":"IRL","game":true}]})");
    ASSERT_TRUE(answer);
    const std::vector<Category> categories = searched_categories(*answer);
    ASSERT_EQ(categories.size(), 2u);
    EXPECT_EQ(categories[0].name, "Art");
    EXPECT_EQ(categories[0].slug, "art");
    EXPECT_EQ(categories[1].name, "IRL");
    EXPECT_TRUE(categories[1].game);

    for (const char* text : {R"({})", R"({"categories":{"name":"Art"}})", R"([1])"}) {
        auto other = json::parse_json_value(text);
        ASSERT_TRUE(other);
        EXPECT_TRUE(searched_categories(*other).empty()) << text;
    }
}

TEST(CategoryAnswers, CategoriesMatchingKeepTheOrderAndAskNothingForAnEmptyText) {
    const std::vector<SearchedCategory> categories = {
        {"1", "Art", std::nullopt}, {"2", "Just Chatting", "p"}, {"3", "Arts and Crafts", "q"}};
    int asked = 0;
    auto starts_with = [&](std::string_view typed, const SearchedCategory& category) {
        ++asked;
        return std::string_view(category.name).starts_with(typed);
    };
    using Found = std::vector<SearchedCategory>;
    EXPECT_EQ(categories_matching<SearchedCategory>(categories, "Art", starts_with),
              (Found{categories[0], categories[2]}));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(categories_matching<SearchedCategory>(categories, "", starts_with), categories);
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(categories_matching<SearchedCategory>(categories, "zz", starts_with).empty());
}

}  // namespace
}  // namespace tandra
