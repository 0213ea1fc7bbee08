// OBS text sources become text sources of ours with their font, colour, gradient, box, outline
// and chat-log lines; OBS gradient sources become colour sources filled with their stops.

#include <gtest/gtest.h>

#include <cmath>
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <vector>

#include "import-obs/sources/text_sources.h"
#include "import_fixtures.h"
#include "json/write.h"

namespace tandra {
namespace {
namespace text_sources_cases {


// The properties one source of the given kind and settings gets on a 1080-high canvas.
PropertyMap converted(std::string_view id, std::string_view settings,
                      std::vector<std::string>* problems = nullptr,
                      std::string_view versioned = "") {
    std::string entry = std::string(R"({"id":")") + std::string(id) + R"(","name":"T")";
    if (!versioned.empty()) {
        entry += R"(,"versioned_id":")" + std::string(versioned) + "\"";
    }
    if (!settings.empty()) {
        entry += R"(,"settings":)" + std::string(settings);
    }
    entry += "}";
    const ImportedCollection done =
        fx::imported(std::string(R"({"sources":[)") + entry + "]}");
    if (problems != nullptr) {
        *problems = done.report.problems;
    }
    const Source* source = fx::source_named(done.collection, "T");
    EXPECT_NE(source, nullptr) << entry;
    return source != nullptr ? source->props.values : PropertyMap{};
}

std::string text_of(const PropertyMap& props, std::string_view key) {
    const auto found = props.find(key);
    if (found == props.end()) {
        return "none";
    }
    if (const auto* t = std::get_if<PropertyText>(&found->second)) {
        return t->text;
    }
    if (const auto* e = std::get_if<PropertyEnum>(&found->second)) {
        return "=" + e->text;
    }
    if (const auto* o = std::get_if<PropertyOpaque>(&found->second)) {
        return json::to_compact_text(o->value);
    }
    if (const auto* c = std::get_if<Rgba>(&found->second)) {
        return fmt::format("{:g} {:g} {:g} {:g}", c->r, c->g, c->b, c->a);
    }
    if (const auto* b = std::get_if<bool>(&found->second)) {
        return *b ? "true" : "false";
    }
    return "?";
}

double number_of(const PropertyMap& props, std::string_view key) {
    const auto found = props.find(key);
    return found != props.end() && std::holds_alternative<double>(found->second)
               ? std::get<double>(found->second)
               : NAN;
}

TEST(ObsTextSources, FontColourAndTextComeFromTheSettings) {
    PropertyMap plain = converted("text_gdiplus", "");
    EXPECT_EQ(text_of(plain, "text"), "");
    EXPECT_EQ(text_of(plain, "font_family"), "Arial");
    EXPECT_DOUBLE_EQ(number_of(plain, "size"), 36.0 / 1080);
    EXPECT_EQ(number_of(plain, "weight"), 400);
    EXPECT_EQ(text_of(plain, "color"), "1 1 1 1");
    EXPECT_EQ(text_of(plain, "gdi_sizing"), "true");
    EXPECT_EQ(plain.size(), 6u);
    EXPECT_DOUBLE_EQ(number_of(converted("text_gdiplus", "{}", nullptr, "text_gdiplus_v3"), "size"),
                     256.0 / 1080);

    const PropertyMap bold = converted(
        "text_gdiplus", R"({"font":{"face":"Mono","size":72,"flags":3},"color":255,"opacity":50,
                            "align":"center","transform":3,"text":"hello wORLD it's"})");
    EXPECT_EQ(text_of(bold, "font_family"), "Mono");
    EXPECT_DOUBLE_EQ(number_of(bold, "size"), 72.0 / 1080);
    EXPECT_EQ(number_of(bold, "weight"), 700);
    EXPECT_EQ(text_of(bold, "color"), "1 0 0 0.5");
    EXPECT_EQ(text_of(bold, "align"), "=center");
    EXPECT_EQ(text_of(bold, "text"), "Hello World It's");
    EXPECT_EQ(text_of(converted("text_gdiplus", R"({"opacity":150,"align":"left"})"), "color"),
              "1 1 1 1");
    EXPECT_EQ(text_of(converted("text_gdiplus", R"({"transform":1,"text":"straße"})"), "text"),
              "STRASSE");

