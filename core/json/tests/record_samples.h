#pragma once
// Small records for the tests of the record mechanism, each shaped like a record family of the
// core: a transaction with tagged origins and commands, the NDI output settings, unit
// enumerations, a tagged match family, the typed property value, a transition with its kind
// spread into it, and a recursive condition tree.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "json/record.h"
#include "json/text_reader.h"
#include "json/value.h"

namespace record_samples {

using namespace tandra;

// ---- Unit enumerations ----

enum class BorderStyle : uint8_t { flat, tube };
enum class Monitor : uint8_t { off, monitor_only, monitor_and_output };
enum class Protocol : uint8_t { vmc };
enum class EaseMode : uint8_t { in, out, in_out };
enum class Holiday : uint8_t { christmas, halloween, easter };
enum class BlendMode : uint8_t { normal, additive, subtract };
enum class NdiAudio : uint8_t { program, tracks };
enum class NdiExtra : uint8_t { none, preview, scene };

constexpr auto describe(json::As<BorderStyle>) {
    return json::unit_enum<BorderStyle>("BorderStyle", "flat", "tube");
}
constexpr auto describe(json::As<Monitor>) {
    return json::unit_enum<Monitor>("Monitor", "off", "monitor_only", "monitor_and_output");
}
constexpr auto describe(json::As<Protocol>) {
    return json::unit_enum<Protocol>("Protocol", "vmc");
}
constexpr auto describe(json::As<EaseMode>) {
    return json::unit_enum<EaseMode>("EaseMode", "in", "out", "in_out");
}
constexpr auto describe(json::As<Holiday>) {
    return json::unit_enum<Holiday>("Holiday", "christmas", "halloween", "easter");
}
constexpr auto describe(json::As<BlendMode>) {
    return json::unit_enum<BlendMode>("BlendMode", "normal", "additive", "subtract");
}
constexpr auto describe(json::As<NdiAudio>) {
    return json::unit_enum<NdiAudio>("NdiAudio", "program", "tracks");
}
constexpr auto describe(json::As<NdiExtra>) {
    return json::unit_enum<NdiExtra>("NdiExtra", "none", "preview", "scene");
}

// A record holding the enumerations.
struct Border {
    BorderStyle style = BorderStyle::flat;
    Monitor monitor = Monitor::off;
    std::optional<Protocol> protocol;
    friend bool operator==(const Border&, const Border&) = default;
};
constexpr auto describe(json::As<Border>) {
    return json::record("Border", json::defaulted("style", &Border::style),
                        json::defaulted("monitor", &Border::monitor),
                        json::optional_defaulted("protocol", &Border::protocol));
}

// The owner's default border differs from a border's own defaults.
struct Framed {
    Border border{BorderStyle::tube, Monitor::monitor_and_output, std::nullopt};
    friend bool operator==(const Framed&, const Framed&) = default;
};
constexpr auto describe(json::As<Framed>) {
    return json::record("Framed", json::defaulted("border", &Framed::border));
}

// A record whose description carries the reading rules of the persisted automation records.
struct PersistedBorder {
    BorderStyle style = BorderStyle::flat;
    uint8_t width = 0;
    friend bool operator==(const PersistedBorder&, const PersistedBorder&) = default;
};
constexpr auto describe(json::As<PersistedBorder>) {
    return json::record("PersistedBorder", json::defaulted("style", &PersistedBorder::style),
                        json::defaulted("width", &PersistedBorder::width))
        .with_options(
            {json::NullWord::unit_value, json::UnitOnText::expected_value, json::TagIndex::always});
}

// ---- The NDI output settings: every field defaulted ----

struct NdiOutputSettings {
    std::string name = "Tandra Studio";
    NdiAudio audio = NdiAudio::program;
    NdiExtra extra = NdiExtra::none;
    std::optional<std::string> extra_scene;
    std::string extra_name = "Tandra Studio (Preview)";
    friend bool operator==(const NdiOutputSettings&, const NdiOutputSettings&) = default;
};
constexpr auto describe(json::As<NdiOutputSettings>) {
    using S = NdiOutputSettings;
    return json::record("NdiOutputSettings", json::defaulted("name", &S::name),
                        json::defaulted("audio", &S::audio), json::defaulted("extra", &S::extra),
                        json::optional_defaulted("extra_scene", &S::extra_scene),
                        json::defaulted("extra_name", &S::extra_name));
}

// ---- Origins of a transaction ----

struct UiOrigin {
    friend bool operator==(const UiOrigin&, const UiOrigin&) = default;
};
struct ApiOrigin {
    std::string client;
    friend bool operator==(const ApiOrigin&, const ApiOrigin&) = default;
};
constexpr auto describe(json::As<ApiOrigin>) {
    return json::fields(json::required("client", &ApiOrigin::client));
}
struct SystemOrigin {
    friend bool operator==(const SystemOrigin&, const SystemOrigin&) = default;
};
using Origin = std::variant<UiOrigin, ApiOrigin, SystemOrigin>;
constexpr auto describe(json::As<Origin>) {
    return json::internally_tagged<Origin>("Origin", "kind",
                                           json::unit_variant<UiOrigin>("ui", "Ui"),
                                           json::struct_variant<ApiOrigin>("api", "Api"),
                                           json::unit_variant<SystemOrigin>("system", "System"));
}

// ---- Presence rules side by side ----

struct Presences {
    uint32_t a = 0;             // required
    std::optional<uint32_t> b;  // optional: none when absent, needs its element in an array
    uint32_t c = 7;             // defaulted from the record
    uint32_t d = 0;             // defaulted explicitly (to 9)
    std::optional<uint32_t> e;  // optional and defaulted
    friend bool operator==(const Presences&, const Presences&) = default;
};
constexpr auto describe(json::As<Presences>) {
    using P = Presences;
    return json::record("Presences", json::required("a", &P::a), json::optional("b", &P::b),
                        json::defaulted("c", &P::c),
                        json::defaulted("d", &P::d, [] { return uint32_t{9}; }),
                        json::optional_defaulted("e", &P::e));
}

// Two required fields, then a defaulted one, then a required one.
struct Gaps {
    std::string first;
    std::string second;
    bool flag = false;
    std::string last;
    friend bool operator==(const Gaps&, const Gaps&) = default;
};
constexpr auto describe(json::As<Gaps>) {
    return json::record("Gaps", json::required("first", &Gaps::first),
                        json::required("second", &Gaps::second),
                        json::defaulted("flag", &Gaps::flag), json::required("last", &Gaps::last));
}

// A record with a second key for one field and a member left out when empty.
struct Aliased {
    std::string colour;
    std::vector<std::string> tags;
    friend bool operator==(const Aliased&, const Aliased&) = default;
};
constexpr auto describe(json::As<Aliased>) {
    return json::record("Aliased", json::required("colour", &Aliased::colour).with_alias("color"),
                        json::defaulted("tags", &Aliased::tags).omit_when(json::when_empty));
}

// ---- Numbers and containers ----

struct Numbers {
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    int8_t i8 = 0;
    int32_t i32 = 0;
    int64_t i64 = 0;
    float f32 = 0;
    double f64 = 0;
    friend bool operator==(const Numbers&, const Numbers&) = default;
};
constexpr auto describe(json::As<Numbers>) {
    using N = Numbers;
    return json::record("Numbers", json::defaulted("u8", &N::u8), json::defaulted("u16", &N::u16),
                        json::defaulted("u32", &N::u32), json::defaulted("u64", &N::u64),
                        json::defaulted("i8", &N::i8), json::defaulted("i32", &N::i32),
                        json::defaulted("i64", &N::i64), json::defaulted("f32", &N::f32),
                        json::defaulted("f64", &N::f64));
}

struct Shapes {
    std::array<uint8_t, 3> rgb{};
    std::pair<double, double> pos{};
    std::vector<std::optional<std::string>> names;
    std::map<std::string, uint32_t> counts;
    json::Value extra;
    friend bool operator==(const Shapes&, const Shapes&) = default;
};
constexpr auto describe(json::As<Shapes>) {
    using S = Shapes;
    return json::record("Shapes", json::defaulted("rgb", &S::rgb), json::defaulted("pos", &S::pos),
                        json::defaulted("names", &S::names), json::defaulted("counts", &S::counts),
                        json::defaulted("extra", &S::extra));
}

// A name normalised and checked on reading, through a codec hook.
inline Result<std::string> checked_name(std::string name) {
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) {
        return fail("a name can't be empty");
    }
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    if (name.size() > 8) {
        return fail("a name can be at most 8 characters");
    }
    return name;
}
using NameCodec = json::Checked<std::string, checked_name>;
struct Named {
    std::string name;
    std::optional<std::string> alias;
    friend bool operator==(const Named&, const Named&) = default;
};
constexpr auto describe(json::As<Named>) {
    return json::record("Named", json::required("name", &Named::name).with_codec<NameCodec>(),
                        json::optional_defaulted("alias", &Named::alias)
                            .with_codec<json::OptionalCodec<std::string, NameCodec>>());
}

