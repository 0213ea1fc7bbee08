#include "web/helper_link/input_lines.h"

#include <gtest/gtest.h>

#include <vector>

namespace tandra::web {
namespace {

TEST(InputLines, EachEventIsTheHelpersLineForIt) {
    const auto event = [](PageInputKind kind) {
        PageInput input;
        input.kind = kind;
        input.x = -3;
        input.y = 40;
        input.mods = 0xFFFF;  // only 0x23FF travels
        return input;
    };
    PageInput down = event(PageInputKind::down);
    down.button = PointerButton::right;
    down.clicks = 2;
    PageInput wheel = event(PageInputKind::wheel);
    wheel.dx = 0;
    wheel.dy = -120;
    PageInput key = event(PageInputKind::key_down);
    key.code = 65;
    key.native = 38;
    key.ch = 97;
    key.unmodified = 97;
    PageInput character = key;
    character.kind = PageInputKind::character;
    PageInput text = event(PageInputKind::text);
    text.text = "h\xC3\xA9";
    PageInput focus = event(PageInputKind::focus);
    focus.on = true;
    struct Case {
        PageInput input;
        std::string line;
    };
    const std::vector<Case> cases = {
        {event(PageInputKind::move), "7 input move -3 40 9215"},
        {event(PageInputKind::leave), "7 input leave -3 40 9215"},
        {down, "7 input down -3 40 2 2 9215"},
        {wheel, "7 input wheel -3 40 0 -120 9215"},
        {key, "7 input keydown 65 38 97 97 9215"},
        {character, "7 input char 65 38 97 97 9215"},
        {text, "7 input text aMOp"},
        {focus, "7 input focus 1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(page_input_line(7, c.input), c.line);
    }
}

}  // namespace
}  // namespace tandra::web
