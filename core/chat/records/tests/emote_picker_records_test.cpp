#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/records/emote_picker_records.h"
#include "json/record_io.h"
#include "json/testing/record_test_support.h"
#include "json/write.h"

namespace tandra {
namespace {

using json::testing::value_outcome;

struct Case {
    std::string text;
    std::string outcome;
};

std::string as_value(const auto& record) {
    return json::to_compact_text(json::to_document(record).value());
}

const std::string bare_emote =
    R"({"code":"K","insert":"","id":"","source":"twitch","platform":"twitch","urls":[],)"
    R"("animated":false,"zero_width":false,"detail":"","span":false})";

TEST(PickEmote, ReadsWithItsDefaultsAndLeavesOutGlyphAndLock) {
    const std::vector<Case> cases = {
        {R"({"code":"K","insert":"","source":"twitch","platform":"twitch"})", "ok " + bare_emote},
        {R"(["K","","","twitch","twitch"])", "ok " + bare_emote},
        {R"({"code":"K","insert":":K:","id":"9","source":"7tv","platform":"kick",)"
         R"("urls":["a","b"],"glyph":"★","animated":true,"zero_width":true,"locked":"subs only",)"
         R"("detail":"by x","span":true,"unknown":null})",
         R"(ok {"code":"K","insert":":K:","id":"9","source":"7tv","platform":"kick",)"
         R"("urls":["a","b"],"glyph":"★","animated":true,"zero_width":true,)"
         R"("locked":"subs only","detail":"by x","span":true})"},
        {R"({"code":"K","insert":"","source":"s","platform":"p","glyph":null,"locked":null})",
         R"(ok {"code":"K","insert":"","id":"","source":"s","platform":"p","urls":[],)"
         R"("animated":false,"zero_width":false,"detail":"","span":false})"},
        // "insert" is needed even with a code to fall back on.
        {R"({"code":"K","source":"twitch","platform":"twitch"})", "missing field `insert`"},
        {R"({"code":"K","insert":"","source":"twitch","platform":"twitch","code":"L"})",
         std::string("ok ") + R"({"code":"L")" + bare_emote.substr(11)},
        {R"(["K","","","twitch"])",
         "invalid length 4, expected struct PickEmote with 12 elements"},
        {R"(["K","","","s","p",[],null,false,false,null,"",false,1])",
         "invalid length 13, expected fewer elements in array"},
        {R"("K")", "invalid type: string \"K\", expected struct PickEmote"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value_outcome<PickEmote>(c.text), c.outcome) << c.text;
    }
    EXPECT_EQ(json::testing::text_outcome<PickEmote>(
                  R"({"code":"K","insert":"","source":"twitch","platform":"twitch","code":"L"})"),
              "duplicate field `code` at line 1 column 69");
}

TEST(PickerPrefs, ReadEmptyAndKeepPlatformsInKeyOrder) {
    EXPECT_EQ(value_outcome<Prefs>("{}"), R"(ok {"platforms":{}})");
    EXPECT_EQ(value_outcome<PlatformPrefs>("{}"), R"(ok {"recent":[],"favourites":[]})");
    EXPECT_EQ(value_outcome<PlatformPrefs>("[]"), R"(ok {"recent":[],"favourites":[]})");
    const std::string emote = R"({"code":"K","insert":"","source":"twitch","platform":"twitch"})";
    EXPECT_EQ(value_outcome<Prefs>(R"({"platforms":{"twitch":{"recent":[)" + emote +
                                   R"(]},"kick":[[],[)" + emote + "]]}}"),
              R"(ok {"platforms":{"kick":{"recent":[],"favourites":[)" + bare_emote +
                  R"(]},"twitch":{"recent":[)" + bare_emote + R"(],"favourites":[]}}})");
    EXPECT_EQ(value_outcome<Prefs>(R"({"platforms":[]})"),
              "invalid type: sequence, expected a map");
    EXPECT_EQ(value_outcome<PlatformPrefs>("true"),
              "invalid type: boolean `true`, expected struct PlatformPrefs");
}

TEST(PickerTab, LeavesOutAbsentNotesAccentsAndAll) {
    PickerSection section{"fav", "Favourites", section_icons::Symbol{"star"}, "favourites",
                          false, {}, {}, {}};
    EXPECT_EQ(as_value(section),
              R"({"emotes":[],"icon":{"name":"star","t":"symbol"},"key":"fav","kind":"favourites",)"
              R"("locked":false,"title":"Favourites"})");
    section.note = "n";
    section.accent = "#fff";
    EXPECT_EQ(json::to_compact(section).value(),
              R"({"key":"fav","title":"Favourites","icon":{"t":"symbol","name":"star"},)"
              R"("kind":"favourites","locked":false,"note":"n","accent":"#fff","emotes":[]})");
    PickerTab tab{"kick", {"grid", "#53fc18", 32, 28, 4, 6, true, "h", "r", "l"}, {}, {"x"},
                  true, 18446744073709551615u, {}};
    const std::string style =
        R"({"accent":"#53fc18","cell":32,"emote":28,"gap":4,"header":"h","lock":"l",)"
        R"("look":"grid","radius":6,"rail":"r","tiles":true})";
    EXPECT_EQ(as_value(tab), R"({"count":18446744073709551615,"needs_sign_in":true,"notes":["x"],)"
                             R"("platform":"kick","sections":[],"style":)" +
                                 style + "}");
    tab.all = PickerAll{{"a", "b"}, "#000"};
    EXPECT_EQ(as_value(tab).substr(0, 50), R"({"all":{"accent":"#000","sections":["a","b"]},"cou)");
}

TEST(PickerTab, EachIconCarriesItsOneMember) {
    const std::vector<std::pair<SectionIcon, std::string>> cases = {
        {section_icons::Mark{"twitch"}, R"({"t":"mark","platform":"twitch"})"},
        {section_icons::Service{"7tv"}, R"({"t":"service","service":"7tv"})"},
        {section_icons::Image{"u"}, R"({"t":"image","url":"u"})"},
        {section_icons::Glyph{"☺"}, R"({"t":"glyph","text":"☺"})"},
        {section_icons::Symbol{"clock"}, R"({"t":"symbol","name":"clock"})"},
        {section_icons::Initial{"L"}, R"({"t":"initial","text":"L"})"},
    };
    for (const auto& [icon, text] : cases) {
        EXPECT_EQ(json::to_compact(icon).value(), text);
    }
}

TEST(Inserted, CountsUtf16UnitsAndNullsWhatItCannotName) {
    PickEmote emote;
    emote.code = "K";
    emote.source = "7tv";
    emote.platform = "mastodon";
    EXPECT_EQ(as_value(inserted_span(emote, "K")),
              R"({"code":"K","end":1,"id":null,"platform":null,"source":"7tv","start":0})");
    emote.id = "42";
    emote.platform = "youtube";
    EXPECT_EQ(as_value(inserted_span(emote, "a😀é")),
              R"({"code":"K","end":4,"id":"42","platform":"youtube","source":"7tv","start":0})");
    const std::vector<Case> cases = {
        {R"([0,2,"K","s"])", R"(ok {"start":0,"end":2,"code":"K","source":"s","id":null,"platform":null})"},
        {R"([0,2,"K","s","i","kick"])",
         R"(ok {"start":0,"end":2,"code":"K","source":"s","id":"i","platform":"kick"})"},
        {R"([0,2,"K"])", "invalid length 3, expected struct Inserted with 6 elements"},
        {R"([0,2,"K","s","i","kick",1])", "invalid length 7, expected fewer elements in array"},
        {R"({"start":0,"end":2,"code":"K","source":"s","platform":"Kick"})",
         "unknown variant `Kick`, expected one of `orbisk`, `twitch`, `kick`, `youtube`, `owncast`, "
         "`rumble`"},
        {R"({"start":0,"code":"K","source":"s"})", "missing field `end`"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value_outcome<Inserted>(c.text), c.outcome) << c.text;
    }
    // The emotes placed in a message sent to several platforms: the first bad one fails the list.
    EXPECT_EQ(value_outcome<std::vector<Inserted>>(R"([[0,1,"K","s"],{"start":1}])"),
              "missing field `end`");
    EXPECT_EQ(value_outcome<std::vector<Inserted>>(R"([])"), "ok []");
}

TEST(MessageCopy, LeavesOutAnAbsentNote) {
    EXPECT_EQ(as_value(MessageCopy{ChatPlatform::rumble, "hi", {}}),
              R"({"platform":"rumble","text":"hi"})");
    const MessageCopy unsent{ChatPlatform::kick, std::nullopt, "Not sent to Kick: only 7TV emotes"};
    EXPECT_EQ(as_value(unsent),
              R"({"note":"Not sent to Kick: only 7TV emotes","platform":"kick","text":null})");
    EXPECT_EQ(as_value(PickerHit{"twitch", 2, 5}), R"({"emote":5,"platform":"twitch","section":2})");
}

}  // namespace
}  // namespace tandra
