// The Orbisk service's emote catalogue against an https stand-in of its API, and how message
// texts become text and emote parts with it.

#include <gtest/gtest.h>

#include "chat/emote_store.h"
#include "chat/orbisk/orbisk_channel_look.h"
#include "chat/orbisk/orbisk_emote_catalog.h"
#include "chat/orbisk/orbisk_text_parts.h"
#include "chat/workers/tests/api_stand_in.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::chat {
namespace {

using namespace std::chrono_literals;

json::Value document_of(std::string_view text) { return json::parse_json_value(text).value(); }

// A route answering `body` (a JSON text) with 200.
std::string route(std::string_view request, std::string_view body) {
    return "\"" + std::string(request) + "\": [200, " +
           json::to_compact_text(json::Value(std::string(body))) + "]";
}

constexpr std::string_view seventv_list = R"({"emotes": [
    {"id": "01F6MZGCNG000255K4X1K7NTHR", "code": "Global", "url1x": "https://g/1", "animated": true},
    {"id": "x1", "code": "wow", "url2x": "https://w/2", "artist": "Ann"},
    {"id": "x2", "code": "both", "url1x": "https://b/1", "url2x": "https://b/2"},
    {"id": "", "code": "noid", "url1x": "https://n/1"}, {"id": "x3", "code": "nopic"}]})";

constexpr std::string_view index_document = R"({"urlPattern": "https://cdn/{setSlug}/{code}/{size}.webp",
  "emotes": [{"code": "pog", "variants": {"static2x": "https://p/2"}},
             {"code": "Hi", "assetId": "a1", "setSlug": "s"},
             {"code": "spin", "animated": true, "variants": {"static2x": "https://s/2"}},
             {"code": "both", "variants": {"static2x": "https://own/both"}},
             {"code": "twice", "variants": {"static2x": "https://t/1"}},
             {"code": "twice", "variants": {"static2x": "https://t/2"}},
             {"code": "none"}]})";

class OrbiskCatalog : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { server_ = new testing::ApiStandIn(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(server_->port(), 0);
        server_->forget_requests();
        server_->set_routes("{" + route("GET /api/emotes/index", index_document) + ", " +
                            route("GET /api/seventv/emotes?limit=1000", seventv_list) + "}");
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> seen;
        for (const auto& request : server_->requests()) {
            seen.push_back(request.path);
        }
        return seen;
    }
    static inline testing::ApiStandIn* server_ = nullptr;
    std::chrono::steady_clock::duration now_{};
    OrbiskEmoteCatalog catalog_{[this] { return std::chrono::steady_clock::time_point(now_); },
                                server_ != nullptr ? server_->road() : ApiRoad{}};
};

TEST_F(OrbiskCatalog, LoadsTheIndexAndThe7tvListAtMostOnceAnHour) {
    ASSERT_EQ(catalog_.load_index(server_->origin() + "//"), 5u);
    EXPECT_EQ(catalog_.find_index_emote("Hi"), (CatalogEmote{"https://cdn/s/Hi/56.webp", false}));
    EXPECT_EQ(catalog_.find_index_emote("spin"), (CatalogEmote{"https://s/2", true}));
    EXPECT_EQ(catalog_.find_index_emote("twice")->url, "https://t/2");
    EXPECT_FALSE(catalog_.find_index_emote("none"));
    const auto wow = catalog_.find_seventv_emote("wow");
    ASSERT_TRUE(wow);
    EXPECT_EQ(wow->url1x, "https://w/2");
    EXPECT_EQ(wow->artist, "Ann");
    EXPECT_FALSE(catalog_.find_seventv_emote("noid"));
    EXPECT_FALSE(catalog_.find_seventv_emote("nopic"));

    now_ += 3599s;
    EXPECT_EQ(catalog_.load_index(server_->origin()), 5u);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/api/seventv/emotes?limit=1000", "/api/emotes/index"}));

    now_ += 1s;  // an hour: both are asked again; a failing index keeps the old one
    server_->set_routes("{" + route("GET /api/seventv/emotes?limit=1000", R"({"emotes": []})") +
                        ", \"GET /api/emotes/index\": [500, \"{}\"]}");
    EXPECT_EQ(catalog_.load_index(server_->origin()).error(), "http status: 500");
    EXPECT_TRUE(catalog_.find_index_emote("pog"));
    EXPECT_TRUE(catalog_.seventv_emotes().empty());
    EXPECT_TRUE(catalog_.find_seventv_emote("wow"));  // an old code stays findable
}

