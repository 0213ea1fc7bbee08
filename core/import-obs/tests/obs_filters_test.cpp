// OBS filter entries become filters of ours: which kinds carry over and with what settings,
// crops that keep their meaning only at the head of the chain, image masks and their files,
// and filters that would do nothing here.

#include <gtest/gtest.h>

#include <cmath>
#include <fmt/format.h>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import-obs/scenes/obs_filters.h"
#include "import_fixtures.h"

namespace tandra {
namespace {
namespace obs_filters_cases {


const Uuid owner_id = *parse_uuid_opt("61111111-2222-4333-8444-555555555555");
const Uuid filter_id = *parse_uuid_opt("71111111-2222-4333-8444-555555555555");

std::optional<commands::AddFilter> converted(std::string_view entry) {
    return convert_obs_filter(owner_id, fx::parsed(entry), filter_id);
}

// A property as compact JSON text of its typed value ({"t": kind, "v": value}).
std::string prop(const commands::AddFilter& filter, std::string_view key) {
    const auto found = filter.props.values.find(key);
    if (found == filter.props.values.end()) {
        return "none";
    }
    const Value& value = found->second;
    if (const auto* d = std::get_if<double>(&value)) {
        return fmt::format("{:g}", *d);
    }
    if (const auto* i = std::get_if<int64_t>(&value)) {
        return fmt::format("int {}", *i);
    }
    if (const auto* b = std::get_if<bool>(&value)) {
        return *b ? "true" : "false";
    }
    if (const auto* e = std::get_if<PropertyEnum>(&value)) {
        return "=" + e->text;
    }
    if (const auto* p = std::get_if<PropertyPath>(&value)) {
        return "path " + p->text;
    }
    if (const auto* c = std::get_if<Rgba>(&value)) {
        return fmt::format("rgba {:g} {:g} {:g} {:g}", std::round(c->r * 255), std::round(c->g * 255),
                           std::round(c->b * 255), std::round(c->a * 255));
    }
    return "?";
}

TEST(ObsFilterConversion, EachKnownFilterCarriesItsSettingsAndTheRestYieldNothing) {
    struct Case {
        std::string_view entry;
        std::string_view kind;  // empty: nothing
        std::vector<std::pair<std::string_view, std::string_view>> props;
    };
    const Case cases[] = {
        {R"({"id":"gain_filter"})", "tandra.filter.gain", {{"db", "0"}}},
        {R"({"id":"gain_filter","settings":{"db":-3.5}})", "tandra.filter.gain", {{"db", "-3.5"}}},
        {R"({"versioned_id":"color_filter_v2","id":"color_filter",
             "settings":{"color_add":4278190335,"color_multiply":-1}})",
         "tandra.filter.color_correction",
         {{"opacity", "1"}, {"color_add", "rgba 255 0 0 255"},
          {"color_multiply", "rgba 255 255 255 255"}}},
        {R"({"id":"color_filter"})", "", {}},
        {R"({"versioned_id":7,"id":"gain_filter"})", "", {}},
        {R"({"id":"scroll_filter","settings":{"cx":0.4,"cy":10000,"speed_x":900}})",
         "tandra.filter.scroll",
         {{"cx", "1"}, {"cy", "8192"}, {"speed_x", "500"}, {"loop", "true"},
          {"limit_cx", "false"}}},
        {R"({"id":"scroll_filter"})", "tandra.filter.scroll", {{"cx", "100"}, {"cy", "100"}}},
        {R"({"id":"vintage_filter","settings":{"type":"blackWhite"}})", "tandra.filter.effect",
         {{"effect", "=bw"}, {"amount", "1"}}},
        {R"({"id":"vintage_filter","settings":{"type":3}})", "tandra.filter.effect",
         {{"effect", "=sepia"}}},
        {R"({"id":"vintage_filter","settings":{"type":"negative"}})", "", {}},
        {R"({"id":"expander_filter"})", "tandra.filter.expander",
         {{"detection", "=rms"}, {"ratio", "2"}, {"threshold_db", "-40"}}},
        {R"({"id":"expander_filter","settings":{"detector":"Peak"}})", "tandra.filter.expander",
         {{"detection", "=peak"}}},
        {R"({"id":"compressor_filter","settings":{"ratio":4}})", "tandra.filter.compressor",
         {{"ratio", "4"}, {"knee_db", "0"}, {"threshold_db", "-18"}}},
        {R"({"id":"noise_gate_filter"})", "tandra.filter.noise_gate",
         {{"open_db", "-26"}, {"close_db", "-32"}, {"hold_ms", "200"}}},
        {R"({"id":"noise_suppress_filter_v2","settings":{"method":"speex"}})", "", {}},
        {R"({"id":"noise_suppress_filter_v2"})", "tandra.filter.noise_suppress", {}},
        {R"({"id":"noise_suppress_filter"})", "", {}},
        {R"({"id":"obs_stroke_filter","settings":{"stroke_position":0}})", "", {}},
        {R"({"id":"obs_stroke_filter","settings":{"stroke_position":-1}})", "", {}},
        {R"({"id":"obs_stroke_filter","settings":{"stroke_position":2,"stroke_size":200}})",
         "tandra.filter.outline", {{"mode", "=inner"}, {"width", "96"},
                                   {"color", "rgba 255 255 255 255"}}},
        {R"({"id":"obs_stroke_filter","settings":{"stroke_position":1.5}})",
         "tandra.filter.outline", {{"mode", "=outer"}}},
        {R"({"id":"obs_stroke_filter","settings":{"stroke_fill_type":2}})", "", {}},
        {R"({"id":"chroma_key_filter_v2","settings":{"key_color_type":"red"}})",
         "tandra.filter.chroma_key",
         {{"key", "=green"}, {"similarity", "0.4"}, {"key_color", "none"}}},
        {R"({"id":"chroma_key_filter_v2","settings":{"key_color_type":"custom"}})",
         "tandra.filter.chroma_key", {{"key", "=custom"}, {"key_color", "rgba 0 255 0 255"}}},
        {R"({"id":"nv_greenscreen_filter","settings":{"mode":3,"processing_interval":99}})",
         "tandra.filter.bg_removal", {{"edge", "=fast"}, {"interval", "30"},
                                      {"background", "=transparent"}}},
        {R"({"id":"shader_filter","settings":{"from_file":true,
             "shader_file_name":"C:\\fx/shaders\\Pulse.Shader.hlsl"}})",
         "tandra.filter.shader", {{"shader", "=pulse"}, {"max_growth_pixels", "200"}}},
        {R"({"id":"shader_filter","settings":{"from_file":false,
             "shader_file_name":"pulse.shader"}})", "", {}},
        {R"({"id":"shader_filter","settings":{"from_file":true,"shader_file_name":"wobble.fx"}})",
         "", {}},
        {R"({"id":"shader_filter","settings":{"from_file":true,"shader_file_name":"border.shader",
             "expand_left":3,"expand_bottom":9,"expand_top":-20}})",
         "tandra.filter.shader", {{"thickness", "9"}}},
        {R"({"id":"shader_filter","settings":{"from_file":true,
             "shader_file_name":"simple_gradient.shader","Lens_Flair":true}})", "", {}},
        {R"({"id":"shader_filter","settings":{"from_file":true,
             "shader_file_name":"simple_gradient.shader","speed_percentage":900}})",
         "tandra.filter.shader", {{"speed", "5"}, {"amount", "0.9"}}},
        {R"({"id":"streamfx-filter-blur","settings":{"Filter.Blur.Type":"gaussian",
             "Filter.Blur.Size":100}})", "tandra.filter.blur",
         {{"kind", "=gaussian"}, {"radius", "160"}}},
        {R"({"id":"streamfx-filter-blur"})", "tandra.filter.blur",
         {{"kind", "=box"}, {"radius", "5"}, {"direction", "none"}}},
        {R"({"id":"streamfx-filter-blur","settings":{"Filter.Blur.Type":"dual_filtering"}})", "",
         {}},
        {R"({"id":"streamfx-filter-blur","settings":{"Filter.Blur.SubType":"rotational",
             "Filter.Blur.Angle":-400}})", "tandra.filter.blur",
         {{"direction", "=spin"}, {"spin", "180"}, {"center_x", "0.5"}}},
        {R"({"id":"streamfx-filter-blur","settings":{"Filter.Blur.Mask":true,
             "Filter.Blur.Mask.Type":1}})", "", {}},
        {R"({"id":"streamfx-filter-blur","settings":{"Filter.Blur.Mask":true,
             "Filter.Blur.Mask.Region.Left":25}})", "tandra.filter.blur",
         {{"region", "true"}, {"region_left", "0.25"}, {"invert", "none"}}},
        {R"({"id":"streamfx-filter-color-grade"})", "tandra.filter.color_grade",
         {{"lift", "0"}, {"gamma_g", "0"}, {"gain_r", "1"}, {"gain", "1"}, {"offset_b", "0"},
          {"tint_midtone_b", "1"}, {"tint_mode", "=linear"}, {"tint_detection", "=luma"},
          {"tint_exponent", "1.5"}, {"saturation", "1"}}},
        {R"({"id":"streamfx-filter-color-grade","settings":{"Filter.ColorGrade.Tint.Mode":2.7,
             "Filter.ColorGrade.Tint.Detection":0}})", "tandra.filter.color_grade",
         {{"tint_mode", "=exp2"}, {"tint_detection", "=hsv"}}},
        {R"({"id":"zz_unknown_filter"})", "", {}},
        {R"("gain_filter")", "", {}},
    };
    for (const Case& c : cases) {
        const std::optional<commands::AddFilter> filter = converted(c.entry);
        ASSERT_EQ(filter.has_value(), !c.kind.empty()) << c.entry;
        if (!filter) {
            continue;
        }
        EXPECT_EQ(filter->type_id, c.kind) << c.entry;
        EXPECT_EQ(filter->source, owner_id);
        EXPECT_EQ(filter->id, filter_id);
        EXPECT_FALSE(filter->index.has_value());
        for (const auto& [key, want] : c.props) {
            EXPECT_EQ(prop(*filter, key), want) << key << " of " << c.entry;
        }
    }
}

