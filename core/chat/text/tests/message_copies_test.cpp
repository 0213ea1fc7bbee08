#include "chat/text/message_copies.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

namespace tandra::chat {
namespace {

using P = ChatPlatform;

// Twitch holds "Wave" and "Kappa"; the Orbisk service knows "smile" itself and "pepe" from its
// 7TV table (written between colons).
CopyEmoteNames names() {
    CopyEmoteNames n;
    n.platform_emote = [](ChatPlatform platform, std::string_view name) {
        return platform == P::twitch && (name == "Wave" || name == "Kappa");
    };
    n.service_text = [](std::string_view name) { return name == "smile"; };
    n.service_emote = [](std::string_view name) -> std::optional<std::string> {
        if (name == "pepe") {
            return ":pepe:";
        }
        return std::nullopt;
    };
    return n;
}

Inserted picked(std::string code, std::string source, size_t start, size_t end,
                std::optional<ChatPlatform> platform, std::optional<std::string> id = {}) {
    return {start, end, std::move(code), std::move(source), std::move(id), platform};
}

MessageCopy sent(ChatPlatform p, std::string text) {
    return {p, std::move(text), std::nullopt};
}
MessageCopy noted(ChatPlatform p, std::string note) {
    return {p, std::nullopt, std::move(note)};
}

TEST(MessageCopies, WordsWrittenPerPlatform) {
    struct CopyCase {
        const char* name;
        std::string text;
        std::vector<Inserted> picked;
        std::vector<ChatPlatform> targets;
        std::vector<MessageCopy> want;
    };
    const CopyCase cases[] = {
        {"kick code",
         "hi [emote:123:Wave] there",
         {},
         {P::kick, P::twitch, P::youtube},
         {sent(P::kick, "hi [emote:123:Wave] there"), sent(P::twitch, "hi Wave there"),
          sent(P::youtube, "hi there")}},
        {"malformed kick codes are words",
         "[emote::x] [emote:12:] [emote:1a:x] [emote:1:a]b]",
         {},
         {P::youtube},
         {sent(P::youtube, "[emote::x] [emote:12:] [emote:1a:x] [emote:1:a]b]")}},
        {"inner spacing kept, ends trimmed",
         "  a  b\t c  ",
         {},
         {P::rumble},
         {sent(P::rumble, "a  b\t c")}},
        {"only 7TV emotes",
         "X X",
         {picked("X", "7tv", 0, 1, {}), picked("X", "7tv", 2, 3, {})},
         {P::kick},
         {noted(P::kick, "Not sent to Kick: only 7TV emotes")}},
        {"emotes of two sources",
         "A B",
         {picked("A", "bttv", 0, 1, {}), picked("B", "ffz", 2, 3, {})},
         {P::owncast},
         {noted(P::owncast, "Not sent to Owncast: only emotes it can't show")}},
        {"dropped first, word second",
         "X  hello",
         {picked("X", "7tv", 0, 1, {})},
         {P::kick},
         {sent(P::kick, "hello")}},
        {"dropped emote takes its gap",
         "hi X there",
         {picked("X", "7tv", 3, 4, {})},
         {P::kick},
         {sent(P::kick, "hi there")}},
        {"blank message",
         "   ",
         {},
         {P::twitch, P::twitch},
         {noted(P::twitch, "Not sent to Twitch: only emotes it can't show"),
          noted(P::twitch, "Not sent to Twitch: only emotes it can't show")}},
        {"range off by one is a plain word",
         "hi Kappa",
         {picked("Kappa", "twitch", 4, 8, P::twitch)},
         {P::kick},
         {sent(P::kick, "hi Kappa")}},
        {"emoji above U+FFFF counts two units",
         "\xF0\x9F\x98\x80 Kappa",
         {picked("Kappa", "twitch", 3, 8, P::twitch)},
         {P::kick, P::twitch},
         {sent(P::kick, "\xF0\x9F\x98\x80"), sent(P::twitch, "\xF0\x9F\x98\x80 Kappa")}},
        {"kick emote from kick's set",
         "Wave",
         {picked("Wave", "kick", 0, 4, P::kick, "7")},
         {P::kick, P::owncast, P::twitch},
         {sent(P::kick, "[emote:7:Wave]"),
          noted(P::owncast, "Not sent to Owncast: only Kick emotes"), sent(P::twitch, "Wave")}},
        {"shortcodes",
         "(:smile:) :pepe:! :nope:",
         {},
         {P::orbisk, P::twitch},
         {sent(P::orbisk, "(:smile:) :pepe:! :nope:"), sent(P::twitch, ":nope:")}},
        {"own emotes on orbisk",
         "Kappa",
         {picked("Kappa", "twitch", 0, 5, P::twitch)},
         {P::orbisk},
         {noted(P::orbisk, "Not sent to Orbisk: only Twitch emotes")}},
    };
    for (const CopyCase& c : cases) {
        EXPECT_EQ(message_copies(c.text, c.picked, c.targets, names()), c.want) << c.name;
    }
}

TEST(MessageCopies, TokensCarryBothRanges) {
    const std::vector<CopyToken> tokens =
        tokenize_for_copies("\xC3\xA9 [emote:5:W] :pepe:", {}, names());
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0], (CopyToken{0, 2, 0, 1, copy_tokens::Plain{}}));
    EXPECT_EQ(tokens[1], (CopyToken{3, 14, 2, 13, copy_tokens::KickCode{"5", "W"}}));
    EXPECT_EQ(tokens[2], (CopyToken{15, 21, 14, 20, copy_tokens::Shortcode{"pepe"}}));
}

TEST(MessageCopies, TargetsOfOneEmoteAndTheNotice) {
    const Inserted wave = picked("Wave", "7tv", 0, 4, {});
    const auto [shown, left] =
        split_targets_for_emote(wave, "Wave", {P::kick, P::twitch, P::youtube}, names());
    EXPECT_THAT(shown, ::testing::ElementsAre(P::twitch));
    EXPECT_THAT(left, ::testing::ElementsAre(P::kick, P::youtube));
    const auto plain =
        split_targets_for_emote(copy_tokens::Plain{}, "hi", {P::kick, P::rumble}, names());
    EXPECT_THAT(plain.first, ::testing::ElementsAre(P::kick, P::rumble));

    EXPECT_EQ(left_out_notice({}), std::nullopt);
    EXPECT_EQ(left_out_notice({P::twitch}), "Left out on Twitch");
    EXPECT_EQ(left_out_notice({P::twitch, P::kick}), "Left out on Twitch and Kick");
    EXPECT_EQ(left_out_notice({P::twitch, P::kick, P::youtube}),
              "Left out on Twitch, Kick and YouTube");

    const std::pair<std::string, std::string_view> labels[] = {
        {"7tv", "7TV"},         {"bttv", "BTTV"},       {"ffz", "FFZ"},
        {"twitch", "Twitch"},   {"kick", "Kick"},       {"orbisk", "Orbisk"},
        {"youtube", "YouTube"}, {"owncast", "Owncast"}, {"7TV", "other"}};
    for (const auto& [source, label] : labels) {
        EXPECT_EQ(emote_source_name(picked("x", source, 0, 1, {})), label) << source;
    }
    EXPECT_EQ(emote_source_name(copy_tokens::KickCode{"1", "x"}), "Kick");
    EXPECT_EQ(emote_source_name(copy_tokens::Shortcode{"x"}), "Orbisk");
    EXPECT_EQ(emote_source_name(copy_tokens::Plain{}), "");
}

}  // namespace
}  // namespace tandra::chat
