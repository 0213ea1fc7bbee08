// How the emote services' answers become emotes: which elements are taken, their names, picture
// addresses and zero-width marks, and the order of FFZ's sets.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/percent_encoding.h"
#include "chat/emote_service_requests.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

json::Value parsed(const std::string& text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value{};
}

std::vector<std::string> names(const std::vector<ServiceEmote>& emotes) {
    std::vector<std::string> out;
    for (const ServiceEmote& e : emotes) {
        out.push_back(e.name);
    }
    return out;
}

struct SeventvCase {
    const char* name;
    const char* emote;
    bool read;
    bool zero_width;
    bool animated;
    std::vector<std::string> urls;
    friend void PrintTo(const SeventvCase& c, std::ostream* out) { *out << c.name; }
};

class SeventvEmotes : public ::testing::TestWithParam<SeventvCase> {};

TEST_P(SeventvEmotes, AreReadWithTheirPicturesAndMarks) {
    const SeventvCase& c = GetParam();
    const std::optional<ServiceEmote> emote = read_seventv_emote(parsed(c.emote));
    ASSERT_EQ(emote.has_value(), c.read);
    if (!c.read) {
        return;
    }
    EXPECT_EQ(emote->service, EmoteService::seventv);
    EXPECT_EQ(emote->zero_width, c.zero_width);
    EXPECT_EQ(emote->animated, c.animated);
    EXPECT_EQ(emote->urls, c.urls);
}

const std::vector<std::string> own_base = {"https://cdn.7tv.app/emote/e1/1x.webp",
                                           "https://cdn.7tv.app/emote/e1/2x.webp",
                                           "https://cdn.7tv.app/emote/e1/4x.webp"};

INSTANTIATE_TEST_SUITE_P(
    Answers, SeventvEmotes,
    ::testing::Values(
        SeventvCase{"host without scheme",
                    R"({"id":"e1","name":"Wave","data":{"animated":true,
                        "host":{"url":"//cdn.x/emote/e1"}}})",
                    true,
                    false,
                    true,
                    {"https://cdn.x/emote/e1/1x.webp", "https://cdn.x/emote/e1/2x.webp",
                     "https://cdn.x/emote/e1/4x.webp"}},
        SeventvCase{"host of one character taken as it is",
                    R"({"id":"e1","name":"Wave","data":{"host":{"url":"/"}}})",
                    true,
                    false,
                    false,
                    {"//1x.webp", "//2x.webp", "//4x.webp"}},
        SeventvCase{"no host: the service's pictures", R"({"id":"e1","name":"Wave"})", true, false,
                    false, own_base},
        SeventvCase{"own flags decide over the data's",
                    R"({"id":"e1","name":"Wave","flags":0,"data":{"flags":256}})", true, false,
                    false, own_base},
        SeventvCase{"the data's flags without own flags",
                    R"({"id":"e1","name":"Wave","data":{"flags":256}})", true, true, false,
                    own_base},
        SeventvCase{"own zero-width bit", R"({"id":"e1","name":"Wave","flags":1})", true, true,
                    false, own_base},
        SeventvCase{"negative flags are no flags",
                    R"({"id":"e1","name":"Wave","flags":-1,"data":{"flags":256}})", true, true,
                    false, own_base},
        SeventvCase{"empty name", R"({"id":"e1","name":""})", false, false, false, {}},
        SeventvCase{"numeric id", R"({"id":7,"name":"Wave"})", false, false, false, {}},
        SeventvCase{"not an object", R"(["e1","Wave"])", false, false, false, {}}));

TEST(SeventvUser, TheSetIdComesFromTheSetElseFromTheTopAndBadEmotesAreSkipped) {
    const SeventvEmoteSet nested = read_seventv_user(parsed(R"({"emote_set_id":"top",
        "emote_set":{"id":"inner","emotes":[{"id":"a","name":"A"},{"id":"b"},{"id":"c","name":"C"}]}})"));
    EXPECT_EQ(nested.set_id, "inner");
    EXPECT_EQ(names(nested.emotes), (std::vector<std::string>{"A", "C"}));

    const SeventvEmoteSet top = read_seventv_user(parsed(R"({"emote_set_id":"top",
        "emote_set":{"id":5,"emotes":[]}})"));
    EXPECT_EQ(top.set_id, "top");
    EXPECT_TRUE(top.emotes.empty());

    const SeventvEmoteSet none = read_seventv_user(parsed(R"([1,2])"));
    EXPECT_FALSE(none.set_id);
    EXPECT_TRUE(none.emotes.empty());
}

