#include "input/legacy_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::input {
namespace {

std::vector<std::string> ids(const OverlayLayout& layout) {
    std::vector<std::string> out;
    for (const OverlayElement& e : layout.elements) {
        out.push_back(e.id);
    }
    return out;
}

TEST(LegacyValues, LinesBecomePairsWithTheirNumberPrefixDropped) {
    const LegacyValues values = legacy_values(
        "# a comment\r\n\n  key_count = 3\nno equals here\n2_key_count=7\n_x=1\na2_b=2\n"
        "12=3\nurl = a=b # c\r\n");
    EXPECT_EQ(
        values,
        (LegacyValues{
            {"key_count", "7"}, {"_x", "1"}, {"a2_b", "2"}, {"12", "3"}, {"url", "a=b # c"}}));
    EXPECT_EQ(legacy_int(legacy_values("n = 5 # five"), "n"), 0);  // the comment is the value's
    EXPECT_EQ(legacy_int(legacy_values("n = -2.9"), "n"), -2);
    EXPECT_EQ(legacy_int(values, "missing"), 0);
    for (const auto& [text, truth] : std::vector<std::pair<const char*, bool>>{{"true", true},
                                                                               {"TRUE", true},
                                                                               {"True", true},
                                                                               {"1", true},
                                                                               {"yes", false},
                                                                               {"tRUE", false},
                                                                               {"", false}}) {
        EXPECT_EQ(legacy_bool(legacy_values(std::string("b=") + text), "b"), truth) << text;
    }
    EXPECT_EQ(legacy_list(legacy_values("l = a, ,b"), "l"),
              (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(legacy_list(values, "missing"), (std::vector<std::string>{""}));
    EXPECT_EQ(legacy_pair(legacy_values("p = 7.9"), "p"), (std::array<float, 2>{7, 7}));
    EXPECT_EQ(legacy_pair(legacy_values("p = 3, x"), "p"), (std::array<float, 2>{3, 0}));
}

TEST(LegacyLayout, OnlyAnEmptyMapOrAnUnknownTypeFails) {
    EXPECT_EQ(read_legacy_layout("# only\n\n# comments\n").error(),
              "This isn't an input overlay layout");
    EXPECT_EQ(read_legacy_layout("layout_type=4").error(),
              "This input overlay layout's type (4) isn't a keyboard, mouse or controller");
    EXPECT_EQ(read_legacy_layout("key_count=1").error(),
              "This input overlay layout's type (0) isn't a keyboard, mouse or controller");
    const auto keyboard = read_legacy_layout("layout_type=2.9\nkey_count=-3");
    ASSERT_TRUE(keyboard) << keyboard.error();
    EXPECT_TRUE(keyboard->elements.empty());
    EXPECT_EQ(keyboard->width, 1u);
    EXPECT_EQ(keyboard->height, 1u);
}

TEST(LegacyLayout, KeyboardKeysComeFromTheKeyOrder) {
    const std::vector<std::pair<std::string, uint16_t>> cases = {
        {"0x1e", 48}, {"0X+1E", 48},  {"1e", 0},       {"0x", 0},
        {"0x-1", 0},  {"0x10000", 0}, {"0x0001e", 48}, {"0xE048", 107}};
    for (const auto& [order, code] : cases) {
        const auto layout = read_legacy_layout("layout_type=2\nkey_count=1\nkey_order=" + order);
        ASSERT_TRUE(layout) << layout.error();
        ASSERT_EQ(layout->elements.size(), 1u);
        EXPECT_EQ(layout->elements[0].code, code) << order;
        EXPECT_EQ(layout->elements[0].kind, ElementKind::Key);
    }
}

TEST(LegacyLayout, WideKeysAreShiftedAndTheTextureWrapsItsRows) {
    const std::string base =
        "layout_type=2\nkey_count=4\nkey_abs_w=40\nkey_abs_h=30\nkey_width=1,2\n"
        "key_height=1\nkey_col=0,1,3,5\nkey_row=0\nkey_cols=7\nkey_rows=2\nkey_space_v=5\n";
    const auto spaced = read_legacy_layout(base + "key_space_h=4\ntexture_w=20\n");
    ASSERT_TRUE(spaced) << spaced.error();
    ASSERT_EQ(spaced->elements.size(), 4u);
    const OverlayElement& wide = spaced->elements[1];
    EXPECT_EQ(wide.w, 82);  // 84 less its shift of 2
    EXPECT_EQ(wide.x, 1 * 44 + 2);
    EXPECT_EQ(wide.u, 43);  // after one one-unit key: 1 + 43, less 1
    EXPECT_EQ(ids(*spaced), (std::vector<std::string>{"key0", "key1", "key2", "key3"}));
    EXPECT_EQ(spaced->width, 40u * 7 + 6 * 4);
    EXPECT_EQ(spaced->height, 70u);

    // Without a gap a wide key is not shifted and takes one texture column, tex_u still moves 86.
    const auto tight =
        read_legacy_layout(base + "key_space_h=0\ntexture_w=2\ntexture_v_space=10\n");
    ASSERT_TRUE(tight) << tight.error();
    EXPECT_EQ(tight->elements[1].w, 80);
    EXPECT_EQ(tight->elements[1].x, 40);
    EXPECT_EQ(tight->elements[2].u, 0);  // a new texture row after two columns
    EXPECT_EQ(tight->elements[2].v, 16);
    EXPECT_EQ(tight->elements[3].u, 86);
    EXPECT_EQ(tight->elements[3].v, 16);
}

TEST(LegacyLayout, MouseParts) {
    struct Case {
        std::string flags;
        int key_count;
        std::vector<std::string> ids;
        std::string movement;  // the MouseMove element, none when empty
    };
    const std::vector<Case> cases = {
        {"show_mouse_movement=true\nuse_arrow=false",
         10,
         {"lmb", "rmb", "mmb", "smb1", "smb2", "mwu", "mwd", "body", "field", "dot"},
         "dot"},
        {"show_mouse_movement=true\nuse_arrow=true",
         12,
         {"lmb", "rmb", "mmb", "smb1", "smb2", "mwu", "mwd", "body", "arrow"},
         "arrow"},
        {"show_mouse_movement=true", 3, {"lmb", "rmb", "mmb"}, "mmb"},
        {"show_mouse_movement=false",
         12,
         {"lmb", "rmb", "mmb", "smb1", "smb2", "mwu", "mwd", "body"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const auto layout =
            read_legacy_layout("layout_type=1\nkey_count=" + std::to_string(c.key_count) + "\n" +
                               c.flags + "\nmouse_field_radius=25\nmouse_layout_w_h=300\nmouse_" +
                               c.movement + "_w_h=11,20\nmouse_" + c.movement + "_x_y=100,50\n");
        ASSERT_TRUE(layout) << layout.error();
        EXPECT_EQ(ids(*layout), c.ids);
        EXPECT_EQ(layout->width, 300u);
        EXPECT_EQ(layout->height, 300u);
        for (const OverlayElement& e : layout->elements) {
            if (e.id == c.movement) {
                EXPECT_EQ(e.kind, ElementKind::MouseMove);
                const bool arrow = c.movement == "arrow";
                EXPECT_EQ(e.detail, arrow ? 1 : 0);
                EXPECT_EQ(e.radius, arrow ? 0 : 25);
                EXPECT_EQ(e.x, arrow ? 95 : 100);  // an arrow is placed by its centre
                EXPECT_EQ(e.y, arrow ? 40 : 50);
            } else if (e.id == "smb1" || e.id == "smb2") {
                EXPECT_EQ(e.kind, ElementKind::MouseButton);
                EXPECT_EQ(e.detail, e.id == "smb1" ? 5 : 4);
            } else if (e.id == "mwu" || e.id == "mwd") {
                EXPECT_EQ(e.kind, ElementKind::WheelDirection);
            } else if (e.id == "body" || e.id == "field") {
                EXPECT_EQ(e.kind, ElementKind::Picture);
            }
        }
    }
}

TEST(LegacyLayout, ControllerButtonsWithoutASizeAreLeftOut) {
    const auto bare = read_legacy_layout("layout_type=3\npad_x_dim=0\n");
    ASSERT_TRUE(bare) << bare.error();
    EXPECT_EQ(ids(*bare),
              (std::vector<std::string>{"body", "left_stick", "right_stick", "player"}));
    EXPECT_EQ(bare->width, 1u);
    EXPECT_EQ(bare->height, 1u);

    const auto full = read_legacy_layout(
        "layout_type=3\npad_w=400\npad_h=300\npad_x_dim=20\npad_x_u=100\npad_x_v=7\n"
        "pad_analog_dim=31\npad_l_analog_x=50\npad_l_analog_y=60\npad_analog_radius=12\n"
        "pad_t_w=10\npad_t_h=30\npad_t_u=200\npad_b_w=0\npad_b_h=5\n");
    ASSERT_TRUE(full) << full.error();
    EXPECT_EQ(ids(*full), (std::vector<std::string>{"body", "left_stick", "right_stick", "player",
                                                    "a", "b", "x", "y", "lt", "rt"}));
    const OverlayElement& stick = full->elements[1];
    EXPECT_EQ(stick.x, 50 - 15);
    EXPECT_EQ(stick.y, 60 - 15);
    EXPECT_EQ(stick.radius, 12);
    // Face buttons lie X, Y, B, A in the texture, 3 pixels apart.
    EXPECT_EQ(full->elements[4].u, 100 + 3 * 23);  // a
    EXPECT_EQ(full->elements[4].detail, 0);
    EXPECT_EQ(full->elements[6].u, 100);  // x
    const OverlayElement& rt = full->elements[9];
    EXPECT_EQ(rt.kind, ElementKind::PadTrigger);
    EXPECT_EQ(rt.code, 0x101);
    EXPECT_EQ(rt.detail, 4);
    EXPECT_EQ(rt.u, 213);
    EXPECT_EQ(full->width, 400u);
}

TEST(LegacyLayout, AHugeKeyCountReadsAtMostTheKeyLimit) {
    const auto layout = read_legacy_layout("layout_type=2\nkey_count=1e18\nkey_width=1\n");
    ASSERT_TRUE(layout) << layout.error();
    EXPECT_EQ(layout->elements.size(), size_t(legacy_key_limit));
}

}  // namespace
}  // namespace tandra::input