// Ids, alone and as map keys.
struct Ids {
    Uuid id;
    std::optional<Uuid> parent;
    std::map<Uuid, std::string> names;
    friend bool operator==(const Ids&, const Ids&) = default;
};
constexpr auto describe(json::As<Ids>) {
    return json::record("Ids", json::required("id", &Ids::id),
                        json::optional_defaulted("parent", &Ids::parent),
                        json::defaulted("names", &Ids::names));
}

// ---- A tagged family with variant bodies (tag "kind") ----

struct MonthDay {
    uint8_t month = 0;
    uint8_t day = 0;
    friend bool operator==(const MonthDay&, const MonthDay&) = default;
};
constexpr auto describe(json::As<MonthDay>) {
    return json::record("MonthDay", json::required("month", &MonthDay::month),
                        json::required("day", &MonthDay::day));
}

struct MatchDates {
    MonthDay from;
    MonthDay to;
    std::optional<int32_t> year;
    friend bool operator==(const MatchDates&, const MatchDates&) = default;
};
constexpr auto describe(json::As<MatchDates>) {
    return json::fields(json::required("from", &MatchDates::from),
                        json::required("to", &MatchDates::to),
                        json::optional_defaulted("year", &MatchDates::year));
}
struct MatchTimes {
    uint16_t from = 0;
    uint16_t to = 0;
    uint8_t days = 0;
    friend bool operator==(const MatchTimes&, const MatchTimes&) = default;
};
constexpr auto describe(json::As<MatchTimes>) {
    return json::fields(json::required("from", &MatchTimes::from),
                        json::required("to", &MatchTimes::to),
                        json::defaulted("days", &MatchTimes::days));
}
struct MatchCategory {
    std::string slug;
    std::string name;
    friend bool operator==(const MatchCategory&, const MatchCategory&) = default;
};
constexpr auto describe(json::As<MatchCategory>) {
    return json::fields(json::required("slug", &MatchCategory::slug),
                        json::required("name", &MatchCategory::name));
}
struct MatchHoliday {
    Holiday holiday = Holiday::christmas;
    uint16_t before = 0;
    uint16_t after = 0;
    friend bool operator==(const MatchHoliday&, const MatchHoliday&) = default;
};
constexpr auto describe(json::As<MatchHoliday>) {
    return json::fields(json::required("holiday", &MatchHoliday::holiday),
                        json::defaulted("before", &MatchHoliday::before),
                        json::defaulted("after", &MatchHoliday::after));
}
struct MatchTitle {
    std::vector<std::string> phrases;
    bool anywhere = false;
    friend bool operator==(const MatchTitle&, const MatchTitle&) = default;
};
constexpr auto describe(json::As<MatchTitle>) {
    return json::fields(json::required("phrases", &MatchTitle::phrases),
                        json::defaulted("anywhere", &MatchTitle::anywhere));
}
struct MatchNever {
    friend bool operator==(const MatchNever&, const MatchNever&) = default;
};
using Match =
    std::variant<MatchDates, MatchTimes, MatchCategory, MatchHoliday, MatchTitle, MatchNever>;