TEST_F(OrbiskCatalog, ResolveAnswersJoinTheCatalogueAndUnknownCodesAreAskedOnce) {
    catalog_.load_index(server_->origin());
    server_->forget_requests();
    server_->set_routes("{" + route("GET /api/emotes/resolve?codes=:new:,:gone%2B:", R"({"emotes": [
        {"code": "new", "isAnimated": true, "assetVariants": {"static1x": "https://n/1"}},
        {"code": "pog", "assetVariants": {"static2x": "https://other"}},
        {"code": "sev", "source": "7tv"},
        {"code": "sev2", "source": "7tv", "id": "z"}]})") + "}");
    resolve_unknown_orbisk_emotes("hi :new: (:pog:) :gone+: :new: :a b: :x:", catalog_);
    resolve_unknown_orbisk_emotes("again :gone+:", catalog_);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/api/emotes/resolve?codes=:new:,:gone%2B:"}));
    EXPECT_EQ(catalog_.find_index_emote("new"), (CatalogEmote{"https://n/1", true}));
    EXPECT_EQ(catalog_.find_index_emote("pog")->url, "https://p/2");
    EXPECT_FALSE(catalog_.find_seventv_emote("sev"));
    EXPECT_EQ(catalog_.find_seventv_emote("sev2")->url1x, "");

    OrbiskEmoteCatalog crowded;
    std::vector<std::string> many;
    for (size_t i = 0; i < orbisk_unresolved_limit; ++i) {
        many.push_back("c" + std::to_string(i));
    }
    crowded.store_resolved(document_of("{}"), many);
    crowded.store_resolved(document_of("{}"), {"last"});
    crowded.read([](const OrbiskEmoteCatalog::View& view) {
        EXPECT_TRUE(view.unresolved("last"));
        EXPECT_FALSE(view.unresolved("c0"));
        return 0;
    });
}

TEST_F(OrbiskCatalog, MessageTextsBecomeTextAndEmoteParts) {
    catalog_.load_index(server_->origin());
    using chat_parts::Text;
    const auto own = [](std::string code, std::string url) {
        chat_parts::Emote emote;
        emote.code = std::move(code);
        emote.url = std::move(url);
        return ChatPart(emote);
    };
    chat_parts::Emote wow;
    wow.code = "wow";
    wow.url = "https://w/2";
    wow.source = "7TV \u00b7 Ann";
    wow.scales = {"https://w/2", "https://w/2"};
    chat_parts::Emote global;
    global.code = "Global";
    global.url = "https://g/1";
    global.animated = true;
    global.source = "7TV";
    global.scales = {"https://g/1", "https://g/1"};
    const std::pair<std::string, std::vector<ChatPart>> cases[] = {
        {"hello :pog:!", {Text{"hello "}, own("pog", "https://p/2"), Text{"!"}}},
        {"(pog)", {Text{"("}, own("pog", "https://p/2"), Text{")"}}},
        {"pog's", {Text{"pog's"}}},
        {"wow :wow:", {Text{"wow "}, wow}},
        {"Global", {global}},
        {"both", {own("both", "https://own/both")}},
        {":p: p", {Text{":p: p"}}},
        {"  a\u00a0 pog  ", {Text{"  a\u00a0 "}, own("pog", "https://p/2"), Text{"  "}}},
        {"", {}},
    };
    for (const auto& [text, parts] : cases) {
        EXPECT_EQ(orbisk_text_parts(text, catalog_), parts) << text;
    }
    EXPECT_EQ(emote_parts_for_message(ChatPlatform::rumble, "c", "pog", nullptr, catalog_),
              (std::vector<ChatPart>{Text{"pog"}}));
    EXPECT_TRUE(emote_parts_for_message(ChatPlatform::owncast, "c", "", nullptr, catalog_).empty());
    EXPECT_EQ(emote_parts_for_message(ChatPlatform::twitch, "c", "", nullptr, catalog_),
              (std::vector<ChatPart>{Text{""}}));
    EXPECT_EQ(orbisk_text_parts("pog", OrbiskEmoteCatalog()), (std::vector<ChatPart>{Text{"pog"}}));

    EXPECT_EQ(orbisk_seventv_send_text("Global", catalog_), "Global");
    EXPECT_EQ(orbisk_seventv_send_text("wow", catalog_), ":wow:");
    EXPECT_EQ(orbisk_seventv_send_text("both", catalog_), std::nullopt);
    EXPECT_EQ(orbisk_seventv_send_text("nothing", catalog_), std::nullopt);
}