    const PropertyMap red = converted("text_ft2_source", R"({"color1":4278190335})");
    EXPECT_EQ(text_of(red, "color"), "1 0 0 1");
    EXPECT_EQ(text_of(red, "fill"),
              R"({"angle":90.0,"colors":["#ff0000ff","#ffffffff"],"kind":"linear"})");
    EXPECT_EQ(text_of(converted("text_ft2_source",
                                R"({"color1":4278190335,"color2":4278190335})"),
                      "fill"),
              "none");
    EXPECT_EQ(text_of(red, "gdi_sizing"), "none");
}

TEST(ObsTextSources, ChatLogsKeepTheirLastLines) {
    struct Case {
        std::string_view settings;
        std::string_view text;
    };
    for (const Case& c : {
             Case{R"({"chatlog":true,"chatlog_lines":2,"text":"a\nb\nc\n\n"})", "b\nc"},
             Case{R"({"chatlog":true,"chatlog_lines":0,"text":"a\nb\nc"})", "c"},
             Case{R"({"chatlog":true,"text":"1\n2\n3\n4\n5\n6\n7\r\n8"})", "3\n4\n5\n6\n7\r\n8"},
             Case{R"({"chatlog":false,"chatlog_lines":1,"text":"a\nb"})", "a\nb"},
         }) {
        EXPECT_EQ(text_of(converted("text_gdiplus", c.settings), "text"), c.text) << c.settings;
    }
    EXPECT_EQ(text_of(converted("text_ft2_source", R"({"log_mode":true,"log_lines":1,
                                                       "text":"x\ny"})"),
                      "text"),
              "y");
}

TEST(ObsTextSources, BoxesGradientsBackgroundsAndOutlines) {
    const PropertyMap wrapped = converted(
        "text_ft2_source", R"({"word_wrap":true,"custom_width":300,"font":{"size":60},
                               "text":"abcdefghijklmnopqrstu"})");
    using Pair = std::pair<double, double>;
    ASSERT_TRUE(std::holds_alternative<Pair>(wrapped.at("text_box")));
    const auto box = std::get<std::pair<double, double>>(wrapped.at("text_box"));
    EXPECT_DOUBLE_EQ(box.first, 300.0 / 1080);
    EXPECT_DOUBLE_EQ(box.second, 3 * 60 * 1.21 / 1080);
    EXPECT_EQ(text_of(wrapped, "fit"), "false");

    const PropertyMap none = converted("text_gdiplus", R"({"extents":true,"extents_cx":0})");
    EXPECT_EQ(text_of(none, "text_box"), "none");
    EXPECT_EQ(text_of(none, "valign"), "none");
    const PropertyMap extents =
        converted("text_gdiplus", R"({"extents":true,"valign":"center"})");
    EXPECT_EQ(text_of(extents, "valign"), "=middle");

    for (const auto& [dir, angle] : {std::pair{"-90", "270.0"}, std::pair{"450", "90.0"}}) {
        const PropertyMap gradient = converted(
            "text_gdiplus", std::string(R"({"gradient":true,"gradient_color":65280,
                                             "gradient_opacity":50,"gradient_dir":)") +
                                dir + "}");
        EXPECT_EQ(text_of(gradient, "fill"),
                  std::string(R"({"angle":)") + angle +
                      R"(,"colors":["#ffffffff","#00ff0080"],"kind":"linear"})");
    }
    const PropertyMap outlined = converted(
        "text_gdiplus", R"({"outline":true,"bk_opacity":150,"bk_color":16711680})");
    EXPECT_DOUBLE_EQ(number_of(outlined, "outline_width"), 1.0 / 1080);
    EXPECT_EQ(text_of(outlined, "outline_color"), "1 1 1 1");
    EXPECT_EQ(text_of(outlined, "background"), "0 0 1 1");
    EXPECT_DOUBLE_EQ(
        number_of(converted("text_gdiplus", R"({"outline":true,"outline_size":6})"),
                  "outline_width"),
        3.0 / 1080);

    std::vector<std::string> problems;
    converted("text_gdiplus", R"({"read_from_file":true,"vertical":true})", &problems);
    EXPECT_EQ(problems,
              (std::vector<std::string>{
                  R"("T" reads its text from a file; imported with the text it had saved)",
                  R"("T" is vertical text in OBS; Studio writes it across)"}));
    EXPECT_EQ(estimate_wrapped_lines("ab\n\nabcde\n", 2), 1 + 1 + 3 + 1);
}

TEST(ObsGradientSources, StopsMidpointsAndDirectionMakeTheFill) {
    const PropertyMap plain = converted("gradient_source", "");
    EXPECT_EQ(text_of(plain, "fill"),
              R"({"angle":0.0,"colors":["#d1d1d1ff","#000000ff"],"kind":"linear"})");
    EXPECT_EQ(text_of(plain, "color"),
              fmt::format("{:g} {:g} {:g} 1", 209.0f / 255, 209.0f / 255, 209.0f / 255));
    const auto size = std::get<std::pair<double, double>>(plain.at("size"));
    EXPECT_DOUBLE_EQ(size.first, 1920.0 / 1080);
    EXPECT_DOUBLE_EQ(size.second, 1.0);

    struct Case {
        std::string_view settings;
        std::string_view fill;
    };
    for (const Case& c : {
             Case{R"({"steps":0,"rotation":0})",
                  R"({"angle":90.0,"colors":["#d1d1d1ff","#000000ff"],"kind":"linear"})"},
             Case{R"({"steps":2.5,"rotation":270,"srgb":1})",
                  R"({"angle":0.0,"colors":["#d1d1d1ff","#000000ff"],"kind":"linear"})"},
             Case{R"({"steps":2,"midpoint_2":130,"to_opacity_1":50,"from_opacity":-10,
                      "to_color_1":-5,"rotation":-180,"srgb":true})",
                  R"({"angle":270.0,"blend":"linear_light","colors":["#d1d1d100","#00000080","#000000ff"],"kind":"linear","midpoints":[50.0,100.0]})"},
         }) {
        EXPECT_EQ(text_of(converted("gradient_source", c.settings), "fill"), c.fill)
            << c.settings;
    }
    const PropertyMap many = converted("gradient_source", R"({"steps":12})");
    EXPECT_EQ(std::get<PropertyOpaque>(many.at("fill")).value.find("colors")->if_array()->size(),
              10u);
}

}  // namespace text_sources_cases
}  // namespace
}  // namespace tandra
