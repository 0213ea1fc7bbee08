// The canvas record with its role, size, frame rate and program binding: read from a collection
// document in object and array form, written in both forms, and the mending of a frame rate
// stored without a denominator.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "json/testing/record_test_support.h"
#include "model/records/scenes/canvas.h"

namespace tandra {
namespace {

using json::testing::expect_round_trips;
using json::testing::text_outcome;
using json::testing::value_outcome;

constexpr std::string_view canvas_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
constexpr std::string_view scene_id = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a6c";

Uuid id(std::string_view text) {
    return *parse_uuid(text);
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The canvas every case starts from, as typed and as written back.
const json::testing::Member typed_canvas[] = {
    {"id", quoted(canvas_id)},
    {"name", R"("Main")"},
    {"role", R"("main")"},
    {"resolution", "[1920, 1080]"},
    {"fps", R"({"num": 60, "den": 1})"},
    {"reference_height_px", "1080"},
    {"presence", R"("active")"},
    {"program", ""},
};
const json::testing::Member written_canvas[] = {
    {"id", quoted(canvas_id)},
    {"name", R"("Main")"},
    {"role", R"("main")"},
    {"resolution", "[1920,1080]"},
    {"fps", R"({"num":60,"den":1})"},
    {"reference_height_px", "1080"},
    {"presence", R"("active")"},
    {"program", ""},
};

// That canvas with one member's JSON replaced (an empty value leaves the member out).
std::string canvas_with(std::string_view key = {}, std::string_view value = {}) {
    return json::testing::object_text(typed_canvas, key, value);
}

// "ok " and how it is written back, with one member's written JSON replaced.
std::string ok_canvas(std::string_view key = {}, std::string_view value = {}) {
    return "ok " + json::testing::object_text(written_canvas, key, value, ",");
}

struct Case {
    std::string input;
    std::string outcome;
};

void expect_canvas_cases(std::span<const Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(value_outcome<Canvas>(c.input), c.outcome);
    }
}

TEST(Canvas, ProgramFollowsTheMainCanvasUnlessPinned) {
    const std::string uuid = quoted(scene_id);
    const std::string pinned = R"({"kind":"pinned","scene":)" + uuid + "}";
    const Case cases[] = {
        {canvas_with(), ok_canvas()},
        {canvas_with("program", R"({"kind": "follow_main"})"), ok_canvas()},
        {canvas_with("program", R"({"scene": "x", "kind": "follow_main"})"), ok_canvas()},
        {canvas_with("program", R"({"scene": )" + uuid + R"(, "kind": "pinned"})"),
         ok_canvas("program", pinned)},
        {canvas_with("program", R"(["pinned", )" + uuid + "]"), ok_canvas("program", pinned)},
        {canvas_with("program", R"(["follow_main"])"), ok_canvas()},
        {canvas_with("program", "null"),
         "invalid type: null, expected internally tagged enum ProgramBinding"},
        {canvas_with("program", R"("pinned")"),
         "invalid type: string \"pinned\", expected internally tagged enum ProgramBinding"},
        {canvas_with("program", "{}"), "missing field `kind`"},
        {canvas_with("program", "[]"), "missing field `kind`"},
        {canvas_with("program", R"({"kind": "pinned"})"), "missing field `scene`"},
        {canvas_with("program", R"({"kind": "Pinned"})"),
         "unknown variant `Pinned`, expected `follow_main` or `pinned`"},
        {canvas_with("program", R"({"kind": 1})"),
         "invalid type: integer `1`, expected variant identifier"},
        {canvas_with("program", R"({"kind": "pinned", "scene": 5})"),
         "invalid type: integer `5`, expected a formatted UUID string"},
        {canvas_with("program", R"({"kind": "pinned", "scene": "scene-1"})"),
         "UUID parsing failed: invalid character: found `s` at 1"},
        {canvas_with("program", R"(["follow_main", 1])"),
         "invalid length 1, expected 0 elements in sequence"},
        {canvas_with("program", R"(["pinned"])"),
         "invalid length 0, expected struct variant ProgramBinding::Pinned with 1 element"},
        {canvas_with("program", R"(["pinned", )" + uuid + ", 1]"),
         "invalid length 2, expected 1 element in sequence"},
    };
    expect_canvas_cases(cases);
}

TEST(Canvas, RoleIsANameOrAOneMemberObjectCarryingTheCustomNumber) {
    const std::string three_names = "one of `main`, `vertical`, `custom`";
    const Case cases[] = {
        {canvas_with("role", R"("vertical")"), ok_canvas("role", R"("vertical")")},
        {canvas_with("role", R"({"vertical": null})"), ok_canvas("role", R"("vertical")")},
        {canvas_with("role", R"({"main": null})"), ok_canvas()},
        {canvas_with("role", R"({"custom": 3})"), ok_canvas("role", R"({"custom":3})")},
        {canvas_with("role", R"({"custom": 255})"), ok_canvas("role", R"({"custom":255})")},
        {canvas_with("role", R"({"custom": 256})"), "invalid value: integer `256`, expected u8"},
        {canvas_with("role", R"({"custom": 300})"), "invalid value: integer `300`, expected u8"},
        {canvas_with("role", R"({"custom": -1})"), "invalid value: integer `-1`, expected u8"},
        {canvas_with("role", R"({"custom": 3.0})"),
         "invalid type: floating point `3.0`, expected u8"},
        {canvas_with("role", R"({"custom": null})"), "invalid type: null, expected u8"},
        {canvas_with("role", R"("custom")"),
         "invalid type: unit variant, expected newtype variant"},
        {canvas_with("role", R"({"vertical": 0})"), "invalid type: integer `0`, expected unit"},
        {canvas_with("role", R"({"vertical": {}})"), "invalid type: map, expected unit"},
        {canvas_with("role", R"("Vertical")"),
         "unknown variant `Vertical`, expected " + three_names},
        // The name is matched before its value is looked at; the count before the name.
        {canvas_with("role", R"({"square": 1})"),
         "unknown variant `square`, expected " + three_names},
        {canvas_with("role", "{}"), "invalid value: map, expected map with a single key"},
        {canvas_with("role", R"({"square": 1, "main": null})"),
         "invalid value: map, expected map with a single key"},
        {canvas_with("role", "0"), "invalid type: integer `0`, expected string or map"},
        {canvas_with("role", "null"), "invalid type: null, expected string or map"},
        {canvas_with("role", R"(["main"])"), "invalid type: sequence, expected string or map"},
    };
    expect_canvas_cases(cases);
}

TEST(Canvas, SizeRateNameAndPresenceAreCheckedAsRead) {
    const Case cases[] = {
        {canvas_with("resolution", "[1080, 1920]"), ok_canvas("resolution", "[1080,1920]")},
        {canvas_with("resolution", "[1080]"), "invalid length 1, expected a tuple of size 2"},
        {canvas_with("resolution", "[]"), "invalid length 0, expected a tuple of size 2"},
        {canvas_with("resolution", "[1080, 1920, 1]"),
         "invalid length 3, expected fewer elements in array"},
        {canvas_with("resolution", R"({"w": 1080})"),
         "invalid type: map, expected a tuple of size 2"},
        {canvas_with("resolution", "[1080, -1]"), "invalid value: integer `-1`, expected u32"},
        {canvas_with("resolution", "null"), "invalid type: null, expected a tuple of size 2"},
        {canvas_with("fps", R"({"num": 30000, "den": 1001})"),
         ok_canvas("fps", R"({"num":30000,"den":1001})")},
        {canvas_with("fps", "[60, 1]"), ok_canvas()},
        {canvas_with("fps", R"({"num": 60, "den": 0})"), ok_canvas("fps", R"({"num":60,"den":0})")},
        {canvas_with("fps", R"({"num": 60})"), "missing field `den`"},
        {canvas_with("fps", "[60]"), "invalid length 1, expected struct Rational with 2 elements"},
        {canvas_with("fps", "[60, 1, 1]"), "invalid length 3, expected fewer elements in array"},
        {canvas_with("fps", "60"), "invalid type: integer `60`, expected struct Rational"},
        {canvas_with("fps", R"({"num": 59.94, "den": 1})"),
         "invalid type: floating point `59.94`, expected u32"},
        {canvas_with("name", R"("  Vertical ")"), ok_canvas("name", R"("Vertical")")},
        {canvas_with("name", R"("")"), "a name can't be empty"},
        {canvas_with("name", R"(" \t ")"), "a name can't be empty"},
        {canvas_with("name", R"("Main\u0007")"), "a name can't contain control characters"},
        {canvas_with("name", "7"), "invalid type: integer `7`, expected a string"},
        {canvas_with("name", "null"), "invalid type: null, expected a string"},
        {canvas_with("presence", R"("hidden")"), ok_canvas("presence", R"("hidden")")},
        {canvas_with("presence", R"({"hidden": null})"), ok_canvas("presence", R"("hidden")")},
        {canvas_with("presence", R"("Hidden")"),
         "unknown variant `Hidden`, expected `active` or `hidden`"},
        {canvas_with("presence", "1"), "invalid type: integer `1`, expected string or map"},
        {canvas_with("reference_height_px", "1080.0"),
         "invalid type: floating point `1080.0`, expected u32"},
        {canvas_with("reference_height_px", "-1080"),
         "invalid value: integer `-1080`, expected u32"},
        {canvas_with("id", R"("{0190A1B2-C3D4-7E5F-8A9B-0C1D2E3F4A5B}")"), ok_canvas()},
        {canvas_with("id", "null"), "invalid type: null, expected a formatted UUID string"},
    };
    expect_canvas_cases(cases);
    std::string long_name(257, 'x');
    EXPECT_EQ(value_outcome<Canvas>(canvas_with("name", "\"" + long_name + "\"")),
              "a name can be at most 256 characters");
}

TEST(Canvas, RequiredMembersAreCheckedInOrderAfterTheValues) {
    const Case cases[] = {
        {canvas_with("id", ""), "missing field `id`"},
        {canvas_with("presence", ""), "missing field `presence`"},
        {R"({"presence": "active", "fps": [60, 1]})", "missing field `id`"},
        {R"({"id": )" + quoted(canvas_id) + "}", "missing field `name`"},
        // A faulty value is reported before any missing member.
        {R"({"resolution": [1]})", "invalid length 1, expected a tuple of size 2"},
        {canvas_with("Program", R"({"kind": "pinned"})"), ok_canvas()},
        {R"("Main")", "invalid type: string \"Main\", expected struct Canvas"},
        {"null", "invalid type: null, expected struct Canvas"},
    };
    expect_canvas_cases(cases);
}

TEST(Canvas, ArrayFormMayLeaveOffOnlyTheProgram) {
    const std::string six =
        "[" + quoted(canvas_id) + R"(, "Main", "main", [1920, 1080], [60, 1], 1080)";
    const std::string pinned = R"({"kind":"pinned","scene":)" + quoted(scene_id) + "}";
    const Case cases[] = {
        {six + R"(, "active"])", ok_canvas()},
        {six + R"(, "active", )" + pinned + "]", ok_canvas("program", pinned)},
        {six + "]", "invalid length 6, expected struct Canvas with 8 elements"},
        {six + R"(, "active", {"kind": "follow_main"}, 1])",
         "invalid length 9, expected fewer elements in array"},
        {"[]", "invalid length 0, expected struct Canvas with 8 elements"},
    };
    expect_canvas_cases(cases);
}

Canvas vertical_canvas() {
    Canvas c;
    c.id = id(canvas_id);
    c.name = *parse_name("Vertical");
    c.role = canvas_roles::Custom{3};
    c.resolution = {1080, 1920};
    c.fps = {30000, 1001};
    c.reference_height_px = 1920;
    c.presence = CanvasPresence::hidden;
    c.program = program_bindings::Pinned{id(scene_id)};
    return c;
}

TEST(Canvas, WrittenInDeclarationOrderAndAsASortedDocument) {
    EXPECT_EQ(*json::to_compact(vertical_canvas()),
              R"({"id":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b","name":"Vertical",)"
              R"("role":{"custom":3},"resolution":[1080,1920],"fps":{"num":30000,"den":1001},)"
              R"("reference_height_px":1920,"presence":"hidden",)"
              R"("program":{"kind":"pinned","scene":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a6c"}})");
    EXPECT_EQ(json::to_compact_text(*json::to_document(vertical_canvas())),
              R"({"fps":{"den":1001,"num":30000},"id":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b",)"
              R"("name":"Vertical","presence":"hidden",)"
              R"("program":{"kind":"pinned","scene":"0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a6c"},)"
              R"("reference_height_px":1920,"resolution":[1080,1920],"role":{"custom":3}})");
    Canvas following = vertical_canvas();
    following.program = program_bindings::FollowMain{};
    following.role = canvas_roles::Vertical{};
    const json::Value document = *json::to_document(following);
    EXPECT_EQ(document.find("program"), nullptr);
    EXPECT_EQ(*document.find("role"), json::Value("vertical"));
}