TEST_F(OrbiskCatalog, AChannelLookComesFromTheOwnersCollectionThenTheUserRecord) {
    struct Case {
        const char* what;
        std::string collections;  // the answer body of the channel's emotes
        std::string user;         // of the user record
        std::optional<ChannelLook> look;
    };
    const std::string owner_https = R"({"collections": [{"type": "global", "ownerUsername": "SomeName",
        "ownerAvatarUrl": "https://global"}, {"type": "channel", "ownerUsername": " somename ",
        "ownerAvatarUrl": "https://own", "ownerAccentColor": "#111"}]})";
    const Case cases[] = {
        {"the owner's collection", owner_https, R"({"avatarUrl": "https://user", "accentColor": "#222"})",
         ChannelLook{"https://own", "#111"}},
        {"a plain owner avatar falls to the user record",
         R"({"collections": [{"type": "channel", "ownerUsername": "SomeName", "ownerAvatarUrl": "http://own"}]})",
         R"({"avatarUrl": "https://user", "accentColor": " #222 "})", ChannelLook{"https://user", "#222"}},
        {"a plain avatarUrl does not fall to avatar", "{}",
         R"({"avatarUrl": "http://user", "avatar": "https://avatar", "accentColor": "#333"})",
         ChannelLook{std::nullopt, "#333"}},
        {"a blank avatarUrl does", "{}", R"({"avatarUrl": "  ", "avatar": "https://avatar"})",
         ChannelLook{"https://avatar", std::nullopt}},
        {"nothing found", "[]", R"({"avatarUrl": 5})", std::nullopt},
    };
    for (const Case& c : cases) {
        server_->set_routes("{" + route("GET /api/emotes?channel=SomeName", c.collections) + ", " +
                            route("GET /api/users/SomeName", c.user) + "}");
        EXPECT_EQ(fetch_orbisk_channel_look(server_->origin() + "/", "Some Name!", server_->road()),
                  c.look)
            << c.what;
    }
    server_->forget_requests();
    EXPECT_EQ(fetch_orbisk_channel_look(server_->origin(), "\u00e9\u00e8 !?", server_->road()),
              std::nullopt);
    EXPECT_TRUE(server_->requests().empty());
}

TEST_F(OrbiskCatalog, AChannelLookRequestIsTriedAgainAfterGrowingWaits) {
    server_->set_routes(R"({"GET /api/users/me": [500, "{}"]})");
    std::vector<long> waits;
    const auto answer = get_json_with_retries(server_->origin() + "/api/users/me", server_->road(),
                                              [&](const StopFlag&, std::chrono::milliseconds wait) {
                                                  waits.push_back(static_cast<long>(wait.count()));
                                                  server_->set_routes("{" + route("GET /api/users/me", R"({"id": 1})") + "}");
                                              });
    EXPECT_EQ(answer, document_of(R"({"id": 1})"));
    EXPECT_EQ(waits, (std::vector<long>{400}));
    server_->set_routes(R"({"GET /api/users/me": [200, "not json"]})");
    waits.clear();
    EXPECT_EQ(get_json_with_retries(server_->origin() + "/api/users/me", server_->road(),
                                    [&](const StopFlag&, std::chrono::milliseconds wait) {
                                        waits.push_back(static_cast<long>(wait.count()));
                                    }),
              std::nullopt);
    EXPECT_EQ(waits, (std::vector<long>{400, 800}));
}

TEST(OrbiskCatalogSample, HalfAnimatedSpreadEvenly) {
    OrbiskEmoteCatalog catalog;
    std::map<std::string, CatalogEmote> entries;
    for (int i = 0; i < 10; ++i) {
        entries["a" + std::to_string(i)] = {"u", true};
    }
    for (int i = 100; i < 200; ++i) {
        entries["s" + std::to_string(i)] = {"u", false};
    }
    catalog.merge_into_index(entries);
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        expected.push_back("a" + std::to_string(i));
    }
    for (int i = 0; i <= 91; i += 7) {
        expected.push_back("s" + std::to_string(100 + i));
    }
    EXPECT_EQ(catalog.sample_index_codes(24), expected);
    EXPECT_EQ(catalog.sample_index_codes(1), (std::vector<std::string>{"s100"}));
}

}  // namespace
}  // namespace tandra::chat