TEST(ObsFilterConversion, TheGaussianLinearBlurFindsItsSigmaByTheDensityAtItsRadius) {
    // r = 5 + 1: the first sigma (in 0.002 steps) whose density at 6 is above 1/640.
    const std::optional<commands::AddFilter> filter = converted(
        R"({"id":"streamfx-filter-blur","settings":{"Filter.Blur.Type":"gaussian_linear"}})");
    ASSERT_TRUE(filter);
    const double radius = std::get<double>(filter->props.values.at("radius"));
    const double sigma = radius / 2.5;
    const auto density = [](double s) {
        return std::exp(-36 / (2 * s * s)) / (s * std::sqrt(2 * 3.14159265358979323846));
    };
    EXPECT_GT(density(sigma), 0.0015625);
    EXPECT_LE(density(sigma - 0.002), 0.0015625);
}

TEST(ObsFilterConversion, NamesAndEnabledFlagsFollowTheEntry) {
    EXPECT_EQ(converted(R"({"id":"gain_filter"})")->name, "Filter");
    EXPECT_EQ(converted(R"({"id":"gain_filter","name":""})")->name, "");
    EXPECT_FALSE(converted(R"({"id":"gain_filter","enabled":false})")->enabled);
    EXPECT_TRUE(converted(R"({"id":"gain_filter","enabled":0})")->enabled);
}

