// The unit enumerations of the persisted records: their words, and how a word is read straight
// from a document and from the buffered body of a tagged enumeration.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "model/records/values/persisted_enums.h"

namespace tandra {
namespace {

// A record read straight from the value tree.
struct EdgeHolder {
    Edge edge = Edge::left;
    friend bool operator==(const EdgeHolder&, const EdgeHolder&) = default;
};
constexpr auto describe(json::As<EdgeHolder>) {
    return json::record("EdgeHolder", json::required("edge", &EdgeHolder::edge));
}

// The same member inside a variant body, which is read from buffered content.
struct EdgeBody {
    Edge edge = Edge::left;
    friend bool operator==(const EdgeBody&, const EdgeBody&) = default;
};
constexpr auto describe(json::As<EdgeBody>) {
    return json::fields(json::required("edge", &EdgeBody::edge));
}
using EdgeFamily = std::variant<EdgeBody>;
constexpr auto describe(json::As<EdgeFamily>) {
    return json::internally_tagged<EdgeFamily>("Probe", "kind",
                                               json::struct_variant<EdgeBody>("probe", "Probe"));
}

// "ok <edge index>" or the failure message.
template <typename T>
std::string edge_outcome(std::string_view text) {
    auto parsed = json::parse_json_value(text);
    if (!parsed) {
        return "parse: " + parsed.error().text();
    }
    auto read = json::read_value<T>(*parsed);
    if (!read) {
        return read.error().text();
    }
    Edge edge;
    if constexpr (std::is_same_v<T, EdgeHolder>) {
        edge = read->edge;
    } else {
        edge = std::get<EdgeBody>(*read).edge;
    }
    return "ok " + std::to_string(static_cast<int>(edge));
}

TEST(PersistedEnums, EdgeWordIsReadTheSameFromDocumentsAndBufferedBodiesExceptEmptyUnit) {
    constexpr std::string_view unknown_tail = "`, expected one of `left`, `right`, `top`, `bottom`";
    const std::string unknown_top = "unknown variant `Top" + std::string(unknown_tail);
    const std::string single_key = "invalid value: map, expected map with a single key";
    struct EdgeCase {
        std::string_view edge;  // the member's JSON value
        std::string from_value;
        std::string from_buffered;  // empty: the same as from_value
    };
    const EdgeCase cases[] = {
        {R"("top")", "ok 2", ""},
        {R"("Top")", unknown_top, ""},
        {R"(" top")", "unknown variant ` top" + std::string(unknown_tail), ""},
        {R"("TOP")", "unknown variant `TOP" + std::string(unknown_tail), ""},
        {R"({"top":null})", "ok 2", ""},
        {R"({"top":{}})", "invalid type: map, expected unit", "ok 2"},
        {R"({"top":1})", "invalid type: integer `1`, expected unit", ""},
        {R"({"Top":null})", unknown_top, ""},
        {R"({})", single_key, ""},
        {R"({"top":null,"left":null})", single_key, ""},
        {"2", "invalid type: integer `2`, expected string or map", ""},
        {"null", "invalid type: null, expected string or map", ""},
        {"true", "invalid type: boolean `true`, expected string or map", ""},
        {R"(["top"])", "invalid type: sequence, expected string or map", ""},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.edge);
        const std::string member = R"("edge":)" + std::string(c.edge);
        EXPECT_EQ(edge_outcome<EdgeHolder>("{" + member + "}"), c.from_value);
        EXPECT_EQ(edge_outcome<EdgeFamily>(R"({"kind":"probe",)" + member + "}"),
                  c.from_buffered.empty() ? c.from_value : c.from_buffered);
    }
}

template <typename E>
std::string word_outcome(std::string_view word) {
    auto read = json::read_text<E>("\"" + std::string(word) + "\"");
    if (!read) {
        return read.error().text();
    }
    return "ok " + std::to_string(static_cast<int>(*read));
}

TEST(PersistedEnums, WordsMatchOnlyWithinTheirOwnEnumeration) {
    EXPECT_EQ(word_outcome<Holiday>("july_4th"), "ok 3");
    EXPECT_EQ(word_outcome<Holiday>("valentine"),
              "unknown variant `valentine`, expected one of `christmas`, `halloween`, "
              "`valentines`, `july_4th` at line 1 column 11");
    EXPECT_EQ(word_outcome<Concurrency>("serial"),
              "unknown variant `serial`, expected one of `restart`, `queue`, `skip`, `parallel` "
              "at line 1 column 8");
    EXPECT_EQ(word_outcome<GlideSettle>("hard"),
              "unknown variant `hard`, expected `none` or `soft` at line 1 column 6");
    EXPECT_EQ(word_outcome<WordsMode>("contains"), "ok 0");
    EXPECT_EQ(word_outcome<ChatMatch>("contains"), "ok 0");
    EXPECT_EQ(word_outcome<Compare>("contains"), "ok 2");
    EXPECT_EQ(word_outcome<TextMatch>("contains"), "ok 1");
    EXPECT_EQ(word_outcome<OnTimeout>("continue"), "ok 1");
}

template <typename E>
std::string written(E value) {
    auto text = json::to_compact(value);
    return text ? *text : "write: " + text.error().message;
}

// The last value of each enumeration is written as its last word: a word missing or out of
// place shifts it.
TEST(PersistedEnums, EveryEnumerationWritesItsLastValueAsItsLastWord) {
    const std::pair<std::string, std::string_view> cases[] = {
        {written(Effect::color_shift), R"("color_shift")"},
        {written(IrisShape::star), R"("star")"},
        {written(Direction::down), R"("down")"},
        {written(WipeShape::blinds), R"("blinds")"},
        {written(StingerAudio::crossfade), R"("crossfade")"},
        {written(StaggerOrder::bottom_first), R"("bottom_first")"},
        {written(MoveFrom::center), R"("center")"},
        {written(GlideSettle::soft), R"("soft")"},
        {written(LayerEffect::pack), R"("pack")"},
        {written(LayerEase::back), R"("back")"},
        {written(Edge::bottom), R"("bottom")"},
        {written(NeonOp::power_down), R"("power_down")"},
        {written(ColorMode::holiday), R"("holiday")"},
        {written(Holiday::july_4th), R"("july_4th")"},
        {written(Switch::toggle), R"("toggle")"},
        {written(OutputKind::virtual_camera), R"("virtual_camera")"},
        {written(VariableScope::session), R"("session")"},
        {written(OnTimeout::continue_), R"("continue")"},
        {written(Compare::matches_regex), R"("matches_regex")"},
        {written(TextMatch::not_empty), R"("not_empty")"},
        {written(Arithmetic::divide), R"("divide")"},
        {written(WordsMode::regex), R"("regex")"},
        {written(DetectStart::all), R"("all")"},
        {written(DetectStop::not_all), R"("not_all")"},
        {written(ChatKind::redemption), R"("redemption")"},
        {written(ChatRole::subscriber), R"("subscriber")"},
        {written(ChatMatch::regex), R"("regex")"},
        {written(OutputEvent::failed), R"("failed")"},
        {written(HealthMetric::bitrate_below), R"("bitrate_below")"},
        {written(LevelDirection::below), R"("below")"},
        {written(Concurrency::parallel), R"("parallel")"},
        {written(ChangesBy::time), R"("time")"},
        {written(OnAirChange::next_scene), R"("next_scene")"},
        {written(AliasReason::import_dedupe), R"("import_dedupe")"},
    };
    for (const auto& [actual, expected] : cases) {
        EXPECT_EQ(actual, expected);
    }
    EXPECT_EQ(json::description_of<Effect>.size, 21u);
    EXPECT_EQ(json::description_of<NeonOp>.name, "Op");
}

}  // namespace
}  // namespace tandra
