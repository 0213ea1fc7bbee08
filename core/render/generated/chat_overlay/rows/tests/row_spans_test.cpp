#include <gtest/gtest.h>

#include <map>
#include <set>

#include "json/text_reader.h"
#include "render/generated/chat_overlay/rows/row_head.h"
#include "render/generated/chat_overlay/rows/row_spans.h"
#include "render/generated/chat_overlay/settings/read_overlay_settings.h"

namespace tandra::chat_overlay {
namespace {

class Images : public chat::ChatImages {
  public:
    std::map<std::string, std::shared_ptr<const chat::ChatImage>, std::less<>> loaded;
    std::set<std::string, std::less<>> broken;
    std::shared_ptr<const chat::ChatImage> get(std::string_view a) override {
        auto it = loaded.find(a);
        return it != loaded.end() ? it->second : nullptr;
    }
    bool failed(std::string_view a) override { return broken.contains(a); }
    void allow_local(std::string_view) override {}
    void add(std::string address, uint32_t w, uint32_t h) {
        auto image = std::make_shared<chat::ChatImage>();
        image->width = w;
        image->height = h;
        image->frames.resize(1);
        loaded[address] = image;
    }
};

const Rgba8 dark{20, 20, 24, 255};

struct Row {
    Images images;
    ChatOverlaySettings settings = read_chat_overlay_settings(PropertyBag{}, 1080);
    std::vector<RowSpan> spans(const ChatEvent& e) {
        return build_row_spans(e, settings, dark, images);
    }
};

std::string texts(const std::vector<RowSpan>& spans) {
    std::string out;
    for (const RowSpan& s : spans) {
        out += s.picture ? "[" + s.picture->address + "]" : s.text;
    }
    return out;
}

ChatEvent message(std::string text, ChatPlatform platform = ChatPlatform::twitch) {
    ChatEvent e;
    e.kind = ChatEventKind::message;
    e.platform = platform;
    e.text = std::move(text);
    e.author = ChatAuthor{};
    e.author->login = "ann";
    return e;
}

TEST(RowSpans, AMessageWithoutPartsAndAnAction) {
    Row row;
    row.settings.show_platform = false;
    EXPECT_EQ(texts(row.spans(message("hello"))), "ann: hello");
    ChatEvent action = message("waves");
    action.kind = ChatEventKind::action;
    action.author->pronouns = "she/her";
    std::vector<RowSpan> spans = row.spans(action);
    EXPECT_EQ(texts(spans), "ann (she/her) waves");
    EXPECT_FALSE(spans[0].italic);
    EXPECT_TRUE(spans.back().italic);
    EXPECT_EQ(spans[0].weight, 700);                        // the name is bold
    EXPECT_EQ(spans[0].color, (Rgba8{212, 175, 55, 255}));  // no colour of its own: gold
}

TEST(RowSpans, EmotesScalesGiantsAndZeroWidth) {
    Row row;
    row.settings.show_platform = false;
    ChatEvent e = message("");
    auto emote = [](std::string code, std::vector<std::string> scales, bool zero = false) {
        chat_parts::Emote em;
        em.code = std::move(code);
        em.url = "u:" + em.code;
        em.scales = std::move(scales);
        em.zero_width = zero;
        return ChatPart{em};
    };
    e.parts = {emote("a", {"a1", "a2", "a3"}), emote("z", {}, true), emote("b", {"b1"}),
               emote("c", {})};
    e.meta = *json::parse_json_value(R"({"effect":{"overlay":{"giant":"last"}}})");
    row.images.broken.insert("u:c");
    std::vector<RowSpan> spans = row.spans(e);
    // 28 px at 130 %: 36.4 px wants the second scale; "z" stacks on "a"; "c" has failed.
    EXPECT_EQ(texts(spans), "ann: [a2][b1]c");
    EXPECT_EQ(spans[2].picture->overlays, (std::vector<std::string>{"u:z"}));
    EXPECT_FALSE(spans[2].picture->giant);
    EXPECT_FLOAT_EQ(spans[2].picture->height_em, 1.3f);

    e.parts = {emote("a", {}), emote("b", {}), emote("c", {})};
    e.meta = *json::parse_json_value(R"({"effect":{"overlay":{"giant":"first2"}}})");
    row.images.broken.clear();
    spans = row.spans(e);
    EXPECT_TRUE(spans[2].picture->giant);
    EXPECT_TRUE(spans[3].picture->giant);
    EXPECT_FALSE(spans[4].picture->giant);
    EXPECT_FLOAT_EQ(spans[2].picture->height_em, 3.9f);
}

TEST(RowSpans, PictureAspectIsHeld) {
    Row row;
    row.images.add("wide", 400, 50);
    auto span = inline_picture_span("wide", 2, false, row.settings, row.images);
    EXPECT_FLOAT_EQ(span->picture->width_em, 8);
    auto waiting = inline_picture_span("later", 2, false, row.settings, row.images);
    EXPECT_FLOAT_EQ(waiting->picture->width_em, 2);
}

TEST(RowHead, CompactBadgesTagsAndRolePlatforms) {
    Row row;
    row.settings.show_platform = false;
    ChatEvent mod = message("hi");
    mod.author->roles.moderator = true;
    mod.author->badges = {ChatBadge{"moderator", "Moderator", "https://b/mod.png", false}};
    EXPECT_EQ(texts(row.spans(mod)), "[https://b/mod.png]ann: hi");
    row.images.broken.insert("https://b/mod.png");
    EXPECT_EQ(texts(row.spans(mod)), "MOD ann: hi");

    ChatEvent host = message("hi");
    host.author->roles.broadcaster = true;
    host.author->roles.subscriber = true;
    EXPECT_EQ(texts(row.spans(host)), "HOST ann: hi");
    row.settings.badges = BadgeMode::all;
    EXPECT_EQ(texts(row.spans(host)), "HOST ann: hi");  // no SUB beside HOST

    ChatEvent kick = message("hi", ChatPlatform::kick);
    kick.author->roles.moderator = true;
    row.settings.mod_color = Rgba8{0, 255, 255, 255};
    for (BadgeMode mode : {BadgeMode::compact, BadgeMode::all}) {
        row.settings.badges = mode;
        std::vector<RowSpan> spans = row.spans(kick);
        EXPECT_EQ(texts(spans), "ann: hi");
        EXPECT_EQ(spans[0].color, (Rgba8{0, 255, 255, 255}));
    }
}

TEST(RowHead, AllModeCyclesRotatingBadges) {
    Row row;
    row.settings.show_platform = false;
    row.settings.badges = BadgeMode::all;
    ChatEvent e = message("hi");
    e.author->badges = {ChatBadge{"a", "", "r1", true}, ChatBadge{"b", "", "still", false},
                        ChatBadge{"c", "", "r2", true}, ChatBadge{"d", "", "r3", true}};
    std::vector<RowSpan> spans = row.spans(e);
    EXPECT_EQ(texts(spans), "[still][r1]ann: hi");
    EXPECT_EQ(spans[1].picture->cycle, (std::vector<std::string>{"r1", "r2", "r3"}));
    EXPECT_FLOAT_EQ(spans[0].picture->gap_em, 2.0f / 7.0f);
    EXPECT_FLOAT_EQ(spans[1].picture->gap_em, 1.0f / 7.0f);
}

TEST(RowHead, SharedChatLinesAndAnnouncements) {
    Row row;
    row.settings.show_platform = false;
    for (auto [channel, line] :
         {std::pair{"James", "in James' chat\n"}, std::pair{"Bob", "in Bob's chat\n"},
          std::pair{"JAMES", "in JAMES's chat\n"}}) {
        ChatEvent e = message("hi");
        e.meta = json::Object{{"shared_from", json::Object{{"channel", json::Value(channel)}}}};
        EXPECT_EQ(row.spans(e)[0].text, line);
    }
    ChatEvent a;
    a.kind = ChatEventKind::announcement;
    a.text = "news";
    EXPECT_EQ(texts(row.spans(a)), "ANNOUNCEMENT\nnews");
    a.meta = json::Object{{"announcement", json::Object{{"sender", json::Value("Ann")}}}};
    EXPECT_EQ(texts(row.spans(a)), "ANNOUNCEMENT \xC2\xB7 Ann\nnews");
}

TEST(EventCardText, TemplatesAndPlaceholders) {
    EXPECT_EQ(expand_card_template("{name} {unknown} {name", {"Ann", "", "", ""}),
              "Ann {unknown} {name");
    Row row;
    row.settings.show_platform = false;
    ChatEvent follow;
    follow.kind = ChatEventKind::follow;
    follow.author = ChatAuthor{};
    follow.author->login = "ann";
    EXPECT_EQ(texts(row.spans(follow)), "ann followed");
    ChatEvent resub = follow;
    resub.kind = ChatEventKind::resub;
    EXPECT_EQ(texts(row.spans(resub)), "ann resubscribed \xC2\xB7 0 months");
    ChatEvent support = follow;
    support.kind = ChatEventKind::support;
    support.title = "Hydrate";
    support.amount = ChatAmount{};
    support.amount->display = "500 bits";
    EXPECT_EQ(texts(row.spans(support)), "ann redeemed Hydrate \xC2\xB7 500 bits");
    ChatEvent card;
    card.kind = ChatEventKind::card;
    EXPECT_EQ(texts(row.spans(card)), "Card");
    card.amount = ChatAmount{};
    EXPECT_EQ(texts(row.spans(card)), "Card \xC2\xB7 ");
    ChatEvent avatar = follow;
    avatar.author->avatar = "https://a/me.png";
    std::vector<RowSpan> spans = row.spans(avatar);
    ASSERT_TRUE(spans[0].picture);
    EXPECT_TRUE(spans[0].picture->round);
    EXPECT_FLOAT_EQ(spans[0].picture->height_em, 1.15f);
    EXPECT_EQ(spans[1].text, " ");
    EXPECT_EQ(spans[2].weight, 700);

    ChatEvent styled = follow;
    styled.kind = ChatEventKind::redemption;
    styled.art = "https://a/art.png";
    styled.meta = *json::parse_json_value(
        R"({"cardDesign":{"background":{"color":"#000000"},"icon":{"type":"custom","customIconUrl":"https://a/gone.png"}}})");
    row.images.broken.insert("https://a/gone.png");
    EXPECT_EQ(texts(row.spans(styled)), "ann redeemed ");  // no icon, no art instead
}

}  // namespace
}  // namespace tandra::chat_overlay
