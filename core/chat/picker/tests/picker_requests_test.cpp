#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "chat/picker/picker_previews.h"
#include "chat/picker/picker_requests.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

using ::testing::ElementsAre;

json::Value parse(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value) << text;
    return value ? *value : json::Value();
}

std::string text(const json::Value& value) { return json::to_compact_text(value); }

// Chats as the picker's tests script them; Twitch is connected and its sets counted as asked.
class ScriptedChats final : public PickerConnections {
  public:
    PickerFetch<json::Array> kick_sources() override { return std::nullopt; }
    PickerFetch<json::Array> twitch_sources() override {
        ++twitch_asked;
        if (!twitch) {
            return std::nullopt;
        }
        return *parse(R"([
            {"group": "needs", "needs_sign_in": true},
            {"group": "twitch-user-owners", "me": "9", "owners": {"9": {"name": "chan", "avatar": "https://pic/9"}}},
            {"group": "twitch-channel", "channel": "chan", "emotes": [
                {"id": "1", "code": "catLUL", "kind": "subscriptions", "owner_id": "9", "urls": ["https://e/1"]},
                {"id": "2", "code": "LULW", "kind": "subscriptions", "owner_id": "9", "urls": ["https://e/2"]}]},
            {"group": "twitch-global", "emotes": [
                {"id": "25", "code": "LUL", "kind": "globals", "urls": ["https://e/25"]},
                {"id": "26", "code": "thelulz", "kind": "globals", "urls": ["https://e/26"]},
                {"id": "1", "code": "catLUL", "kind": "globals", "urls": ["https://e/1"]}]}
        ])").if_array();
    }
    PickerFetch<std::vector<std::pair<std::string, std::string>>> owncast_emoji() override {
        if (!owncast) {
            return std::unexpected(std::string("timed out"));
        }
        return *owncast;
    }
    json::Array emote_service_sources(std::string_view platform) override {
        if (platform != "twitch") {
            return {};
        }
        return *parse(R"([{"group": "thirdparty", "provider": "7tv", "scope": "global",
                           "emotes": [{"id": "s1", "code": "cat_lul", "urls": ["https://7/1"]}]}])").if_array();
    }
    json::Array orbisk_7tv_sources() override { return {}; }
    json::Value service_emote_collections() override {
        return parse(R"({"error": "slow", "collections": [{"id": "global", "type": "global", "displayName": "G", "emotes": []}, 7]})");
    }
    std::string service_user() override { return "Me"; }
    json::Array chat_connections() override { return {}; }

    bool twitch = true;
    int twitch_asked = 0;
    std::optional<std::vector<std::pair<std::string, std::string>>> owncast;
};

class PickerRequests : public ::testing::Test {
  protected:
    json::Value ask(std::string_view request) { return emote_picker_request(parse(request), chats_); }
    // The codes of the hits, read back from the tab as it was last loaded.
    static std::vector<std::string> codes(const json::Value& hits, const json::Value& tab) {
        std::vector<std::string> out;
        for (const json::Value& hit : *hits.find("hits")->if_array()) {
            const auto section = std::get<uint64_t>(hit.find("section")->data);
            const auto emote = std::get<uint64_t>(hit.find("emote")->data);
            const json::Value& sections = *tab.find("sections");
            out.push_back(*(*(*sections.if_array())[section].find("emotes")->if_array())[emote]
                               .find("code")->if_string());
        }
        return out;
    }
    static std::vector<std::string> kinds(const json::Value& tab) {
        std::vector<std::string> out;
        for (const json::Value& section : *tab.find("sections")->if_array()) {
            out.push_back(*section.find("kind")->if_string());
        }
        return out;
    }

    ScriptedChats chats_;
};

TEST_F(PickerRequests, RequestsItCantServeAreAnsweredWithWhy) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"op": "tab", "platform": "never-loaded"})", R"({"error":"not loaded"})"},
        {R"({"op": "tab"})", R"({"error":"not loaded"})"},
        {R"({"op": "Load"})", R"({"error":"unknown op Load"})"},
        {R"({"op": 4})", R"({"error":"unknown op "})"},
        {R"([1])", R"({"error":"unknown op "})"},
        {R"({"op": "insertion", "emote": {"code": "x"}})", R"({"error":"no emote"})"},
        {R"({"op": "favourite", "prefs": 3})", R"({"favourite":false,"prefs":{"platforms":{}}})"},
        {R"({"op": "search", "platforms": ["never-loaded"], "query": ""})", R"({"hits":[]})"},
    };
    for (const auto& [request, reply] : cases) {
        EXPECT_EQ(text(ask(request)), reply) << request;
    }
}

