#include "chat/text/rich_text.h"

#include <gtest/gtest.h>

namespace tandra::chat {
namespace {

using chat_parts::Emote;
using chat_parts::Link;
using chat_parts::Mention;
using chat_parts::Styled;
using chat_parts::Text;

struct RichCase {
    std::string text;
    std::vector<ChatPart> want;
};

TEST(RichText, LinksAndEmphasisOfTextParts) {
    const RichCase cases[] = {
        {"see https://host/a?b=1) now", {Text{"see "}, Link{"https://host/a?b=1"}, Text{") now"}}},
        {"http://", {Text{"http://"}}},
        {"https:// x", {Text{"https:// x"}}},
        {"xhttps://y", {Text{"x"}, Link{"https://y"}}},
        {"http://a\xEF\xBB\xBF"
         "b",
         {Link{"http://a"}, Text{"\xEF\xBB\xBF"
                                 "b"}}},
        {"a https://x/**b** c", {Text{"a "}, Link{"https://x/**b**"}, Text{" c"}}},
        {"**bold** and *it*",
         {Styled{"bold", true, false}, Text{" and "}, Styled{"it", false, true}}},
        {"**a *b* c**",
         {Styled{"a ", true, false}, Styled{"b", true, true}, Styled{" c", true, false}}},
        {"** not bold**", {Text{"** not bold**"}}},
        {"**not bold **", {Text{"**not bold **"}}},
        {"**no", {Text{"**no"}}},
        {"**a\nb**", {Text{"**a\nb**"}}},
        {"**a** *", {Styled{"a", true, false}, Text{" *"}}},
        {"**a***", {Styled{"a*", true, false}}},
        {"2 * 3 * 4", {Text{"2 * 3 * 4"}}},
        {"*a*b*", {Styled{"a", false, true}, Text{"b*"}}},
        {"*a *b*", {Text{"*a "}, Styled{"b", false, true}}},
        {"*a\nb*", {Styled{"a\nb", false, true}}},
        {"x **y** z", {Text{"x "}, Styled{"y", true, false}, Text{" z"}}},
        {"", {}},
    };
    for (const RichCase& c : cases) {
        EXPECT_EQ(rich_text_parts({Text{c.text}}), c.want) << c.text;
    }
}

TEST(RichText, OtherPartsPassThrough) {
    const std::vector<ChatPart> parts = {Emote{"Kappa", "https://e/1", false, false, {}, {}},
                                         Mention{"luna"}, Link{"https://l"}};
    EXPECT_EQ(rich_text_parts(parts), parts);
    EXPECT_EQ(rich_text_parts({Mention{"a"}, Text{" *hi*"}}),
              (std::vector<ChatPart>{Mention{"a"}, Text{" "}, Styled{"hi", false, true}}));
}

TEST(RichText, EmphasisSpans) {
    EXPECT_TRUE(parse_emphasis("").empty());
    EXPECT_EQ(parse_emphasis("plain"), (std::vector<EmphasisSpan>{{"plain", false, false}}));
    EXPECT_EQ(parse_emphasis("**\xC3\xA9**"),
              (std::vector<EmphasisSpan>{{"\xC3\xA9", true, false}}));
}

}  // namespace
}  // namespace tandra::chat