TEST(Canvas, RoundTripsThroughBothForms) {
    expect_round_trips(vertical_canvas());
    Canvas main = vertical_canvas();
    main.role = canvas_roles::Main{};
    main.program = program_bindings::FollowMain{};
    expect_round_trips(main);
    main.role = canvas_roles::Vertical{};
    expect_round_trips(main);
}

// A role inside the body of a tagged value, which is read from buffered content.
struct RoleBody {
    CanvasRole role;
    friend bool operator==(const RoleBody&, const RoleBody&) = default;
};
constexpr auto describe(json::As<RoleBody>) {
    return json::fields(json::required("role", &RoleBody::role));
}
using RoleProbe = std::variant<RoleBody>;
constexpr auto describe(json::As<RoleProbe>) {
    return json::internally_tagged<RoleProbe>("Probe", "kind",
                                              json::struct_variant<RoleBody>("probe", "Probe"));
}

TEST(Canvas, RoleReadsFromTextAndBufferedBodiesByTheSameRules) {
    const Case cases[] = {
        {R"({"custom": 7})", R"(ok {"custom":7})"},
        {R"( "vertical" )", R"(ok "vertical")"},
        {R"({"main": null, "vertical": null})",
         "invalid value: map, expected map with a single key at line 1 column 26"},
        {R"({"custom": 7, "main": null})",
         "invalid value: map, expected map with a single key at line 1 column 21"},
        {R"("custom")", "invalid type: unit variant, expected newtype variant at line 1 column 8"},
        {R"({"vertical": {}})", "invalid type: map, expected unit at line 1 column 13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(text_outcome<CanvasRole>(c.input), c.outcome);
    }
    // A buffered body also takes {} for a variant without data, as its unit enumerations do.
    EXPECT_EQ(value_outcome<RoleProbe>(R"({"kind": "probe", "role": {"vertical": {}}})"),
              R"(ok {"kind":"probe","role":"vertical"})");
    EXPECT_EQ(text_outcome<RoleProbe>(R"({"kind": "probe", "role": {"custom": 2}})"),
              R"(ok {"kind":"probe","role":{"custom":2}})");
    EXPECT_EQ(value_outcome<RoleProbe>(R"({"kind": "probe", "role": {"a": 1, "b": 2}})"),
              "invalid value: map, expected map with a single key");
}

// ---- Mending a frame rate without a denominator ----

Canvas canvas_of(std::string_view name, CanvasRole role, Rational fps, uint8_t last_id_byte) {
    Canvas c;
    c.id.bytes[15] = last_id_byte;
    c.name = *parse_name(name);
    c.role = role;
    c.fps = fps;
    return c;
}

TEST(Canvas, FrameRatesWithoutADenominatorAreMendedAndReported) {
    using canvas_roles::Custom;
    using canvas_roles::Main;
    using canvas_roles::Vertical;
    struct RepairCase {
        std::string_view what;
        std::vector<Canvas> canvases;
        std::vector<Rational> mended;  // every canvas's rate afterwards, in list order
        std::vector<size_t> repaired;  // the positions reported, in order
    };
    const RepairCase cases[] = {
        {"nothing broken",
         {canvas_of("Main", Main{}, {30, 1}, 1), canvas_of("Vertical", Vertical{}, {15, 1}, 2)},
         {{30, 1}, {15, 1}},
         {}},
        {"the main canvas gets the default rate",
         {canvas_of("Main", Main{}, {30, 0}, 1)},
         {default_canvas_fps},
         {0}},
        {"another canvas follows the main rate",
         {canvas_of("Vertical", Vertical{}, {25, 0}, 2), canvas_of("Main", Main{}, {30, 1}, 1)},
         {{30, 1}, {30, 1}},
         {0}},
        {"both broken: the others follow the mended main rate",
         {canvas_of("Main", Main{}, {0, 0}, 1), canvas_of("Vertical", Vertical{}, {30, 0}, 2),
          canvas_of("Side", Custom{4}, {24000, 1001}, 3)},
         {default_canvas_fps, default_canvas_fps, {24000, 1001}},
         {0, 1}},
        {"no main canvas", {canvas_of("Side", Custom{1}, {50, 0}, 3)}, {default_canvas_fps}, {0}},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Canvas> canvases = c.canvases;
        const std::vector<FrameRateRepair> repairs = repair_frame_rates(canvases);
        ASSERT_EQ(repairs.size(), c.repaired.size());
        for (size_t i = 0; i < repairs.size(); ++i) {
            const Canvas& before = c.canvases[c.repaired[i]];
            EXPECT_EQ(repairs[i], (FrameRateRepair{before.id, before.name, before.fps,
                                                   canvases[c.repaired[i]].fps}));
        }
        for (size_t i = 0; i < canvases.size(); ++i) {
            EXPECT_EQ(canvases[i].fps, c.mended[i]) << i;
            EXPECT_EQ(canvases[i].id, c.canvases[i].id);
        }
    }
}

TEST(Canvas, AZeroDenominatorReadFromAFileIsMendedBeforeItIsUsed) {
    auto read = json::read_value<Canvas>(
        *json::parse_json_value(canvas_with("fps", R"({"num": 30, "den": 0})")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->fps, (Rational{30, 0}));
    std::vector<Canvas> canvases{*read};
    const auto repairs = repair_frame_rates(canvases);
    ASSERT_EQ(repairs.size(), 1u);
    EXPECT_EQ(repairs[0].name.text(), "Main");
    EXPECT_EQ(repairs[0].stored, (Rational{30, 0}));
    EXPECT_EQ(repairs[0].repaired, default_canvas_fps);
    EXPECT_EQ(canvases[0].fps, default_canvas_fps);
}

}  // namespace
}  // namespace tandra
