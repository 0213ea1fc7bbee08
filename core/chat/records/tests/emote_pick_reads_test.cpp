#include <gtest/gtest.h>

#include <string>

#include "chat/records/emote_picker_records.h"
#include "json/testing/record_test_support.h"

namespace tandra {
namespace {

using json::testing::expect_value_reads;
using json::testing::from_text;
using json::testing::from_value;

const std::string bare_pick =
    R"({"code":"Kappa","insert":"Kappa ","id":"","source":"twitch","platform":"twitch",)"
    R"("urls":[],"animated":false,"zero_width":false,"detail":"",)"
    R"("span":false})";

TEST(PickEmote, NeedsCodeInsertSourceAndPlatform) {
    expect_value_reads(
        from_value<PickEmote>,
        {
            {R"({"code":"Kappa","insert":"Kappa ","source":"twitch","platform":"twitch"})",
             "ok " + bare_pick},
            {R"({"code":"Kappa","insert":"Kappa ","source":"twitch","platform":"twitch",)"
             R"("locked":null})",
             "ok " + bare_pick},
            {R"(["Kappa","Kappa ","","twitch","twitch"])", "ok " + bare_pick},
            {R"(["a","b","7","7tv","any-key",["u"],"😀",true,true,"subs only","d",true])",
             R"(ok {"code":"a","insert":"b","id":"7","source":"7tv","platform":"any-key",)"
             R"("urls":["u"],"glyph":"😀","animated":true,"zero_width":true,"locked":"subs only",)"
             R"("detail":"d","span":true})"},
            {"[]", "invalid length 0, expected struct PickEmote with 12 elements"},
            {R"(["a"])", "invalid length 1, expected struct PickEmote with 12 elements"},
            {R"(["a","b"])", "invalid length 3, expected struct PickEmote with 12 elements"},
            {R"(["a","b","c"])", "invalid length 3, expected struct PickEmote with 12 elements"},
            {R"(["a","b","c","d"])",
             "invalid length 4, expected struct PickEmote with 12 elements"},
            {R"(["a","b","","s","p",[],null,false,false,null,"",false,1])",
             "invalid length 13, expected fewer elements in array"},
            {R"({"insert":"b","source":"s"})", "missing field `code`"},
            {R"({"code":"a","source":"s","platform":"p"})", "missing field `insert`"},
            {R"({"code":"a","insert":"b"})", "missing field `source`"},
            {R"({"code":"a","insert":"b","source":"s"})", "missing field `platform`"},
            {R"({"code":"a","insert":"b","source":"s","platform":"p","urls":"u"})",
             "invalid type: string \"u\", expected a sequence"},
            {R"({"code":"a","insert":"b","source":"s","platform":"p","urls":[1]})",
             "invalid type: integer `1`, expected a string"},
            {R"({"code":"a","insert":"b","source":"s","platform":"p","span":"yes"})",
             "invalid type: string \"yes\", expected a boolean"},
            {"5", "invalid type: integer `5`, expected struct PickEmote"},
        });
}

TEST(EmotePrefs, OneBadPickRefusesThePlatformAndTheWholePrefs) {
    const std::string pick =
        R"({"code":"Kappa","insert":"Kappa ","source":"twitch","platform":"twitch"})";
    expect_value_reads(
        from_value<PlatformPrefs>,
        {
            {"{}", R"(ok {"recent":[],"favourites":[]})"},
            {R"({"favourites":[)" + pick + "]}",
             R"(ok {"recent":[],"favourites":[)" + bare_pick + "]}"},
            {R"([[)" + pick + "]]", R"(ok {"recent":[)" + bare_pick + R"(],"favourites":[]})"},
            {R"({"recent":null})", "invalid type: null, expected a sequence"},
            {R"({"recent":[)" + pick + R"(,{"code":"x"}]})", "missing field `insert`"},
            {"[[],[],[]]", "invalid length 3, expected fewer elements in array"},
        });
    expect_value_reads(
        from_value<Prefs>,
        {
            {"{}", R"(ok {"platforms":{}})"},
            {"[]", R"(ok {"platforms":{}})"},
            {R"({"platforms":{}})", R"(ok {"platforms":{}})"},
            {R"({"platforms":{"twitch":{"recent":[)" + pick + "]}}}",
             R"(ok {"platforms":{"twitch":{"recent":[)" + bare_pick + R"(],"favourites":[]}}})"},
            {R"({"platforms":{"kick":{},"twitch":{"recent":[{"code":"x"}]}}})",
             "missing field `insert`"},
            {R"({"platforms":null})", "invalid type: null, expected a map"},
            {R"({"platforms":[]})", "invalid type: sequence, expected a map"},
            {R"({"platforms":{"twitch":5}})",
             "invalid type: integer `5`, expected struct PlatformPrefs"},
        });
}

TEST(Inserted, PlacesAreUnsignedAndThePlatformIsAChatPlatform) {
    expect_value_reads(
        from_value<Inserted>,
        {
            {R"({"start":0,"end":5,"code":"Kappa","source":"twitch"})",
             R"(ok {"start":0,"end":5,"code":"Kappa","source":"twitch","id":null,"platform":null})"},
            {R"([0,5,"Kappa","twitch"])",
             R"(ok {"start":0,"end":5,"code":"Kappa","source":"twitch","id":null,"platform":null})"},
            {R"([3,8,"Kappa","twitch","25","kick"])",
             R"(ok {"start":3,"end":8,"code":"Kappa","source":"twitch","id":"25","platform":"kick"})"},
            {R"({"start":0,"end":5,"code":"K","source":"s","platform":null})",
             R"(ok {"start":0,"end":5,"code":"K","source":"s","id":null,"platform":null})"},
            {R"({"start":0,"end":5,"code":"K","source":"s","platform":"7tv"})",
             "unknown variant `7tv`, expected one of `orbisk`, `twitch`, `kick`, `youtube`, "
             "`owncast`, `rumble`"},
            {R"({"start":-1,"end":5,"code":"K","source":"s"})",
             "invalid value: integer `-1`, expected usize"},
            {R"({"start":1.5,"end":5,"code":"K","source":"s"})",
             "invalid type: floating point `1.5`, expected usize"},
            {R"({"start":0,"code":"K","source":"s"})", "missing field `end`"},
            {R"([0,5,"K"])", "invalid length 3, expected struct Inserted with 6 elements"},
        });
}

}  // namespace
}  // namespace tandra