constexpr auto describe(json::As<Match>) {
    return json::internally_tagged<Match>(
        "Match", "kind", json::struct_variant<MatchDates>("dates", "Dates"),
        json::struct_variant<MatchTimes>("times", "Times"),
        json::struct_variant<MatchCategory>("category", "Category"),
        json::struct_variant<MatchHoliday>("holiday", "Holiday"),
        json::struct_variant<MatchTitle>("title", "Title"),
        json::unit_variant<MatchNever>("never", "Never"));
}

// ---- The typed property value: adjacently tagged {"t": kind, "v": payload} ----

struct Rgba {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};
constexpr auto describe(json::As<Rgba>) {
    return json::record("Rgba", json::required("r", &Rgba::r), json::required("g", &Rgba::g),
                        json::required("b", &Rgba::b), json::required("a", &Rgba::a));
}

struct EnumText {
    std::string text;
    friend bool operator==(const EnumText&, const EnumText&) = default;
};
constexpr auto describe(json::As<EnumText>) {
    return json::transparent(&EnumText::text);
}
struct NodeRef {
    std::optional<Uuid> node;
    friend bool operator==(const NodeRef&, const NodeRef&) = default;
};
constexpr auto describe(json::As<NodeRef>) {
    return json::transparent(&NodeRef::node);
}
struct Opaque {
    json::Value value;
    friend bool operator==(const Opaque&, const Opaque&) = default;
};
constexpr auto describe(json::As<Opaque>) {
    return json::transparent(&Opaque::value);
}