TEST(ObsCropAndMaskFilters, CropsCarryTheirEdgesAndKeepTheirMeaningOnlyAtTheHeadOfTheChain) {
    const commands::AddFilter absolute = convert_crop_filter(
        owner_id, fx::parsed(R"({"id":"crop_filter","settings":{"relative":false,"cx":640,
                                 "cy":360,"left":-20,"top":12.5}})"),
        filter_id);
    EXPECT_EQ(absolute.name, "Crop");
    EXPECT_EQ(prop(absolute, "width"), "int 640");
    EXPECT_EQ(prop(absolute, "height"), "int 360");
    EXPECT_EQ(prop(absolute, "absolute"), "true");
    EXPECT_EQ(prop(absolute, "left"), "int -20");
    EXPECT_EQ(prop(absolute, "top"), "int 0");
    EXPECT_EQ(prop(absolute, "right"), "none");
    const commands::AddFilter relative =
        convert_crop_filter(owner_id, fx::parsed(R"({"id":"crop_filter"})"), filter_id);
    EXPECT_EQ(prop(relative, "bottom"), "int 0");
    EXPECT_EQ(prop(relative, "absolute"), "none");

    struct Case {
        std::string_view filters;
        size_t position;
        bool first;
        std::optional<size_t> resize;  // the first filter before it that may change the size
    };
    for (const Case& c : {
             Case{R"([{"id":"crop_filter"}])", 0, true, std::nullopt},
             Case{R"([{"id":"color_filter","versioned_id":"color_filter_v2"},
                      {"id":"crop_filter"}])", 1, true, std::nullopt},
             Case{R"([{"id":"freeze_filter"},{"id":"move_source_filter"},{"id":"crop_filter"}])",
                  2, true, std::nullopt},
             Case{R"([{"id":"scroll_filter"},{"id":"crop_filter"}])", 1, false, 0},
             Case{R"([{"id":"chroma_key_filter_v2"},{"id":"crop_filter"}])", 1, false, 0},
             Case{R"([7,{"id":"crop_filter"}])", 1, false, 0},
             Case{R"([{"id":"color_filter"},{"id":"clut_filter"},{"id":"scroll_filter"},
                      {"id":"crop_filter"}])", 3, false, 1},
         }) {
        EXPECT_EQ(crop_is_first_geometry_change(fx::parsed(c.filters), c.position), c.first)
            << c.filters;
        EXPECT_EQ(first_size_change_before(fx::parsed(c.filters), c.position), c.resize)
            << c.filters;
    }
}

