#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <memory>

#include "model/records/values/property_bag.h"
#include "render/lettering/text_engine/serve/text_job_pictures.h"
#include "render/lettering/text_engine/serve/text_style.h"

namespace tandra::render {
namespace {

Source text_source(std::vector<std::pair<std::string, Value>> props) {
    Source source;
    source.id = Uuid{{7}};
    source.type_id = "tandra.text";
    for (auto& [name, value] : props)
        source.props.values.insert_or_assign(name, value);
    return source;
}

Value text(std::string t) {
    return Value(PropertyText{std::move(t)});
}
Value box(double x, double y) {
    return Value(std::pair<double, double>{x, y});
}

TEST(TextStyle, ASourceWithoutSettingsTakesEveryDefault) {
    const TextSpec spec = text_style_for_source(text_source({}), 1080, 0);
    EXPECT_EQ(spec.text, "");
    EXPECT_EQ(spec.family, "Inter");
    EXPECT_EQ(spec.size_tenths, 648u);  // 6 % of 1080 pixels
    EXPECT_EQ(spec.weight, 600);
    EXPECT_EQ(spec.align, 0);
    EXPECT_EQ(spec.line_permille, 0);
    EXPECT_EQ(spec.pad, 0);
    EXPECT_FALSE(spec.gdi_sizing);
    EXPECT_FALSE(spec.text_box.has_value());
}

struct StyleCase {
    const char* name;
    std::vector<std::pair<std::string, Value>> props;
    double height;
    std::function<void(const TextSpec&)> check;
};

TEST(TextStyle, SettingsAreReadByTheirKindAndHeldToTheirRanges) {
    const std::vector<StyleCase> cases = {
        {"a box with a zero side is no box",
         {{"text_box", box(0.5, 0)}, {"fit", Value(true)}},
         1000,
         [](const TextSpec& s) { EXPECT_FALSE(s.text_box.has_value()); }},
        {"the smallest fitting size defaults to 35 % of the size",
         {{"size", Value(0.1)}, {"text_box", box(0.5, 0.25)}},
         1000,
         [](const TextSpec& s) {
             ASSERT_TRUE(s.text_box);
             EXPECT_EQ(s.text_box->min_tenths, 350u);
             EXPECT_EQ(s.text_box->width, 500u);
             EXPECT_EQ(s.text_box->height, 250u);
             EXPECT_TRUE(s.text_box->fit);
             EXPECT_EQ(s.size_tenths, 1000u);
         }},
        {"tiny sizes keep one pixel",
         {{"size", Value(1e-9)}, {"min_size", Value(1e-9)}, {"text_box", box(1e-9, 1e-9)}},
         1080,
         [](const TextSpec& s) {
             EXPECT_EQ(s.size_tenths, 10u);
             EXPECT_EQ(s.text_box->min_tenths, 10u);
             EXPECT_EQ(s.text_box->width, 1u);
             EXPECT_EQ(s.text_box->height, 1u);
         }},
        {"a float line limit is truncated",
         {{"text_box", box(1, 1)}, {"max_lines", Value(2.7)}},
         1080,
         [](const TextSpec& s) { EXPECT_EQ(s.text_box->max_lines, 2); }},
        {"an int line limit is taken",
         {{"text_box", box(1, 1)}, {"max_lines", Value(int64_t{2})}},
         1080,
         [](const TextSpec& s) { EXPECT_EQ(s.text_box->max_lines, 2); }},
        {"a negative line limit is no limit",
         {{"text_box", box(1, 1)}, {"max_lines", Value(int64_t{-3})}},
         1080,
         [](const TextSpec& s) { EXPECT_EQ(s.text_box->max_lines, 0); }},
        {"a huge line limit is 999",
         {{"text_box", box(1, 1)}, {"max_lines", Value(5000.0)}},
         1080,
         [](const TextSpec& s) { EXPECT_EQ(s.text_box->max_lines, 999); }},
        {"alignments are compared exactly",
         {{"text_box", box(1, 1)}, {"valign", text("Middle")}, {"align", text("center")}},
         1080,
         [](const TextSpec& s) {
             EXPECT_EQ(s.text_box->valign, 0);
             EXPECT_EQ(s.align, 1);
         }},
        {"bottom and right",
         {{"text_box", box(1, 1)},
          {"valign", Value(PropertyEnum{"bottom"})},
          {"align", text("right")},
          {"fit", Value(false)}},
         1080,
         [](const TextSpec& s) {
             EXPECT_EQ(s.text_box->valign, 2);
             EXPECT_EQ(s.align, 2);
             EXPECT_FALSE(s.text_box->fit);
         }},
        {"an empty family is Inter",
         {{"font_family", text("")}},
         1080,
         [](const TextSpec& s) { EXPECT_EQ(s.family, "Inter"); }},
        {"a light weight is held to 100",
         {{"weight", Value(50.0)}},
         1080,
         [](const TextSpec& s) { EXPECT_EQ(s.weight, 100); }},
        {"a heavy weight is held to 900",
         {{"weight", Value(1000.0)}},
         1080,
         [](const TextSpec& s) { EXPECT_EQ(s.weight, 900); }},
        {"a weight given as an int is not read",
         {{"weight", Value(int64_t{300})}},
         1080,
         [](const TextSpec& s) { EXPECT_EQ(s.weight, 600); }},
        {"a size given as an int is not read",
         {{"size", Value(int64_t{1})}},
         1000,
         [](const TextSpec& s) { EXPECT_EQ(s.size_tenths, 600u); }},
        {"GDI sizing",
         {{"gdi_sizing", Value(true)}},
         1080,
         [](const TextSpec& s) { EXPECT_TRUE(s.gdi_sizing); }},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(text_style_for_source(text_source(c.props), c.height, 0));
    }
}

TEST(TextStyle, AnLedLookStoresItsLetteringAndPadsForItsGlow) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, Value>> props;
        double height;
        uint8_t lettering;
        uint16_t pad;
    };
    const Value on(true);
    const std::vector<Case> cases = {
        // A cell of round(100 x 0.7 / 7) = 10 px; ceil(2.5 + 0.5) cells.
        {"5 x 7 lamps at 100 px",
         {{"led", on}, {"led_lettering", text("sign5x7")}},
         1000 / 0.6,
         1,
         30},
        // A cell of round(100 x 0.7 / 9) = 8 px; ceil(8 + 0.5) = 9 cells.
        {"7 x 9 lamps",
         {{"led", on}, {"led_lettering", text("sign7x9")}, {"led_glow_size", Value(8.0)}},
         1000 / 0.6,
         2,
         72},
        // Cells of 100 px: nine would pass 255, held to whole cells below it (255 - 55).
        {"a big cell's pad bound",
         {{"led", on},
          {"led_lettering", text("sign5x7")},
          {"size", Value(0.5)},
          {"led_glow_size", Value(8.0)}},
         2000,
         1,
         200},
        // A pitch of 0.01 x 1080 = 10.8 px.
        {"smooth at a spacing", {{"led", on}, {"led_spacing", Value(0.01)}}, 1080, 0, 33},
        {"smooth held to 255",
         {{"led", on}, {"led_spacing", Value(0.2)}, {"led_glow_size", Value(8.0)}},
         1080,
         0,
         255},
        {"no glow, no pad, the outline's replaced",
         {{"led", on},
          {"led_glow", Value(0.0)},
          {"led_lettering", text("sign5x7")},
          {"outline_width", Value(4.0 / 1080)},
          {"outline_color", Value(Rgba{1, 0, 0, 1})}},
         1080,
         1,
         0},
        {"the look switched off keeps the outline's pad",
         {{"led", Value(false)},
          {"led_lettering", text("sign5x7")},
          {"outline_width", Value(4.0 / 1080)},
          {"outline_color", Value(Rgba{1, 0, 0, 1})}},
         1080,
         0,
         4},
    };
    for (const Case& c : cases) {
        const TextSpec spec = text_style_for_source(text_source(c.props), c.height, 0);
        EXPECT_EQ(spec.led_lettering, c.lettering) << c.name;
        EXPECT_EQ(spec.pad, c.pad) << c.name;
    }
}