using PropertyValue = std::variant<bool, int64_t, double, std::pair<double, double>,
                                   std::array<double, 4>, Rgba, EnumText, NodeRef, Opaque>;
constexpr auto describe(json::As<PropertyValue>) {
    return json::adjacently_tagged<PropertyValue>(
        "Value", "t", "v", json::newtype_variant<bool>("bool", "Bool"),
        json::newtype_variant<int64_t>("int", "Int"),
        json::newtype_variant<double>("float", "Float"),
        json::newtype_variant<std::pair<double, double>>("vec2", "Vec2"),
        json::newtype_variant<std::array<double, 4>>("rect", "Rect"),
        json::newtype_variant<Rgba>("color", "Color"),
        json::newtype_variant<EnumText>("enum", "Enum"),
        json::newtype_variant<NodeRef>("node_ref", "NodeRef"),
        json::newtype_variant<Opaque>("opaque", "Opaque"));
}

// ---- Commands and the transaction: four fields, the first three required ----

struct RenameCommand {
    std::string node;
    std::string name;
    friend bool operator==(const RenameCommand&, const RenameCommand&) = default;
};
constexpr auto describe(json::As<RenameCommand>) {
    return json::fields(json::required("node", &RenameCommand::node),
                        json::required("name", &RenameCommand::name));
}
struct SetBlendCommand {
    std::string item;
    BlendMode blend = BlendMode::normal;
    friend bool operator==(const SetBlendCommand&, const SetBlendCommand&) = default;
};
constexpr auto describe(json::As<SetBlendCommand>) {
    return json::fields(json::required("item", &SetBlendCommand::item),
                        json::required("blend", &SetBlendCommand::blend));
}
// Its Match is read from the command's buffered body, so the nested rules apply to it.
struct LibraryItem {
    std::string source;
    Match when;
    friend bool operator==(const LibraryItem&, const LibraryItem&) = default;
};
constexpr auto describe(json::As<LibraryItem>) {
    return json::record("LibraryItem", json::required("source", &LibraryItem::source),
                        json::required("when", &LibraryItem::when));
}
struct AddLibraryItemCommand {
    LibraryItem item;
    friend bool operator==(const AddLibraryItemCommand&, const AddLibraryItemCommand&) = default;
};
constexpr auto describe(json::As<AddLibraryItemCommand>) {
    return json::fields(json::required("item", &AddLibraryItemCommand::item));
}
struct SetPropertyCommand {
    std::string node;
    PropertyValue value;
    friend bool operator==(const SetPropertyCommand&, const SetPropertyCommand&) = default;
};
constexpr auto describe(json::As<SetPropertyCommand>) {
    return json::fields(json::required("node", &SetPropertyCommand::node),
                        json::required("value", &SetPropertyCommand::value));
}
using Command =
    std::variant<RenameCommand, SetBlendCommand, AddLibraryItemCommand, SetPropertyCommand>;
constexpr auto describe(json::As<Command>) {
    return json::internally_tagged<Command>(
        "Command", "cmd", json::struct_variant<RenameCommand>("rename", "Rename"),
        json::struct_variant<SetBlendCommand>("set_item_blend", "SetItemBlend"),
        json::struct_variant<AddLibraryItemCommand>("add_library_item", "AddLibraryItem"),
        json::struct_variant<SetPropertyCommand>("set_property", "SetProperty"));
}

