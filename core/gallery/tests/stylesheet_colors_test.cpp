// The colours a stylesheet writes out, each with its file and line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gallery/stylesheet_colors.h"

namespace tandra {
namespace {

using Findings = std::vector<std::string>;

TEST(StylesheetColors, EachLineGivesItsWrittenColours) {
    struct Case {
        std::string_view line;
        Findings colours;  // as found on line 1
    };
    const Case cases[] = {
        {"color: #FFF;", {"#fff"}},
        {"color: #12345", {}},
        {"color: #123456789", {}},
        {"color: #abcg", {"#abc"}},
        {"color: #a1b2c3d4 #ab", {"#a1b2c3d4"}},
        {"background: url(#ff0000) no-repeat;", {}},
        {"background: URL(x.png) red", {"red"}},
        {"color: rgb(0 0 0 / 50%)", {"rgb(0 0 0 / 50%)"}},
        {"color: rgb(1,2,3", {"rgb(1,2,3"}},
        {"color: oklab(0.5 0.1 0.1)", {"oklab(0.5 0.1 0.1)"}},
        {"color: color(display-p3 1 0 0)", {"color(display-p3 1 0 0)"}},
        {"color: my-rgb(1 2 3) xrgb(1)", {}},
        {"border: 1px solid var(--accent)", {}},
        {"a {", {}},
        {"red }", {}},
        {"a:hover { color: red }", {"red"}},
        {"a:hover #fade {", {"#fade"}},
        {"/* red */ color: blue", {"blue"}},
        {"color: red/**/dish", {}},
        {"color: dark-red reddish --red #red", {"red"}},
        {"color: Blue; fill: #000 rgba(0,0,0,.5) hsl(1 2% 3%) teal",
         {"#000", "rgba(0,0,0,.5)", "hsl(1 2% 3%)", "blue", "teal"}},
        {"box-shadow: rgb(1 rgb(2 3 4) 5)", {"rgb(1 rgb(2 3 4)", "rgb(2 3 4)"}},
    };
    for (const Case& c : cases) {
        Findings expected;
        for (const std::string& colour : c.colours) {
            expected.push_back("ui/dock.css:1: " + colour);
        }
        EXPECT_EQ(scan_stylesheet_colors("ui/dock.css", c.line), expected) << c.line;
    }
}

TEST(StylesheetColors, CommentsSpanLinesAndEveryLineKeepsItsNumber) {
    const std::string_view text =
        "a {\n"
        "  /* the old look\n"
        "  color: red;\n"
        "  background: #000;\n"
        "  */ color: green;\n"
        "  fill: #FFF;\n"
        "}\n";
    const Findings expected = {"ui/a.css:5: green", "ui/a.css:6: #fff"};
    EXPECT_EQ(scan_stylesheet_colors("ui/a.css", text), expected);

    std::string crlf;
    for (const char c : text) {
        if (c == '\n') {
            crlf += '\r';
        }
        crlf += c;
    }
    EXPECT_EQ(scan_stylesheet_colors("ui/a.css", crlf), expected);
    EXPECT_EQ(scan_stylesheet_colors("ui/a.css", "\n\ncolor: #FFF;"), Findings{"ui/a.css:3: #fff"});
}

}  // namespace
}  // namespace tandra