TEST_F(PickerRequests, ATwitchTabLoadsFromItsSourcesAndIsSearched) {
    const json::Value tab = ask(R"({"op": "load", "platform": "twitch"})");
    EXPECT_EQ(text(*tab.find("needs_sign_in")), "true");
    EXPECT_EQ(text(*tab.find("notes")), "[]");
    EXPECT_THAT(kinds(tab), ::testing::Contains("thirdparty"));
    EXPECT_NE(text(tab).find("https://pic/9"), std::string::npos) << "the channel's picture";
    EXPECT_EQ(text(tab).find("twitch-user-owners"), std::string::npos);

    const json::Value hits = ask(R"({"op": "search", "platforms": ["twitch"], "query": ":LUL:"})");
    EXPECT_THAT(codes(hits, tab), ElementsAre("LUL", "LULW", "catLUL", "cat_lul", "thelulz"));
    const json::Value twice = ask(R"({"op": "search", "platforms": ["twitch", "twitch"], "query": "lulw"})");
    EXPECT_EQ(twice.find("hits")->if_array()->size(), 2u) << "a platform listed twice is searched twice";

    chats_.twitch = false;
    const json::Value signed_out = ask(R"({"op": "load", "platform": "twitch"})");
    EXPECT_EQ(text(*signed_out.find("notes")), R"(["Twitch isn't connected"])");
    EXPECT_THAT(kinds(signed_out), ElementsAre("thirdparty"));
}

TEST_F(PickerRequests, OtherPlatformsNoteWhatIsMissing) {
    EXPECT_EQ(text(*ask(R"({"op": "load", "platform": "rumble"})").find("notes")),
              R"(["no emotes for rumble"])");
    EXPECT_EQ(text(*ask(R"({"op": "load", "platform": "owncast"})").find("notes")),
              R"(["Owncast: timed out"])");
    const json::Value service = ask(R"({"op": "load", "platform": "orbisk"})");
    EXPECT_EQ(text(*service.find("notes")), R"(["Orbisk: slow"])");
    EXPECT_EQ(text(*service.find("all")->find("accent")), R"("#FCD34D")");
}

TEST_F(PickerRequests, OwncastEmotesWhosePicturesCantShowAreListedWithANoteWhy) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> emoji;
        bool noted;
    };
    const Case cases[] = {
        {{{"wave", "https://owncast.example.com/img/emoji/wave.gif"}}, false},
        {{{"wave", "https://owncast.example.com/img/emoji/wave.gif"},
          {"smile", "http://owncast.example.com/img/emoji/smile.png"}},
         true},
        {{{"wave", "https://192.168.1.20:8080/img/emoji/wave.gif"}}, true},
    };
    for (const Case& c : cases) {
        chats_.owncast = c.emoji;
        const json::Value tab = ask(R"({"op": "load", "platform": "owncast"})");
        EXPECT_EQ(text(*tab.find("notes")),
                  c.noted ? "[" + text(json::Value(owncast_pictures_refused)) + "]" : "[]")
            << c.emoji.back().second;
        EXPECT_THAT(kinds(tab), ElementsAre("global")) << "the emotes are offered all the same";
    }
}

TEST(PickerTab, TheServicesSetsLockTheEmotesTheViewerCantUse) {
    const json::Array sets = *parse(R"([
        {"group": "orbisk", "me": "me", "id": "g1", "type": "global", "accessible": true,
         "viewerTier": 1, "emotes": [{"id": "a", "code": "open"},
                                     {"id": "b", "code": "tier2", "requiredTier": 2}]},
        {"group": "orbisk", "me": "me", "id": "g2", "type": "global", "accessible": false,
         "emotes": [{"id": "c", "code": "shut"}]},
        {"group": "orbisk", "me": "me", "id": "c1", "type": "collection", "displayName": "Pack",
         "accessible": true, "viewerTier": 1,
         "emotes": [{"id": "d", "code": "tier3", "requiredTier": 3}, {"id": "e", "code": "free"}]}
    ])").if_array();
    const PickerTab tab = build_emote_tab("orbisk", {sets.begin(), sets.end()}, Prefs{});
    std::vector<std::string> locks;
    for (const PickerSection& section : tab.sections) {
        if (section.kind == "emoji") {
            continue;
        }
        for (const PickEmote& emote : section.emotes) {
            locks.push_back(section.key + ":" + emote.code + "=" + emote.locked.value_or("open"));
        }
    }
    // The global sets are marked before they merge: a marked emote reads as tier 1's.
    EXPECT_EQ(locks, (std::vector<std::string>{"orbisk-global:open=open",
                                               "orbisk-global:tier2=Unlock with Tier 1 Sub",
                                               "orbisk-global:shut=Unlock with Tier 1 Sub",
                                               "orbisk-c1:tier3=Unlock with Tier 3 Sub",
                                               "orbisk-c1:free=open"}));
}