struct Transaction {
    std::string label;
    Origin origin;
    std::vector<Command> commands;
    std::optional<std::string> coalesce;
    friend bool operator==(const Transaction&, const Transaction&) = default;
};
constexpr auto describe(json::As<Transaction>) {
    using T = Transaction;
    return json::record(
        "Transaction", json::required("label", &T::label), json::required("origin", &T::origin),
        json::required("commands", &T::commands),
        json::optional_defaulted("coalesce", &T::coalesce).omit_when(json::when_none));
}

// An adjacently tagged family with a variant without payload and one with fields.
struct Inputs {
    friend bool operator==(const Inputs&, const Inputs&) = default;
};
struct Owned {
    std::string owner;
    friend bool operator==(const Owned&, const Owned&) = default;
};
constexpr auto describe(json::As<Owned>) {
    return json::fields(json::required("id", &Owned::owner));
}
using Namespace = std::variant<Inputs, Owned>;
constexpr auto describe(json::As<Namespace>) {
    return json::adjacently_tagged<Namespace>("Namespace", "ns", "owner",
                                              json::unit_variant<Inputs>("inputs", "Inputs"),
                                              json::struct_variant<Owned>("owned", "Owned"));
}

struct PropertyBag {
    std::map<std::string, PropertyValue> values;
    std::map<std::string, json::Value> unknown;
    friend bool operator==(const PropertyBag&, const PropertyBag&) = default;
};
constexpr auto describe(json::As<PropertyBag>) {
    return json::record(
        "PropertyBag", json::defaulted("values", &PropertyBag::values),
        json::defaulted("unknown", &PropertyBag::unknown).omit_when(json::when_empty));
}

// ---- A transition: its kind's tag and members stand beside its own ----

struct Cut {
    friend bool operator==(const Cut&, const Cut&) = default;
};
struct FadeToColor {
    Rgba color;
    double switch_point = 0.5;
    friend bool operator==(const FadeToColor&, const FadeToColor&) = default;
};
constexpr auto describe(json::As<FadeToColor>) {
    return json::fields(json::required("color", &FadeToColor::color),
                        json::defaulted("switch_point", &FadeToColor::switch_point));
}
struct Stinger {
    std::string path;
    uint32_t point_ms = 0;
    EaseMode ease = EaseMode::in_out;
    friend bool operator==(const Stinger&, const Stinger&) = default;
};
constexpr auto describe(json::As<Stinger>) {
    return json::record("Stinger", json::required("path", &Stinger::path),
                        json::defaulted("point_ms", &Stinger::point_ms),
                        json::defaulted("ease", &Stinger::ease));
}
using TransitionKind = std::variant<Cut, FadeToColor, Stinger>;
constexpr auto describe(json::As<TransitionKind>) {
    return json::internally_tagged<TransitionKind>(
        "TransitionKind", "type", json::unit_variant<Cut>("cut", "Cut"),
        json::struct_variant<FadeToColor>("fade_to_color", "FadeToColor"),
        json::newtype_variant<Stinger>("stinger", "Stinger"));
}

struct Transition {
    TransitionKind kind;
    uint32_t duration_ms = 0;
    std::optional<std::string> name;
    bool reverse = false;
    friend bool operator==(const Transition&, const Transition&) = default;
};
constexpr auto describe(json::As<Transition>) {
    using T = Transition;
    return json::record("Transition", json::spread(&T::kind),
                        json::defaulted("duration_ms", &T::duration_ms),
                        json::optional_defaulted("name", &T::name).omit_when(json::when_none),
                        json::defaulted("reverse", &T::reverse).omit_when(json::when_false));
}

// A timer step: its operation, tagged by "op", spread into it after its own field.
struct TimerStart {
    friend bool operator==(const TimerStart&, const TimerStart&) = default;
};
struct TimerAdd {
    uint32_t ms = 0;
    friend bool operator==(const TimerAdd&, const TimerAdd&) = default;
};
constexpr auto describe(json::As<TimerAdd>) {
    return json::fields(json::required("ms", &TimerAdd::ms));
}
using TimerOp = std::variant<TimerStart, TimerAdd>;
constexpr auto describe(json::As<TimerOp>) {
    return json::internally_tagged<TimerOp>("Op", "op",
                                            json::unit_variant<TimerStart>("start", "Start"),
                                            json::struct_variant<TimerAdd>("add", "Add"));
}
struct TimerStep {
    std::string timer;
    TimerOp op;
    friend bool operator==(const TimerStep&, const TimerStep&) = default;
};
constexpr auto describe(json::As<TimerStep>) {
    return json::record("TimerStep", json::required("timer", &TimerStep::timer),
                        json::spread(&TimerStep::op));
}

