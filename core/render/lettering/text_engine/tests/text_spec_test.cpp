#include <gtest/gtest.h>

#include <unordered_set>

#include "render/lettering/text_engine/text_spec.h"

namespace tandra::render {
namespace {

TextSpec free_text() {
    TextSpec spec;
    spec.text = "Hello | world";
    spec.family = "Inter";
    spec.size_tenths = 480;
    spec.weight = 700;
    spec.align = 1;
    return spec;
}

TEST(TextKey, NamesEveryPartThatApplies) {
    EXPECT_EQ(text_key(free_text()), "text:Inter|480|700|1|Hello | world");
    TextSpec spec = free_text();
    spec.text_box = TextBox{640, 120, true, 120, 2, 1};
    spec.reveal = RevealFrame{RevealKind::Scramble, 2500, true, 41};
    spec.owner = Uuid{{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0x01, 0x23, 0x45, 0x67, 0x89,
                       0xab, 0xcd, 0xef}};
    spec.pad = 12;
    spec.gdi_sizing = true;
    spec.line_permille = 1500;
    spec.led_lettering = 2;
    EXPECT_EQ(text_key(spec),
              "text:Inter|480|700|1|Hello | world"
              "|box:TextBox { width: 640, height: 120, fit: true, min_tenths: 120, max_lines: 2, "
              "valign: 1 }"
              "|reveal:RevealFrame { kind: Scramble, milli_chars: 2500, cursor: true, tick: 41 }"
              "|of:01234567-89ab-cdef-0123-456789abcdef|pad:12|gdi|line:1500|sign:2");
}

TEST(TextSpecs, EqualSpecsHashAlikeAndAnyFieldTellsThemApart) {
    const TextSpec base = free_text();
    std::vector<TextSpec> variants(8, base);
    variants[0].text = "Hello";
    variants[1].size_tenths = 481;
    variants[2].text_box = TextBox{};
    variants[3].reveal = RevealFrame{};
    variants[4].owner = Uuid{{7}};
    variants[5].pad = 1;
    variants[6].gdi_sizing = true;
    variants[7].led_lettering = 1;
    std::unordered_set<TextSpec, TextSpecHash> set{base};
    EXPECT_TRUE(set.contains(free_text()));
    for (const TextSpec& v : variants) {
        EXPECT_FALSE(set.contains(v)) << text_key(v);
    }
}

TEST(TextSpecs, LineFactorDefaultsToOnePointTwoOne) {
    TextSpec spec;
    EXPECT_DOUBLE_EQ(line_factor(spec), 1.21);
    spec.line_permille = 1500;
    EXPECT_DOUBLE_EQ(line_factor(spec), 1.5);
}

TEST(TextSpecs, ScalingFloorsSizesAndKeepsTheirMinimums) {
    TextSpec spec = free_text();
    spec.pad = 10;
    spec.text_box = TextBox{10000, 100, true, 120, 3, 2};
    const TextSpec half = scale_spec(spec, 0.8192);
    EXPECT_EQ(half.size_tenths, 393u);  // floor(480 x 0.8192)
    EXPECT_EQ(half.text_box->width, 8192u);
    EXPECT_EQ(half.text_box->height, 81u);
    EXPECT_EQ(half.text_box->min_tenths, 98u);
    EXPECT_TRUE(half.text_box->fit);
    EXPECT_EQ(half.text_box->max_lines, 3);
    EXPECT_EQ(half.text_box->valign, 2);
    EXPECT_EQ(half.pad, 8);
    const TextSpec tiny = scale_spec(spec, 0.0001);
    EXPECT_EQ(tiny.size_tenths, 10u);
    EXPECT_EQ(tiny.text_box->width, 1u);
    EXPECT_EQ(tiny.text_box->height, 1u);
    EXPECT_EQ(tiny.text_box->min_tenths, 10u);
    EXPECT_EQ(tiny.pad, 0);
    const TextSpec huge = scale_spec(spec, 1e12);
    EXPECT_EQ(huge.size_tenths, UINT32_MAX);
    EXPECT_EQ(huge.pad, 65535);
    EXPECT_FALSE(scale_spec(free_text(), 2).text_box.has_value());
}

}  // namespace
}  // namespace tandra::render