TEST_F(PickerRequests, UsesAndFavouritesComeBackInThePrefsAndShowInTheTab) {
    const json::Value tab = ask(R"({"op": "load", "platform": "twitch"})");
    const json::Value lul = *(*(*tab.find("sections")->if_array()).back().find("emotes")->if_array()).begin();
    const std::string emote = text(lul);

    json::Value prefs = *ask(R"({"op": "use", "emote": )" + emote + "}").find("prefs");
    prefs = *ask(R"({"op": "use", "prefs": )" + text(prefs) + R"(, "emote": )" + emote + "}").find("prefs");
    EXPECT_EQ((*prefs.find("platforms")->find("twitch")->find("recent")->if_array()).size(), 1u)
        << "a second use moves it to the front without a copy";

    const json::Value first = ask(R"({"op": "favourite", "prefs": )" + text(prefs) + R"(, "emote": )" + emote + "}");
    EXPECT_EQ(text(*first.find("favourite")), "true");
    const json::Value shown = ask(R"({"op": "tab", "platform": "twitch", "prefs": )" + text(*first.find("prefs")) + "}");
    EXPECT_THAT(kinds(shown), ::testing::IsSupersetOf({"favourites", "recent"}));
    EXPECT_EQ(kinds(shown).front(), "favourites");

    const json::Value second = ask(R"({"op": "favourite", "prefs": )" + text(*first.find("prefs")) + R"(, "emote": )" + emote + "}");
    EXPECT_EQ(text(*second.find("favourite")), "false");
    EXPECT_EQ(text(*second.find("prefs")), text(prefs));

    // The 37th distinct use pushes the oldest out.
    json::Value many = json::Object{};
    for (int i = 0; i < 37; ++i) {
        const std::string pick = R"({"code": "e)" + std::to_string(i) +
                                 R"(", "insert": "", "id": "", "source": "twitch-global", "platform": "twitch"})";
        many = *ask(R"({"op": "use", "prefs": )" + text(many) + R"(, "emote": )" + pick + "}").find("prefs");
    }
    const json::Array& recent = *many.find("platforms")->find("twitch")->find("recent")->if_array();
    EXPECT_EQ(text(*recent.front().find("code")), R"("e36")");
    EXPECT_EQ(text(*recent.back().find("code")), R"("e1")");
}

TEST_F(PickerRequests, AnInsertionSpansItsTextInUtf16Units) {
    EXPECT_EQ(text(ask(R"({"op": "insertion", "emote": ["\ud83d\ude00x", "", "", "emoji", "twitch", [], null,
                                                      false, false, null, "", true]})")),
              R"({"span":{"code":"😀x","end":3,"id":null,"platform":"twitch","source":"emoji","start":0},"text":"😀x"})");
    EXPECT_EQ(text(ask(R"({"op": "insertion", "emote": {"code": "Kappa", "insert": ":kappa:", "source": "s",
                                                      "platform": "elsewhere"}})")),
              R"({"span":null,"text":":kappa:"})");
}

TEST_F(PickerRequests, RunningChatsAreListedServiceFirst) {
    EXPECT_EQ(text(ask(R"({"op": "platforms", "connections": [
        {"platform": "twitch", "state": {"t": "live"}}, {"platform": "kick", "state": {"t": "stopped"}},
        {"platform": "rumble", "state": {"t": "live"}}, {"platform": "orbisk", "state": {"t": "retrying"}},
        {"platform": "twitch", "state": {"t": "connecting"}}]})")),
              R"({"platforms":["orbisk","twitch"]})");
}