TEST(ObsCropAndMaskFilters, MasksFindTheirPictureOrListItAndReadTheirOpacityByVersion) {
    const auto nowhere = [](std::string_view) { return std::optional<std::string>(); };
    const auto here = [](std::string_view path) {
        return std::optional<std::string>("/found" + std::string(path));
    };
    struct Case {
        std::string_view entry;
        bool found;
        std::string_view kind;  // empty: nothing
        std::string_view file;
        std::string_view opacity;
        size_t missing;
    };
    for (const Case& c : {
             Case{R"({"id":"mask_filter","settings":{"type":"blend_mul_filter.effect",
                      "image_path":"/m.png"}})", false, "multiply", "path /m.png", "1", 1},
             Case{R"({"id":"mask_filter","settings":{"image_path":"/m.png","opacity":50}})",
                  true, "color", "path /found/m.png", "0.5", 0},
             Case{R"({"id":"mask_filter","versioned_id":"mask_filter_v2",
                      "settings":{"opacity":0.5}})", false, "color", "path ", "0.5", 0},
             Case{R"({"id":"mask_filter","settings":{"opacity":150}})", false, "color", "path ",
                  "1", 0},
             Case{R"({"id":"mask_filter","settings":{"type":"blend_weird.effect",
                      "image_path":"/m.png"}})", false, "", "", "", 0},
         }) {
        ImportReport report;
        const std::optional<commands::AddFilter> mask =
            c.found ? convert_mask_filter(owner_id, fx::parsed(c.entry), filter_id, here, "Camera",
                                          report)
                    : convert_mask_filter(owner_id, fx::parsed(c.entry), filter_id, nowhere,
                                          "Camera", report);
        ASSERT_EQ(mask.has_value(), !c.kind.empty()) << c.entry;
        EXPECT_EQ(report.missing_files.size(), c.missing) << c.entry;
        if (!mask) {
            continue;
        }
        EXPECT_EQ(mask->name, "Image mask");
        EXPECT_EQ(prop(*mask, "kind"), "=" + std::string(c.kind)) << c.entry;
        EXPECT_EQ(prop(*mask, "file"), c.file) << c.entry;
        EXPECT_EQ(prop(*mask, "opacity"), c.opacity) << c.entry;
        if (c.missing == 1) {
            EXPECT_EQ(report.missing_files[0],
                      (std::pair<std::string, std::string>{"Camera (mask)", "/m.png"}));
        }
    }
}

TEST(ObsFilterConversion, FiltersThatWouldDoNothingSayWhy) {
    EXPECT_EQ(inert_filter_reason(fx::parsed(R"({"id":"hdr_tonemap_filter"})")),
              "OBS's HDR tone mapping changes only HDR pictures, and every picture Studio takes "
              "in is SDR, so it would never run");
    const std::string unpicked = "a Move Value with no setting picked changes nothing";
    EXPECT_EQ(inert_filter_reason(fx::parsed(R"({"id":"move_value_filter"})")), unpicked);
    EXPECT_EQ(inert_filter_reason(fx::parsed(
                  R"({"id":"move_audio_value_filter","settings":{"setting_name":""}})")),
              unpicked);
    EXPECT_FALSE(inert_filter_reason(
        fx::parsed(R"({"id":"move_value_filter","settings":{"setting_name":"opacity"}})")));
    EXPECT_FALSE(inert_filter_reason(
        fx::parsed(R"({"id":"move_value_filter","settings":{"move_value_type":1}})")));
    EXPECT_FALSE(inert_filter_reason(fx::parsed(R"({"id":"gain_filter"})")));
}

const std::vector<Filter>& chain_of(const ModelState& state, std::string_view name) {
    static const std::vector<Filter> none;
    if (const Source* source = fx::source_named(state, name)) {
        return source->filters;
    }
    if (const Scene* scene = fx::scene_named(state, name)) {
        return scene->filters;
    }
    ADD_FAILURE() << "no " << name;
    return none;
}

