#include "render/generated/chat_overlay/text/engine_row_layout.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "render/lettering/text_engine/tests/test_fonts.h"

namespace tandra::chat_overlay {
namespace {

// DejaVu Sans advances in units of 2048: H 1540, space 651.
constexpr float size = 20;
constexpr float unit = size / 2048;
constexpr float hh = 2 * 1540 * unit;
constexpr float space = 651 * unit;

RowTextRequest request(float wrap_width) {
    RowTextRequest r;
    r.family = "DejaVu Sans";
    r.colour = {255, 255, 255, 255};
    r.size = size;
    r.line_height = 1.28f * size;
    r.wrap_width = wrap_width;
    return r;
}

RowSpan text_span(std::string text, uint16_t weight = 400) {
    RowSpan span;
    span.text = std::move(text);
    span.color = {255, 255, 255, 255};
    span.weight = weight;
    return span;
}

RowSpan picture_span(float width_em, float gap_em, bool giant) {
    RowSpan span = text_span("M");
    SpanPicture picture;
    picture.address = "https://pictures.example/e.png";
    picture.width_em = width_em;
    picture.gap_em = gap_em;
    picture.giant = giant;
    span.picture = picture;
    return span;
}

struct BreakCase {
    const char* name;
    std::vector<std::string> spans;
    float wrap;
    size_t lines;
    float width;
};

class RowBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(RowBreaks, WidthAndLinesFollowTheWrapWidth) {
    render::TextEngine engine = render::testing::pinned_engine();
    std::vector<RowSpan> spans;
    for (const std::string& s : GetParam().spans) {
        spans.push_back(text_span(s));
    }
    const PlacedRow row = place_row_text(engine, spans, request(GetParam().wrap));
    EXPECT_EQ(row.lines.size(), GetParam().lines);
    const LaidOutText text = laid_out_text(engine, row);
    EXPECT_NEAR(text.width, GetParam().width, 1e-3);
    EXPECT_NEAR(text.height, GetParam().lines * 1.28f * size, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RowBreaks,
    ::testing::Values(
        BreakCase{"OneLine", {"HH HH HH"}, 400, 1, 3 * hh + 2 * space},
        // The trailing blank of a full line hangs over the wrap width.
        BreakCase{"TwoWordsALine", {"HH HH HH"}, 2 * hh + space + 1, 2, 2 * hh + space},
        BreakCase{
            "SpansBreakBetweenThem", {"HH ", "HH ", "HH"}, 2 * hh + space + 1, 2, 2 * hh + space},
        BreakCase{"AWordWiderThanALineBreaksInside", {"HHHHHH"}, hh + 1, 3, hh},
        BreakCase{"EmptyRow", {}, 100, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RowPictures, APlaceholderTakesExactlyItsWidthWhateverTheFont) {
    render::TextEngine engine = render::testing::pinned_engine();
    const std::vector<RowSpan> spans = {text_span("HH"), picture_span(1.3f, 0.2f, false),
                                        text_span("HH")};
    const LaidOutText text = laid_out_text(engine, place_row_text(engine, spans, request(400)));
    ASSERT_EQ(text.pictures.size(), 1u);
    EXPECT_EQ(text.pictures[0].span, 1u);
    EXPECT_NEAR(text.pictures[0].x_min, hh, 1e-3);
    EXPECT_NEAR(text.pictures[0].x_max - text.pictures[0].x_min, 1.5f * size, 1e-3);
    EXPECT_NEAR(text.width, 2 * hh + 1.5f * size, 1e-3);
    const int32_t right =
        std::max_element(text.glyphs.begin(), text.glyphs.end(), [](auto& a, auto& b) {
            return a.x < b.x;
        })->x;
    EXPECT_GT(right, static_cast<int32_t>(hh + 1.5f * size));
}

TEST(RowPictures, AGiantPictureMakesItsLineThreeLinesTall) {
    render::TextEngine engine = render::testing::pinned_engine();
    const std::vector<RowSpan> spans = {text_span("HH "), picture_span(3, 0, true)};
    RowTextRequest r = request(400);
    r.trailing_line = "HH";
    const LaidOutText text = laid_out_text(engine, place_row_text(engine, spans, r));
    ASSERT_EQ(text.pictures.size(), 1u);
    EXPECT_NEAR(text.pictures[0].line_height, 3.84f * size, 1e-3);
    EXPECT_NEAR(text.height, 3.84f * size + 1.28f * size, 1e-3);
    // The trailing line's glyphs sit on the second line.
    const int32_t lowest =
        std::max_element(text.glyphs.begin(), text.glyphs.end(), [](auto& a, auto& b) {
            return a.y < b.y;
        })->y;
    EXPECT_GT(lowest, static_cast<int32_t>(3.84f * size));
}

TEST(RowAlignment, LinesAlignWithinTheWrapWidth) {
    render::TextEngine engine = render::testing::pinned_engine();
    RowTextRequest r = request(200);
    r.align = CardTextAlign::right;
    PlacedRow row = place_row_text(engine, {text_span("HH")}, r);
    ASSERT_EQ(row.pieces.size(), 1u);
    EXPECT_NEAR(row.pieces[0].x, 200 - hh, 1e-3);
    r.align = CardTextAlign::centre;
    row = place_row_text(engine, {text_span("HH")}, r);
    EXPECT_NEAR(row.pieces[0].x, (200 - hh) / 2, 1e-3);
}

// The pieces of a span, leftmost first, with their glyphs' pen positions and byte starts.
struct SpanGlyph {
    float x;
    size_t start;
};
std::vector<SpanGlyph> glyphs_of(const PlacedRow& row, size_t span) {
    std::vector<SpanGlyph> out;
    for (const PlacedRowPiece& piece : row.pieces) {
        if (piece.span == span && piece.shaped) {
            for (const render::LaidGlyph& g : piece.shaped->runs[0].glyphs) {
                out.push_back({piece.x + g.x, g.start});
            }
        }
    }
    return out;
}

TEST(RowBidi, AWrappedRightToLeftMessageKeepsItsOrderOnEveryLine) {
    render::TextEngine engine = render::testing::pinned_engine();
    // Three Hebrew words of three letters (two bytes each); two fit a line.
    const std::string first = "\u05D0\u05D0\u05D0", second = "\u05D1\u05D1\u05D1",
                      third = "\u05D2\u05D2\u05D2";
    render::ShapeRequest two;
    const std::string two_words = first + " " + second;
    two.text = two_words;
    two.family = "DejaVu Sans";
    two.size = size;
    const float wrap = render::widest_run(render::shape_text(engine, two)) + 1;
    const PlacedRow row = place_row_text(
        engine, {text_span("HH "), text_span(two_words + " " + third)}, request(wrap + hh + space));
    ASSERT_EQ(row.lines.size(), 2u);
    std::vector<SpanGlyph> first_line, second_line;
    for (const PlacedRowPiece& piece : row.pieces) {
        if (piece.span == 1) {
            for (const render::LaidGlyph& g : piece.shaped->runs[0].glyphs) {
                (piece.line == 0 ? first_line : second_line).push_back({piece.x + g.x, g.start});
            }
        }
    }
    ASSERT_EQ(first_line.size(), 1u + 3u);  // the first word and its blank
    ASSERT_EQ(second_line.size(), 3u + 1u + 3u);
    auto x_of = [](const std::vector<SpanGlyph>& line, size_t start) {
        for (const SpanGlyph& g : line) {
            if (g.start == start) {
                return g.x;
            }
        }
        return -1.0f;
    };
    // Right to left: the first letter of each word is its rightmost, the first word on the second
    // line stands right of the one after it.
    EXPECT_GT(x_of(first_line, 0), x_of(first_line, 4));
    EXPECT_GT(x_of(second_line, 0), x_of(second_line, 7));
    EXPECT_GT(x_of(second_line, 0), x_of(second_line, 4));
}

struct HostileCase {
    const char* name;
    std::string display_name;
};

class HostileNames : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileNames, DirectionMarksStayInsideTheName) {
    render::TextEngine engine = render::testing::pinned_engine();
    const std::vector<RowSpan> spans = {text_span(GetParam().display_name, 700), text_span(": "),
                                        text_span("HxyzH")};
    const PlacedRow row = place_row_text(engine, spans, request(1000));
    ASSERT_EQ(row.lines.size(), 1u);
    const std::vector<SpanGlyph> name = glyphs_of(row, 0);
    const std::vector<SpanGlyph> message = glyphs_of(row, 2);
    ASSERT_FALSE(name.empty());
    ASSERT_EQ(message.size(), 5u);
    float name_right = 0;
    for (const SpanGlyph& g : name) {
        name_right = std::max(name_right, g.x);
    }
    // The message stays right of the name, in the order it was written.
    for (size_t i = 0; i < message.size(); ++i) {
        EXPECT_GT(message[i].x, name_right);
        EXPECT_EQ(message[i].start, i);
        if (i > 0) {
            EXPECT_GT(message[i].x, message[i - 1].x);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, HostileNames,
                         ::testing::Values(HostileCase{"RightToLeftOverride", "ab\u202Ecd"},
                                           HostileCase{"UnclosedIsolate", "ab\u2067cd"},
                                           HostileCase{"UnclosedEmbedding", "ab\u202Bcd"},
                                           HostileCase{"HebrewName", "\u05D0\u05D1\u05D2"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileNames, AnOverrideReversesOnlyTheNameItself) {
    render::TextEngine engine = render::testing::pinned_engine();
    const std::string name = "ab\u202Ecd";  // 'c' at byte 5, 'd' at byte 6
    const PlacedRow row = place_row_text(engine, {text_span(name), text_span("cd")}, request(1000));
    std::vector<SpanGlyph> own = glyphs_of(row, 0);
    auto x_of = [&](size_t start) {
        auto it = std::find_if(own.begin(), own.end(), [&](auto& g) { return g.start == start; });
        return it == own.end() ? -1.0f : it->x;
    };
    ASSERT_GE(x_of(5), 0);
    ASSERT_GE(x_of(6), 0);
    EXPECT_LT(x_of(0), x_of(1));
    EXPECT_LT(x_of(6), x_of(5));  // overridden: "dc"
    const std::vector<SpanGlyph> after = glyphs_of(row, 1);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_LT(after[0].x, after[1].x);  // the next span reads "cd" again
}

TEST(RowItalic, AnItalicSpanLeansWhereAnUprightOneStandsStraight) {
    render::TextEngine engine = render::testing::pinned_engine();
    // How far the top rows' ink stands right of the bottom rows' ink.
    auto lean = [](const LaidOutText& text) {
        int32_t top = INT32_MAX, bottom = INT32_MIN;
        for (const GlyphPixel& p : text.glyphs) {
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        const int32_t quarter = (bottom - top + 1) / 4;
        double top_sum = 0, top_weight = 0, bottom_sum = 0, bottom_weight = 0;
        for (const GlyphPixel& p : text.glyphs) {
            if (p.y < top + quarter) {
                top_sum += p.colour[3] * p.x;
                top_weight += p.colour[3];
            } else if (p.y > bottom - quarter) {
                bottom_sum += p.colour[3] * p.x;
                bottom_weight += p.colour[3];
            }
        }
        return static_cast<float>(top_sum / top_weight - bottom_sum / bottom_weight);
    };
    RowTextRequest big = request(400);
    big.size = 40;
    big.line_height = 1.28f * 40;
    RowSpan italic = text_span("l");
    italic.italic = true;
    const LaidOutText straight = EngineRowTextLayout(engine).lay_out({text_span("l")}, big);
    const LaidOutText leaning = EngineRowTextLayout(engine).lay_out({italic}, big);
    ASSERT_FALSE(straight.glyphs.empty());
    ASSERT_FALSE(leaning.glyphs.empty());
    EXPECT_NEAR(lean(straight), 0.0f, 0.5f);
    EXPECT_GT(lean(leaning), 3.0f);
    EXPECT_FLOAT_EQ(leaning.width, straight.width);  // the lean takes no room of the row
}

}  // namespace
}  // namespace tandra::chat_overlay