TEST_F(PickerRequests, AStoredPreviewReplacesThePlatformsOwnSets) {
    store_picker_preview("twitch", {});
    const int asked = chats_.twitch_asked;
    const json::Value tab = ask(R"({"op": "load", "platform": "twitch"})");
    EXPECT_EQ(chats_.twitch_asked, asked);
    EXPECT_THAT(kinds(tab), ElementsAre("thirdparty"));
    EXPECT_EQ(text(*tab.find("notes")), "[]");
}


// Previews stay for the process, so these come after every test that loads without one.
TEST_F(PickerRequests, AServicePreviewShowsTheChannelsOwnRaidAndGlobalSets) {
    PreviewFetchers fetchers;
    int index_asked = 0;
    fetchers.service_index = [&]() -> std::expected<json::Value, std::string> {
        ++index_asked;
        return parse(R"({"emotes": [
            {"id": "1", "code": "mine", "setSlug": "channel-mychan", "animated": true},
            {"id": "2", "code": "theirs", "setSlug": "channel-other"},
            {"id": "3", "code": "raid", "setSlug": "orbisk-raid"},
            {"id": "4", "code": "hi", "setSlug": "global"},
            {"id": "5", "code": "loose"},
            {"id": "6", "code": "mine2", "setSlug": "channel-mychan"}]})");
    };
    fetchers.owner = [](const std::string& owner) -> std::optional<OwnerLook> {
        if (owner == "mychan") {
            return OwnerLook{"https://pic/mychan", std::nullopt};
        }
        return std::nullopt;
    };
    const auto slugs_and_types = [](const json::Array& sources) {
        std::vector<std::string> out;
        for (const json::Value& source : sources) {
            out.push_back(*source.find("slug")->if_string() + ":" + *source.find("type")->if_string());
        }
        return out;
    };
    const json::Value index = *fetchers.service_index();
    EXPECT_THAT(slugs_and_types(service_preview_sources(index, "MyChan", {})),
                ElementsAre("channel-mychan:channel", "orbisk-raid:seasonal", "global:global", ":global"));
    EXPECT_THAT(slugs_and_types(service_preview_sources(index, "MyChan", {"other"})),
                ElementsAre("channel-mychan:channel", "channel-other:channel", "orbisk-raid:seasonal",
                            "global:global", ":global"));

    ASSERT_TRUE(emote_preview(parse(R"({"platform": "orbisk", "channel": "MyChan", "locked": ["other"]})"), fetchers));
    const json::Value tab = ask(R"({"op": "load", "platform": "orbisk"})");
    EXPECT_EQ(text(*tab.find("notes")), "[]") << "the preview, not the service's collections";
    EXPECT_NE(text(tab).find("mine2"), std::string::npos);

    fetchers.service_index = []() -> std::expected<json::Value, std::string> {
        return std::unexpected(std::string("couldn't reach Orbisk"));
    };
    EXPECT_EQ(emote_preview(parse(R"({"platform": "orbisk", "channel": "x"})"), fetchers).error(),
              "couldn't reach Orbisk");
    EXPECT_NE(text(ask(R"({"op": "load", "platform": "orbisk"})")).find("mine2"), std::string::npos)
        << "a failed preview keeps the one before";
    EXPECT_EQ(emote_preview(parse(R"({"platform": "rumble"})"), fetchers).error(), "no preview for rumble");
}

TEST_F(PickerRequests, AKickPreviewMarksItsSetsAsAsked) {
    PreviewFetchers fetchers;
    bool refreshed = false;
    fetchers.refresh_global_sets = [&] { refreshed = true; };
    fetchers.kick = [](const std::string& channel, bool own) -> std::expected<json::Array, std::string> {
        return json::Array{json::Object{{"group", json::Value("kick-channel")}, {"channel", json::Value(channel)},
                                        {"own", json::Value(own)}, {"emotes", json::Value(json::Array{})}}};
    };
    ASSERT_TRUE(emote_preview(parse(R"({"platform": "kick", "channel": "k", "own": false})"), fetchers));
    EXPECT_TRUE(refreshed);
    ASSERT_TRUE(emote_preview(parse(R"({"platform": "kick", "channel": "k", "own": 1})"), fetchers));
    EXPECT_EQ(text(*ask(R"({"op": "load", "platform": "kick"})").find("notes")), "[]");
}

}  // namespace
}  // namespace tandra::chat
