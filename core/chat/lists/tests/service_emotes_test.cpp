#include "chat/lists/service_emotes.h"

#include <gtest/gtest.h>

#include "json/text_reader.h"

namespace tandra::chat {
namespace {

json::Value emote_answer(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value();
}

TEST(ServiceEmotes, OrbiskEmotes) {
    struct ServiceCase {
        std::string_view json;
        std::optional<OrbiskEmote> want;
    };
    const ServiceCase cases[] = {
        {R"({"id":"1","code":"hi","url1x":"","url2x":"u2"})",
         OrbiskEmote{"1", "hi", "u2", "u2", std::nullopt, false}},
        {R"({"id":"1","code":"hi","url1x":"u1","artist":"","animated":"true"})",
         OrbiskEmote{"1", "hi", "u1", "u1", std::nullopt, false}},
        {R"({"id":"1","code":"hi","url1x":"u1","url2x":"u2","artist":"Ann","animated":true})",
         OrbiskEmote{"1", "hi", "u1", "u2", "Ann", true}},
        {R"({"id":2,"code":"hi","url1x":"u1"})", std::nullopt},
        {R"({"id":"1","code":"","url1x":"u1"})", std::nullopt},
        {R"({"id":"1","code":"hi","url1x":""})", std::nullopt},
        {R"("x")", std::nullopt},
    };
    for (const ServiceCase& c : cases) {
        EXPECT_EQ(read_service_emote(emote_answer(c.json)), c.want) << c.json;
    }
}

TEST(ServiceEmotes, FfzAddresses) {
    const json::Value urls = emote_answer(R"({"1":"//cdn.ffz/1","2":"/x","4":"","8":5})");
    EXPECT_EQ(ffz_image_url(urls, "1"), "https://cdn.ffz/1");
    EXPECT_EQ(ffz_image_url(urls, "2"), "/x");
    EXPECT_EQ(ffz_image_url(urls, "4"), "");
    EXPECT_EQ(ffz_image_url(urls, "8"), std::nullopt);
    EXPECT_EQ(ffz_image_url(urls, "16"), std::nullopt);
    EXPECT_EQ(ffz_image_url(emote_answer("[]"), "1"), std::nullopt);
}

}  // namespace
}  // namespace tandra::chat