TEST(TextStyle, TheShownTextIsTheTextTheTimersTimeOrTheTextWithItsTokensFilled) {
    EXPECT_EQ(source_display_text(text_source({{"text", text("$time_24h")}}), 0), "$time_24h");
    EXPECT_EQ(source_display_text(text_source({{"text", Value(3.0)}}), 0), "");
    // Doubled braces are literal ones: the text is filled in once it holds a brace.
    EXPECT_EQ(source_display_text(text_source({{"text", text("{{live}}")}}), 0), "{live}");
    Source timer = text_source({});
    timer.type_id = "tandra.timer";
    EXPECT_FALSE(source_display_text(timer, 0).empty());
}

TEST(TextStyle, TheJobCarriesTheTextAndALayoutKeyThatReadsBackAsTheStyle) {
    const Source source = text_source({{"text", text("Hello")},
                                       {"font_family", text("DejaVu Sans")},
                                       {"text_box", box(0.5, 0.1)},
                                       {"align", text("center")}});
    const TextJob job = text_job_for_source(source, 720, 0);
    EXPECT_EQ(job.text, "Hello");
    EXPECT_EQ(job.reference_height, 720u);
    EXPECT_EQ(text_spec_of_job(job), text_style_for_source(source, 720, 0));
}

// Four white pixels in a row, their coverage 0, full, half and 0.
TextBitmap four_letters() {
    TextBitmap bitmap;
    bitmap.width = 4;
    bitmap.height = 1;
    bitmap.pixels = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>{
        255, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 128, 255, 255, 255, 0});
    return bitmap;
}