// A record spread into its owner: its members stand beside the owner's.
struct Offset {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Offset&, const Offset&) = default;
};
constexpr auto describe(json::As<Offset>) {
    return json::record("Offset", json::required("x", &Offset::x),
                        json::defaulted("y", &Offset::y));
}
struct Placed {
    std::string name;
    Offset at;
    std::vector<bool> flags;
    friend bool operator==(const Placed&, const Placed&) = default;
};
constexpr auto describe(json::As<Placed>) {
    return json::record("Placed", json::required("name", &Placed::name), json::spread(&Placed::at),
                        json::defaulted("flags", &Placed::flags));
}

// ---- A recursive condition tree (a Test holding Tests) ----

struct Condition;
struct ConditionAll {
    std::vector<Condition> tests;
    friend bool operator==(const ConditionAll&, const ConditionAll&) = default;
};
struct ConditionMuted {
    std::string source;
    friend bool operator==(const ConditionMuted&, const ConditionMuted&) = default;
};
struct Condition : std::variant<ConditionAll, ConditionMuted> {
    using variant::variant;
};
constexpr auto describe(json::As<ConditionAll>) {
    return json::fields(json::required("tests", &ConditionAll::tests));
}
constexpr auto describe(json::As<ConditionMuted>) {
    return json::fields(json::required("source", &ConditionMuted::source));
}
constexpr auto describe(json::As<Condition>) {
    return json::internally_tagged<Condition>(
        "Test", "kind", json::struct_variant<ConditionAll>("all", "All"),
        json::struct_variant<ConditionMuted>("muted", "Muted"));
}

// Records nested in lists, each with an enumeration.
struct Nest {
    std::vector<Nest> inner;
    std::optional<BorderStyle> style;
    friend bool operator==(const Nest&, const Nest&) = default;
};
constexpr auto describe(json::As<Nest>) {
    return json::record("Nest", json::defaulted("inner", &Nest::inner),
                        json::optional_defaulted("style", &Nest::style));
}

// A plain recursive record.
struct Node {
    std::vector<Node> children;
    friend bool operator==(const Node&, const Node&) = default;
};
constexpr auto describe(json::As<Node>) {
    return json::record("Node", json::defaulted("children", &Node::children));
}

// "ok " and the compact text of what the text reads as, or the error with its position.
template <typename T>
std::string text_outcome(std::string_view text,
                         const json::ReadOptions& options = json::read_options_for<T>()) {
    auto read = json::read_text<T>(text, options);
    if (!read) {
        return read.error().text();
    }
    auto written = json::to_compact(*read);
    return written ? "ok " + *written : "write: " + written.error().message;
}

// The same for the text parsed first into a value tree.
template <typename T>
std::string value_outcome(std::string_view text,
                          const json::ReadOptions& options = json::read_options_for<T>()) {
    auto parsed = json::parse_json_value(text);
    if (!parsed) {
        return "parse: " + parsed.error().text();
    }
    auto read = json::read_value<T>(*parsed, options);
    if (!read) {
        return read.error().text();
    }
    auto written = json::to_compact(*read);
    return written ? "ok " + *written : "write: " + written.error().message;
}

// One input and what it reads as: from text (with the position) and from the parsed value. An
// empty `from_value` means the text's outcome without its position.
struct Case {
    std::string_view input;
    std::string_view from_text;
    std::string_view from_value = {};
};

inline std::string without_position(std::string_view text) {
    const size_t at = text.rfind(" at line ");
    return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

template <typename T>
void expect_cases(std::span<const Case> cases,
                  const json::ReadOptions& options = json::read_options_for<T>()) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(text_outcome<T>(c.input, options), c.from_text);
        const std::string from_value =
            c.from_value.empty() ? without_position(c.from_text) : std::string(c.from_value);
        EXPECT_EQ(value_outcome<T>(c.input, options), from_value);
    }
}

}  // namespace record_samples