TEST(ObsFilterImport, SourcesAndScenesKeepTheirFiltersInOrderWithTheirOutcomesCounted) {
    const ImportedCollection done = fx::imported(R"({"sources":[
        {"id":"color_source","name":"Camera","filters":[
            {"id":"crop_filter","name":"Head crop"},
            {"id":"scroll_filter","name":"Blur"},
            {"id":"crop_filter","name":"Late crop"},
            {"id":"gain_filter","name":"blur"},
            {"id":"hdr_tonemap_filter","name":"Tone"},
            {"id":"zz_filter","name":"Odd"},
            {"id":"color_filter","versioned_id":"color_filter_v2","name":"Grade"},
            {"id":"ndi_filter","name":"Out"}]},
        {"id":"slideshow","name":"Slides","filters":[{"id":"crop_filter"}]},
        {"id":"color_source","name":"","filters":[{"id":"gain_filter"},
                                                   {"id":"ndi_filter","name":"Out"}]},
        {"id":"scene","name":"Main","filters":[{"id":"gain_filter","name":"Lift"}]},
        {"id":"scene","name":"","filters":[{"id":"chroma_key_filter_v2"}]}]})");
    const std::vector<Filter>& camera = chain_of(done.collection, "Camera");
    std::vector<std::string> names;
    for (const Filter& filter : camera) {
        names.push_back(filter.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Head crop", "Blur", "blur (2)", "Grade"}));
    ASSERT_EQ(chain_of(done.collection, "Main").size(), 1u);
    EXPECT_EQ(chain_of(done.collection, "Main")[0].type_id, "tandra.filter.gain");
    EXPECT_TRUE(chain_of(done.collection, "Slides").empty());

    EXPECT_EQ(done.report.filters_imported,
              (std::map<std::string, uint64_t>{{"color_filter", 1},
                                               {"crop_filter", 1},
                                               {"gain_filter", 2},
                                               {"ndi_filter", 1},
                                               {"scroll_filter", 1}}));
    // The refused source and scene take their filters with them, the NDI output aside; the
    // slideshow's crop is not imported, the crop behind the scroll is left out for its place.
    EXPECT_EQ(done.report.missing_filters,
              (std::map<std::string, uint64_t>{{"chroma_key_filter_v2", 1},
                                               {"crop_filter", 1},
                                               {"gain_filter", 1},
                                               {"zz_filter", 1}}));
    EXPECT_EQ(done.report.crops_after_resize,
              std::vector<std::string>{"\"Late crop\" on \"Camera\", after \"Blur\""});
    EXPECT_EQ(done.report.inert_filters,
              std::vector<std::string>{
                  "\"Tone\" on \"Camera\": OBS's HDR tone mapping changes only HDR pictures, and "
                  "every picture Studio takes in is SDR, so it would never run"});
    const Source* source = fx::source_named(done.collection, "Camera");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(std::get<PropertyText>(source->props.values.at("ndi_send_name")).text,
              "Out (Camera)");
    EXPECT_EQ(std::get<PropertyEnum>(source->props.values.at("ndi_send")).text, "video");

    const auto renamed = std::ranges::find(done.report.name_changes, std::string("blur"),
                                           &ImportReport::NameChange::obs_name);
    ASSERT_NE(renamed, done.report.name_changes.end());
    EXPECT_EQ(renamed->kind, "filter on \"Camera\"");
    EXPECT_EQ(renamed->studio_name, "blur (2)");
    // The renamed filter answers to its OBS name among its source's filters.
    bool aliased = false;
    for (const auto& [key, alias] : done.collection.aliases) {
        aliased = aliased || (alias.name.text() == "blur" && alias.target == camera[2].id &&
                              alias.name_space == Namespace{namespaces::FiltersOf{source->id}});
    }
    EXPECT_TRUE(aliased);
    const std::string text = write_import_report(done.report);
    EXPECT_NE(text.find("  Filters imported: 6 (1 color correction, 1 crop, 2 gain, 1 NDI\u00ae output "
                        "(now the source's Send as NDI), 1 scroll_filter)\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  Filters Studio doesn't have yet, not imported: 4 (1 "
                        "chroma_key_filter_v2, 1 crop_filter, 1 gain_filter, 1 zz_filter); import "
                        "again once they land\n"),
              std::string::npos)
        << text;
}

TEST(ObsFilterImport, ACropBehindAFilterThatMayResizeIsToldApartFromFiltersStudioLacks) {
    struct Case {
        std::string_view filters;
        std::vector<std::string_view> lines;    // in the report, in this order
        std::vector<std::string_view> unsaid;   // nowhere in the report
    };
    for (const Case& c : {
             // A camera keyed, its background removed, graded through a LUT, then cropped.
             Case{R"([{"id":"chroma_key_filter","versioned_id":"chroma_key_filter_v2",
                       "name":"Chroma Key"},
                      {"id":"background_removal","name":"Background Removal"},
                      {"id":"color_filter","versioned_id":"color_filter_v2","name":"Grade"},
                      {"id":"clut_filter","name":"Apply LUT"},
                      {"id":"crop_filter","name":"Crop/Pad"},
                      {"id":"scroll_filter","name":"Scroll"}])",
                  {"  Filters imported: 3 (1 chroma key, 1 color correction, 1 scroll_filter)\n",
                   "  Crops left out, since a filter before them may change the picture's size: "
                   "1\n    \"Crop/Pad\" on \"Camera\", after \"Background Removal\"\n",
                   "  Filters Studio doesn't have yet, not imported: 2 (1 background_removal, 1 "
                   "clut_filter); import again once they land\n"},
                  {"crop_filter", "1 crop"}},
             Case{R"([{"id":"scroll_filter","name":"Scroll"},{"id":"crop_filter","name":"Crop"}])",
                  {"  Filters imported: 1 (1 scroll_filter)\n",
                   "  Crops left out, since a filter before them may change the picture's size: "
                   "1\n    \"Crop\" on \"Camera\", after \"Scroll\"\n"},
                  {"crop_filter", "doesn't have yet", "once they land"}},
             Case{R"([{"id":"crop_filter","name":"Crop"},{"id":"scroll_filter","name":"Scroll"}])",
                  {"  Filters imported: 2 (1 crop, 1 scroll_filter)\n"},
                  {"crop_filter", "Crops left out", "doesn't have yet"}},
         }) {
        const ImportedCollection done = fx::imported(
            std::string(R"({"sources":[{"id":"color_source","name":"Camera","filters":)") +
            std::string(c.filters) + "}]}");
        const std::string text = write_import_report(done.report);
        size_t at = 0;
        for (std::string_view wanted : c.lines) {
            const size_t found = text.find(wanted, at);
            EXPECT_NE(found, std::string::npos) << wanted << "\n" << text;
            at = found == std::string::npos ? at : found + wanted.size();
        }
        for (std::string_view never : c.unsaid) {
            EXPECT_EQ(text.find(never), std::string::npos) << never << "\n" << text;
        }
    }
}

