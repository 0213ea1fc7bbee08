// The colours of a neon sign's parts over time: modes, light-ups, cycles, holidays and bursts.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "model/neon/neon_colors.h"
#include "model/neon/neon_palettes.h"

namespace tandra {
namespace {

// Inside a test body `Run` names the fixture's own member function.
using NeonRun = Run;

constexpr uint64_t seed7 = 0x59539a87a5dcbed1;
constexpr int64_t t0 = 1700000000123;

// The light-up of slot 1888888890 for seed7 with the default settings.
constexpr int64_t light_up_start = 1700000001070;
constexpr int64_t light_up_end = 1700000002302;

// Exact bits, so a difference in the last place shows.
std::string bits(const ColorTriple& c) {
    char out[40];
    std::snprintf(out, sizeof out, "%08x %08x %08x", std::bit_cast<uint32_t>(c[0]),
                  std::bit_cast<uint32_t>(c[1]), std::bit_cast<uint32_t>(c[2]));
    return out;
}

ColorTriple hex(const char* text) {
    return *parse_hex_color(text);
}

NeonSettings in_mode(ColorMode mode) {
    NeonSettings s;
    s.colors = mode;
    return s;
}

std::vector<PartColor> colors_at(const NeonSettings& s, size_t n, int64_t now,
                                 const std::vector<NeonRun>& runs = {},
                                 const std::vector<Burst>& bursts = {},
                                 const std::vector<NeonPalette>& palettes = {}, int month = 1,
                                 int day = 1) {
    return neon_part_colors(s, seed7, n, runs, bursts, palettes, now, month, day);
}

NeonRun run(NeonOp op, int64_t at, uint32_t ms) {
    NeonRun r;
    r.op = op;
    r.at_ms = at;
    r.ms = ms;
    return r;
}

TEST(NeonColors, AnEmptySignHasNoPartsToColourOrLightUp) {
    // At light_up_start + 300 a light-up is fully up; with no parts it must pick none.
    for (ColorMode mode : {ColorMode::own, ColorMode::single, ColorMode::light_ups,
                           ColorMode::cycle, ColorMode::holiday}) {
        EXPECT_TRUE(colors_at(in_mode(mode), 0, light_up_start + 300).empty());
        EXPECT_TRUE(colors_at(in_mode(mode), 0, light_up_start + 300, {},
                              {Burst{light_up_start, 1000, 3, std::nullopt}})
                        .empty());
    }
}

TEST(NeonColors, OwnKeepsThePartsAndSingleLightsTheMainColour) {
    EXPECT_EQ(colors_at(in_mode(ColorMode::own), 3, t0), std::vector<PartColor>(3));
    NeonSettings s = in_mode(ColorMode::single);
    s.color = hex("#123456");
    EXPECT_EQ(colors_at(s, 2, t0), std::vector<PartColor>(2, PartColor{hex("#123456"), 1}));
}

TEST(NeonColors, LightUpsRiseToTheAccentAndSettleBack) {
    const NeonSettings s = in_mode(ColorMode::light_ups);
    const PartColor main{s.color, 1};
    // pick mod 5 is part 2.
    std::vector<PartColor> expected(5, main);
    EXPECT_EQ(colors_at(s, 5, light_up_start), expected);
    const std::vector<PartColor> rising = colors_at(s, 5, light_up_start + 60);
    EXPECT_EQ(bits(rising[2].rgb), "3f1ddd80 3f1e6876 3f10077d");
    EXPECT_EQ(rising[2].w, 1.0f);
    expected[2] = {s.accent, 1};
    EXPECT_EQ(colors_at(s, 5, light_up_start + 300), expected);
    EXPECT_EQ(colors_at(s, 5, light_up_end), std::vector<PartColor>(5, main));
    // One part only: every light-up is on it.
    EXPECT_EQ(colors_at(s, 1, light_up_start + 300), std::vector<PartColor>(1, {s.accent, 1}));
    // With an accents palette the pick also chooses the colour: spectrum's sixth.
    NeonSettings palette = s;
    palette.accents = BuiltinPalette::spectrum;
    EXPECT_EQ(colors_at(palette, 5, light_up_start + 300)[2].rgb, hex("#ffb03a"));
}

TEST(NeonColors, LightUpsKeepASecondClearOfRunsAndBursts) {
    const NeonSettings s = in_mode(ColorMode::light_ups);
    const std::vector<PartColor> plain(5, PartColor{s.color, 1});
    const int64_t now = light_up_start + 300;
    struct Case {
        const char* why;
        std::vector<NeonRun> runs;
        std::vector<Burst> bursts;
    };
    const std::vector<Case> cases = {
        {"an ignite ended 999 ms before", {run(NeonOp::ignite, light_up_start - 3049, 2050)}, {}},
        {"an ignite plays", {run(NeonOp::ignite, now - 100, 2050)}, {}},
        {"the sign is out", {run(NeonOp::power_down, now - 10000, 2400)}, {}},
        {"a run is queued 999 ms after", {run(NeonOp::ignite, light_up_end + 999, 2050)}, {}},
        {"a burst starts 999 ms after", {}, {Burst{light_up_end + 999, 1000, 1, hex("#ffffff")}}},
        {"a burst ended 999 ms before",
         {},
         {Burst{light_up_start - 1999, 1000, 1, hex("#ffffff")}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(colors_at(s, 5, now, c.runs, c.bursts), plain) << c.why;
    }
    // A full second away on both sides is enough.
    const std::vector<PartColor> lit =
        colors_at(s, 5, now,
                  {run(NeonOp::ignite, light_up_start - 3050, 2050),
                   run(NeonOp::power_down, light_up_end + 1000, 2400)});
    EXPECT_EQ(lit[2], (PartColor{s.accent, 1}));
}

TEST(NeonColors, CycleDriftsEachPartAtItsOwnPhase) {
    const std::vector<PartColor> parts = colors_at(in_mode(ColorMode::cycle), 3, t0);
    EXPECT_EQ(bits(parts[0].rgb), "3f800000 3e7cfcfd 3f34b4b5");
    EXPECT_EQ(bits(parts[1].rgb), "3e68bc8c 3f022450 3f800000");
    EXPECT_EQ(bits(parts[2].rgb), "3f64510a 3f3bbc51 3e81e08e");
    for (const PartColor& p : parts) {
        EXPECT_EQ(p.w, 1.0f);
    }
}

TEST(NeonColors, ADeletedUserPaletteCyclesThroughSpectrum) {
    NeonSettings s = in_mode(ColorMode::cycle);
    const std::vector<PartColor> spectrum = colors_at(s, 4, t0);
    s.palette = *parse_uuid_opt("0190f3a1-7c2e-7d4b-8a6f-1b2c3d4e5f60");
    EXPECT_EQ(colors_at(s, 4, t0), spectrum);
    EXPECT_EQ(colors_at(s, 4, t0, {}, {}, {NeonPalette{std::get<Uuid>(s.palette), "Empty", {}}}),
              spectrum);
    const std::vector<NeonPalette> one = {
        NeonPalette{std::get<Uuid>(s.palette), "Blue", {hex("#0000ff")}}};
    EXPECT_EQ(colors_at(s, 4, t0, {}, {}, one), std::vector<PartColor>(4, {hex("#0000ff"), 1}));
}

TEST(NeonColors, ARoundNeverTakesLessThanASecondAndAHalfPerColour) {
    // Six colours at 6 s a round would be a colour a second: the round is stretched to 9 s.
    NeonSettings s = in_mode(ColorMode::cycle);
    s.cycle_s = 6;
    for (int64_t t = t0; t < t0 + 20000; t += 777) {
        EXPECT_EQ(colors_at(s, 2, t), colors_at(s, 2, t + 9000)) << t;
    }
    EXPECT_NE(colors_at(s, 2, t0), colors_at(s, 2, t0 + 6000));
}

TEST(NeonColors, HolidayColoursStepAlongThePartsAcrossTheSign) {
    const std::vector<PartColor> parts = colors_at(in_mode(ColorMode::holiday), 4, 1700000003500);
    EXPECT_EQ(bits(parts[0].rgb), "3f03fea9 3f2f9074 3eb09422");
    EXPECT_EQ(bits(parts[1].rgb), "3e8fe53b 3f70290d 3ecdb140");
    EXPECT_EQ(bits(parts[2].rgb), "3f800000 3e28a8a9 3e68e8e9");
    EXPECT_EQ(bits(parts[3].rgb), "3e64e4e5 3f800000 3ed4d4d5");
    // Christmas at 24 s: a step every 12 s, fading over the last 1.2 s before it.
    const int64_t step = int64_t{12000} * 141666667;
    const std::vector<ColorTriple> set = holiday_set_colors(Holiday::christmas);
    const std::vector<PartColor> settled = colors_at(in_mode(ColorMode::holiday), 2, step - 1200);
    const size_t w = 141666666 % 2;
    EXPECT_EQ(settled[0].rgb, set[w]);
    EXPECT_EQ(colors_at(in_mode(ColorMode::holiday), 2, step)[0].rgb, set[(w + 1) % 2]);
}

TEST(NeonColors, HolidayByDateLightsTheMainColourOutOfSeason) {
    NeonSettings s = in_mode(ColorMode::holiday);
    s.holiday_auto = true;
    EXPECT_EQ(colors_at(s, 3, t0, {}, {}, {}, 11, 23), std::vector<PartColor>(3, {s.color, 1}));
    const std::vector<PartColor> season = colors_at(s, 3, t0, {}, {}, {}, 11, 24);
    s.holiday_auto = false;
    s.holiday = Holiday::christmas;
    EXPECT_EQ(season, colors_at(s, 3, t0));
}

TEST(NeonColors, BurstPartsComeUpOneAfterAnotherInShuffledOrder) {
    // Ranks for this burst: parts 3, 2, 1 light first, second, third; 0 and 4 are not in it.
    const std::vector<Burst> bursts = {Burst{t0, 3000, 3, hex("#ff0000")}};
    const std::vector<PartColor> parts =
        colors_at(in_mode(ColorMode::own), 5, t0 + 300, {}, bursts);
    EXPECT_EQ(parts[3], (PartColor{hex("#ff0000"), 1.0f}));
    EXPECT_EQ(parts[2], (PartColor{hex("#ff0000"), 0.5f}));
    EXPECT_EQ(parts[1], PartColor{});
    EXPECT_EQ(parts[0], PartColor{});
    EXPECT_EQ(parts[4], PartColor{});
    // Own colour before and after.
    EXPECT_EQ(colors_at(in_mode(ColorMode::own), 5, t0 - 1, {}, bursts), std::vector<PartColor>(5));
    EXPECT_EQ(colors_at(in_mode(ColorMode::own), 5, t0 + 3000, {}, bursts),
              std::vector<PartColor>(5));
}

TEST(NeonColors, ABurstOfOnePartFadesOutAtTheBurstsEnd) {
    const std::vector<Burst> bursts = {Burst{t0, 3000, 1, hex("#ff0000")}};
    const std::vector<PartColor> parts =
        colors_at(in_mode(ColorMode::own), 5, t0 + 2300, {}, bursts);
    EXPECT_EQ(parts[3], (PartColor{hex("#ff0000"), 0.31640625f}));
    EXPECT_EQ(colors_at(in_mode(ColorMode::own), 5, t0 + 2999, {}, bursts)[3].w, 0.0f);
}

TEST(NeonColors, BurstsWithoutAColourTakeTheAccentsAndBlendOverTheMode) {
    NeonSettings s = in_mode(ColorMode::single);
    s.accents = BuiltinPalette::spectrum;
    const std::vector<Burst> bursts = {Burst{t0, 3000, 3, std::nullopt}};
    const std::vector<PartColor> parts = colors_at(s, 5, t0 + 300, {}, bursts);
    EXPECT_EQ(parts[3], (PartColor{hex("#2de2ff"), 1}));
    EXPECT_EQ(parts[2], (PartColor{blend_colors(s.color, hex("#b44cff"), 0.5), 1}));
    EXPECT_EQ(parts[0], (PartColor{s.color, 1}));
    // A burst of 10 parts on a sign of 4 lights all 4.
    const std::vector<PartColor> all =
        colors_at(in_mode(ColorMode::own), 4, t0 + 1500, {}, {Burst{t0, 3000, 10, hex("#ffffff")}});
    for (const PartColor& p : all) {
        EXPECT_EQ(p.w, 1.0f);
    }
}

TEST(NeonColors, NoBurstColoursWhileARunPlaysOrTheSignIsOut) {
    const std::vector<Burst> bursts = {Burst{t0, 3000, 5, hex("#ff0000")}};
    const auto own = in_mode(ColorMode::own);
    EXPECT_EQ(colors_at(own, 5, t0 + 1000, {run(NeonOp::ignite, t0 + 500, 2050)}, bursts),
              std::vector<PartColor>(5));
    EXPECT_EQ(colors_at(own, 5, t0 + 1000, {run(NeonOp::power_down, t0 - 9000, 2400)}, bursts),
              std::vector<PartColor>(5));
}

TEST(NeonColors, BlendEndsAreExact) {
    const ColorTriple a{0.1f, 0.2f, 0.3f};
    const ColorTriple b{0.9f, 0.8f, 0.7f};
    EXPECT_EQ(blend_colors(a, b, 0x1p-150), a);
    EXPECT_EQ(blend_colors(a, b, 1.0 - 0x1p-25), b);
    EXPECT_EQ(blend_colors(a, b, 0.5)[0], 0.1f + 0.5f * (0.9f - 0.1f));
}

}  // namespace
}  // namespace tandra
