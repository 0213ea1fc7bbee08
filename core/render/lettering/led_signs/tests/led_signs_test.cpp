#include "render/lettering/led_signs/led_signs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace tandra::render {
namespace {

constexpr auto small = LedSignLettering::small;
constexpr auto large = LedSignLettering::large;

std::string rows_text(const LedGlyph& glyph) {
    std::string out;
    for (std::string_view row : glyph.rows) {
        out += (out.empty() ? "" : " / ") + std::string(row);
    }
    return out;
}

// The grid's columns from `left` over `width`, as "#." rows.
std::vector<std::string> grid_rows(const LedDotGrid& grid, uint32_t left, uint32_t width) {
    std::vector<std::string> rows;
    for (uint32_t r = 0; r < grid.height; ++r) {
        std::string row;
        for (uint32_t c = left; c < left + width; ++c) {
            row += grid.cells[r * grid.width + c] ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(LedGlyphs, TheTablesHaveOneShape) {
    for (LedSignLettering lettering : {small, large}) {
        const LedLetteringMetrics m = led_lettering_metrics(lettering);
        const auto table = led_glyph_table(lettering);
        ASSERT_EQ(table.size(), 104u);
        std::set<char32_t> seen;
        for (size_t i = 0; i < table.size(); ++i) {
            const LedGlyph& glyph = table[i];
            if (i < 95) {
                EXPECT_EQ(glyph.character, static_cast<char32_t>(0x20 + i));
            }
            EXPECT_TRUE(seen.insert(glyph.character).second);
            ASSERT_EQ(glyph.rows.size(), m.height);
            bool descends = false;
            for (size_t r = 0; r < glyph.rows.size(); ++r) {
                ASSERT_EQ(glyph.rows[r].size(), m.width);
                EXPECT_EQ(glyph.rows[r].find_first_not_of("#."), std::string_view::npos);
                descends = descends || (r >= m.height - 2 && glyph.rows[r].contains('#'));
            }
            const std::u32string reaching = lettering == small ? U"gjpqy," : U"gjpqy,;|";
            EXPECT_EQ(descends, reaching.contains(glyph.character))
                << static_cast<uint32_t>(glyph.character);
        }
        const std::u32string extras = U"\u2018\u2019\u201c\u201d\u2013\u2014\u2026\u00b0\u2022";
        for (size_t i = 0; i < extras.size(); ++i) {
            EXPECT_EQ(table[95 + i].character, extras[i]);
        }
    }
}

TEST(LedGlyphs, TellingRows) {
    struct Case {
        LedSignLettering lettering;
        char32_t c;
        const char* rows;
    };
    const Case cases[] = {
        {small, U'?', ".###. / #...# / ....# / ...#. / ..#.. / ..... / ..#.. / ..... / ....."},
        {small, U'A', ".###. / #...# / #...# / #...# / ##### / #...# / #...# / ..... / ....."},
        {small, U'g', "..... / ..... / .#### / #...# / #...# / #...# / .#### / ....# / .###."},
        {small, U'1', "..#.. / .##.. / ..#.. / ..#.. / ..#.. / ..#.. / .###. / ..... / ....."},
        {small, U'\u2026', "..... / ..... / ..... / ..... / ..... / ..... / #.#.# / ..... / ....."},
        {small, U' ', "..... / ..... / ..... / ..... / ..... / ..... / ..... / ..... / ....."},
        {large, U'?',
         ".#####. / #.....# / ......# / .....#. / ....#.. / ...#... / ...#... / ....... / "
         "...#... / ....... / ......."},
        {large, U'A',
         "..###.. / .#...#. / #.....# / #.....# / #.....# / ####### / #.....# / #.....# / "
         "#.....# / ....... / ......."},
        {large, U'g',
         "....... / ....... / .####.# / #....## / #.....# / #.....# / #.....# / #....## / "
         ".####.# / ......# / .#####."},
        {large, U'1',
         "...#... / ..##... / .#.#... / ...#... / ...#... / ...#... / ...#... / ...#... / "
         ".#####. / ....... / ......."},
        {large, U'\u2026',
         "....... / ....... / ....... / ....... / ....... / ....... / ....... / ....... / "
         "#..#..# / ....... / ......."},
        {large, U' ',
         "....... / ....... / ....... / ....... / ....... / ....... / ....... / ....... / "
         "....... / ....... / ......."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rows_text(led_glyph(c.lettering, c.c)), c.rows) << static_cast<uint32_t>(c.c);
    }
}

TEST(LedSignLayout, GridSizes) {
    struct Case {
        std::string text;
        LedSignLettering lettering;
        uint32_t width;
        uint32_t height;
    };
    const Case cases[] = {
        {"", small, 1, 9},         {"", large, 1, 11},      {"AB", small, 11, 9},
        {"A\nABC", small, 17, 19}, {"AB\n", small, 11, 19}, {"\n\n", large, 1, 35},
        {"AB", large, 15, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto grid = led_sign_layout(c.text, c.lettering, LedSignAlign::left);
        ASSERT_TRUE(grid) << grid.error();
        EXPECT_EQ(grid->width, c.width);
        EXPECT_EQ(grid->height, c.height);
        EXPECT_EQ(grid->cells.size(), size_t{c.width} * c.height);
    }
    const auto empty = led_sign_layout("", small, LedSignAlign::left);
    EXPECT_EQ(std::count(empty->cells.begin(), empty->cells.end(), 1), 0);
    EXPECT_EQ(led_sign_layout("AB", LedSignLettering::none, LedSignAlign::left), LedDotGrid{});
}

TEST(LedSignLayout, AlignmentAndUnknownCharacters) {
    const std::vector<std::string> a = {".###.", "#...#", "#...#", "#...#", "#####",
                                        "#...#", "#...#", ".....", "....."};
    for (auto [align, column] : {std::pair{LedSignAlign::left, 0u},
                                 {LedSignAlign::centre, 6u},
                                 {LedSignAlign::right, 12u}}) {
        const auto grid = led_sign_layout("A\nABC", small, align);
        ASSERT_TRUE(grid);
        auto rows = grid_rows(*grid, column, 5);
        EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 9), a);
        // The gap row between the lines stays dark.
        EXPECT_EQ(grid_rows(*grid, 0, 17)[9], std::string(17, '.'));
    }
    // An emoji, an accented e, a tab, a carriage return and a broken byte: each a "?" as wide.
    const auto question = led_sign_layout("?", small, LedSignAlign::left);
    for (std::string text : {"\xf0\x9f\x98\x80", "\xc3\xa9", "\t", "\r", "\xff"}) {
        const auto grid = led_sign_layout(text, small, LedSignAlign::left);
        ASSERT_TRUE(grid);
        EXPECT_EQ(*grid, *question) << text;
    }
    EXPECT_EQ(led_sign_align(1), LedSignAlign::centre);
    EXPECT_EQ(led_sign_align(2), LedSignAlign::right);
    EXPECT_EQ(led_sign_align(7), LedSignAlign::left);
    EXPECT_EQ(led_sign_lettering(9), large);
}

TEST(LedSignBitmap, DotsAsSquaresOfWhite) {
    const auto picture = led_sign_bitmap("AB", small, LedSignAlign::left, 3);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 33u);
    EXPECT_EQ(picture->height, 27u);
    ASSERT_EQ(picture->pixels.size(), 33u * 27 * 4);
    const auto pixel = [&](uint32_t x, uint32_t y) {
        const size_t at = (size_t{y} * 33 + x) * 4;
        return std::vector<uint8_t>(picture->pixels.begin() + at, picture->pixels.begin() + at + 4);
    };
    // A's top row is .###.: dot (0, 1) covers pixels 3..5 of rows 0..2.
    EXPECT_EQ(pixel(3, 0), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(5, 2), (std::vector<uint8_t>{255, 255, 255, 255}));
    EXPECT_EQ(pixel(2, 0), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(pixel(6, 3), (std::vector<uint8_t>{0, 0, 0, 0}));
    // A dot size of 0 is 1.
    const auto one = led_sign_bitmap("AB", small, LedSignAlign::left, 0);
    EXPECT_EQ(one->width, 11u);
    const auto none = led_sign_bitmap("AB", LedSignLettering::none, LedSignAlign::left, 4);
    EXPECT_EQ(none->width, 0u);
    EXPECT_TRUE(none->pixels.empty());
}

TEST(LedSignBitmap, OversizedSignsAreRefusedNotWrapped) {
    const auto long_line = led_sign_layout(std::string(3000, 'A'), large, LedSignAlign::left);
    ASSERT_FALSE(long_line);
    EXPECT_EQ(long_line.error(), "the LED sign would be 23999 x 11 dots, more than 16384 a side");
    const auto many_lines = led_sign_layout(std::string(2000, '\n'), small, LedSignAlign::left);
    EXPECT_FALSE(many_lines);
    const auto huge_dots = led_sign_bitmap("A", small, LedSignAlign::left, 2000);
    ASSERT_FALSE(huge_dots);
    EXPECT_EQ(huge_dots.error(),
              "the LED sign would be 10000 x 18000 pixels, more than 16384 a side");
    const auto widest = led_sign_bitmap("A", small, LedSignAlign::left, 4294967295u);
    EXPECT_FALSE(widest);
}

}  // namespace
}  // namespace tandra::render