TEST(BttvEmotes, ChannelEmotesComeBeforeSharedOnesWithTheirPicturesAndZeroWidthCodes) {
    const std::vector<ServiceEmote> emotes = read_bttv_user(parsed(R"({
        "channelEmotes":[{"id":"b1","code":"Hype","animated":true},{"id":"","code":"Lost"}],
        "sharedEmotes":[{"id":"b2","code":"TopHat"},{"id":"b3","code":"tophat"}]})"));
    ASSERT_EQ(names(emotes), (std::vector<std::string>{"Hype", "TopHat", "tophat"}));
    EXPECT_TRUE(emotes[0].animated);
    EXPECT_EQ(emotes[0].urls,
              (std::vector<std::string>{"https://cdn.betterttv.net/emote/b1/1x.webp",
                                        "https://cdn.betterttv.net/emote/b1/2x.webp",
                                        "https://cdn.betterttv.net/emote/b1/3x.webp"}));
    EXPECT_FALSE(emotes[0].zero_width);
    EXPECT_TRUE(emotes[1].zero_width) << "one of BTTV's overlay codes";
    EXPECT_FALSE(emotes[2].zero_width) << "codes compare exactly";
    EXPECT_EQ(emotes[1].service, EmoteService::bttv);
    // Missing arrays count as empty.
    EXPECT_EQ(names(read_bttv_user(parsed(R"({"sharedEmotes":[{"id":"x","code":"X"}]})"))),
              std::vector<std::string>{"X"});
}

// Three sets keyed "3", "10" and "2", each with one plain emoticon, the "3" set also with the
// picture and modifier cases.
const char* ffz_answer = R"({"sets":{
    "3":{"emoticons":[
        {"id":30,"name":"Three","urls":{"1":"//cdn.f/30/1","2":"https://cdn.f/30/2","4":"//cdn.f/30/4"}},
        {"id":31,"name":"Shade","modifier":true,"modifier_flags":0},
        {"id":32,"name":"Twist","modifier":true,"modifier_flags":4},
        {"id":33,"name":"Edges","urls":{"1":"//cdn.f/33/1","4":"//cdn.f/33/4"}},
        {"id":34,"name":"Moving","animated":{"1":"//cdn.f/34/a1"},"urls":{"1":"//cdn.f/34/1"}},
        {"id":-1,"name":"Negative"},
        {"id":"35","name":"Texty"}]},
    "10":{"emoticons":[{"id":100,"name":"Ten"}]},
    "2":{"emoticons":[{"id":20,"name":"Two"}]},
    "4":{}}})";

TEST(FfzSets, AreReadInTheOrderOfTheirKeysAsTexts) {
    const std::vector<ServiceEmote> emotes = read_ffz_sets(parsed(ffz_answer), std::nullopt);
    EXPECT_EQ(names(emotes),
              (std::vector<std::string>{"Ten", "Two", "Three", "Shade", "Edges", "Moving"}));
}

TEST(FfzSets, ModifiersPicturesAndIdsOfEmoticons) {
    const std::vector<ServiceEmote> emotes =
        read_ffz_sets(parsed(ffz_answer), std::vector<uint64_t>{3});
    ASSERT_EQ(names(emotes), (std::vector<std::string>{"Three", "Shade", "Edges", "Moving"}));
    EXPECT_EQ(emotes[0].id, "30");
    EXPECT_EQ(emotes[0].urls, (std::vector<std::string>{"https://cdn.f/30/1", "https://cdn.f/30/2",
                                                        "https://cdn.f/30/4"}));
    EXPECT_FALSE(emotes[0].zero_width);
    EXPECT_TRUE(emotes[1].zero_width) << "a modifier without flags is drawn over the emote before";
    EXPECT_EQ(emotes[1].urls, std::vector<std::string>{"https://cdn.frankerfacez.com/emote/31/1"});
    EXPECT_EQ(emotes[2].urls,
              (std::vector<std::string>{"https://cdn.f/33/1", "https://cdn.f/33/4"}));
    EXPECT_TRUE(emotes[3].animated);
    EXPECT_EQ(emotes[3].urls, std::vector<std::string>{"https://cdn.f/34/a1"});
    EXPECT_EQ(emotes[3].service, EmoteService::ffz);
}

TEST(FfzSets, AWantedListPicksSetsAndAnEmptyOnePicksNone) {
    EXPECT_EQ(names(read_ffz_sets(parsed(ffz_answer), std::vector<uint64_t>{10, 2, 7})),
              (std::vector<std::string>{"Ten", "Two"}));
    EXPECT_TRUE(read_ffz_sets(parsed(ffz_answer), std::vector<uint64_t>{}).empty());
    EXPECT_TRUE(read_ffz_sets(parsed(R"({"sets":[1]})"), std::nullopt).empty());
}

TEST(PercentEncoding, KeepsOnlyTheUnreservedBytes) {
    EXPECT_EQ(percent_encoded("Az09-._~"), "Az09-._~");
    EXPECT_EQ(percent_encoded("a b/c?\xc3\xa9"), "a%20b%2Fc%3F%C3%A9");
}

}  // namespace
}  // namespace tandra::chat