std::vector<uint8_t> painted(const Source& source) {
    TextBitmap bitmap = four_letters();
    paint_text_effects(source, text_job_for_source(source, 1080, 0), bitmap);
    return *bitmap.pixels;
}

TEST(TextStyle, EffectsArePaintedIntoTheLettersAndNameTheJob) {
    // Without a fill, outline or background the letters stay white for the tint.
    const Source plain = text_source({{"color", Value(Rgba{0, 1, 0, 1})}});
    EXPECT_TRUE(text_job_for_source(plain, 1080, 0).effects_key.empty());
    EXPECT_EQ(painted(plain), *four_letters().pixels);

    // A background: the letters take their colour, everything lies on the background.
    const Source boxed =
        text_source({{"color", Value(Rgba{0, 1, 0, 1})}, {"background", Value(Rgba{0, 0, 1, 1})}});
    EXPECT_FALSE(text_job_for_source(boxed, 1080, 0).effects_key.empty());
    EXPECT_EQ(painted(boxed), (std::vector<uint8_t>{0, 0, 255, 255, 0, 255, 0, 255, 0, 128, 127,
                                                    255, 0, 0, 255, 255}));

    // A fill through the letters: a gradient from red to blue, left to right.
    json::Object fill;
    fill.emplace("kind", json::Value("linear"));
    fill.emplace("colors",
                 json::Value(json::Array{json::Value("#ff0000"), json::Value("#0000ff")}));
    const Source filled = text_source({{"fill", Value(PropertyOpaque{json::Value(fill)})},
                                       {"background", Value(Rgba{0, 0, 0, 0})}});
    const std::vector<uint8_t> gradient = painted(filled);
    EXPECT_EQ(gradient[3], 0);
    EXPECT_EQ(gradient[7], 255);
    EXPECT_EQ(gradient[11], 128);
    EXPECT_GT(gradient[4], gradient[8]);   // redder on the left
    EXPECT_LT(gradient[6], gradient[10]);  // bluer on the right

    // An outline two pixels wide reaches the clear pixels beside the letters and widens the pad.
    const Source outlined = text_source(
        {{"outline_width", Value(2.0 / 1080)}, {"outline_color", Value(Rgba{1, 0, 0, 1})}});
    EXPECT_EQ(text_style_for_source(outlined, 1080, 0).pad, 2);
    const std::vector<uint8_t> ringed = painted(outlined);
    EXPECT_EQ(ringed[0], 255);
    EXPECT_EQ(ringed[3], 255);
    EXPECT_EQ(ringed[15], 255);
    // Changing the outline names another picture.
    const Source wider = text_source(
        {{"outline_width", Value(3.0 / 1080)}, {"outline_color", Value(Rgba{1, 0, 0, 1})}});
    EXPECT_NE(text_job_for_source(wider, 1080, 0), text_job_for_source(outlined, 1080, 0));
}

}  // namespace
}  // namespace tandra::render