TEST(ObsFilterImport, NdiOutputSendsWhatTheSourceHasUnderItsTemplateName) {
    struct Case {
        std::string_view source;
        std::string_view sends;
        std::string_view name;
    };
    for (const Case& c : {
             Case{R"({"id":"color_source","name":"Cam","filters":[{"id":"ndi_filter",
                      "name":"Out","settings":{"ndi_filter_ndiname":"${source} - ${filter} - ${source}"}}]})",
                  "video", "Cam - Out - Cam"},
             Case{R"({"id":"browser_source","name":"Cam","filters":[{"id":"ndi_filter",
                      "settings":{"ndi_filter_ndiname":"   "}}]})", "video_audio", "NDI (Cam)"},
             Case{R"({"id":"color_source","name":"Cam","filters":[
                      {"id":"ndi_filter","enabled":false,"name":"Off"},
                      {"id":"ndi_audiofilter","name":"Sound"}]})", "audio", "Sound (Cam)"},
             Case{R"({"id":"color_source","name":"Cam","filters":[{"id":"ndi_filter",
                      "name":"${source}"}]})", "video", "${source} (Cam)"},
         }) {
        const ImportedCollection done =
            fx::imported(std::string(R"({"sources":[)") + std::string(c.source) + "]}");
        const Source* source = fx::source_named(done.collection, "Cam");
        ASSERT_NE(source, nullptr) << c.source;
        EXPECT_EQ(std::get<PropertyEnum>(source->props.values.at("ndi_send")).text, c.sends)
            << c.source;
        EXPECT_EQ(std::get<PropertyText>(source->props.values.at("ndi_send_name")).text, c.name)
            << c.source;
    }
}

}  // namespace obs_filters_cases
}  // namespace
}  // namespace tandra
