#include "model/records/values/name.h"

#include <gtest/gtest.h>

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace tandra {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

std::string repeat(std::string_view piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// What parse_name gives: the stored text, or the refusal.
using Parsed = std::variant<std::string, NameError>;

Parsed parsed(std::string_view text) {
    std::expected<Name, NameError> name = parse_name(text);
    if (!name)
        return name.error();
    return std::string(name->text());
}

struct ParseCase {
    std::string label;
    std::string input;
    Parsed expected;
};

TEST(ParseName, NormalisesTrimsAndRefusesInOrder) {
    const ParseCase cases[] = {
        {"trimmed at both ends", "  Camera 1\t", "Camera 1"s},
        {"inner spaces stay", "Camera  \u00A01", "Camera  \u00A01"s},
        {"empty", "", NameError::Empty},
        {"spaces only", "    ", NameError::Empty},
        {"no-break space only", "\u00A0", NameError::Empty},
        {"ideographic space only", "\u3000", NameError::Empty},
        {"line feed and tab", "\n\t", NameError::Empty},
        {"next line only", "\u0085", NameError::Empty},
        {"line and paragraph separators", "\u2028\u2029", NameError::Empty},
        {"256 letters", repeat("a", 256), repeat("a", 256)},
        {"257 letters", repeat("a", 257), NameError::TooLong},
        {"256 letters and a tab", repeat("a", 256) + "\t", repeat("a", 256)},
        {"counted in characters, not bytes", repeat("\U0001F600", 256), repeat("\U0001F600", 256)},
        {"512 scalars composing to 256", repeat("e\u0301", 256), repeat("\u00E9", 256)},
        {"514 scalars composing to 257", repeat("e\u0301", 257), NameError::TooLong},
        {"too long wins over a control", repeat("a", 200) + "\x01" + repeat("a", 100),
         NameError::TooLong},
        {"tab inside", "a\tb", NameError::ControlChar},
        {"bell at the end", "a\a", NameError::ControlChar},
        {"NUL inside", "a\0b"s, NameError::ControlChar},
        {"delete", "a\x7F", NameError::ControlChar},
        {"C1 control", "a\u009Fb", NameError::ControlChar},
        {"next line at the end is trimmed", "a\u0085", "a"s},
        {"next line inside", "a\u0085b", NameError::ControlChar},
        {"composed on the way in", "e\u0301", "\u00E9"s},
        {"format characters pass", "\uFEFFa\u200Bb\u200Dc", "\uFEFFa\u200Bb\u200Dc"s},
        {"separators inside pass", "a\u2028b\u2029c", "a\u2028b\u2029c"s},
        {"private use and unassigned pass", "\uE000\u0378", "\uE000\u0378"s},
        {"no compatibility mapping", "\uFF23\uFF21\uFF2D \uFB01 x\u00B2",
         "\uFF23\uFF21\uFF2D \uFB01 x\u00B2"s},
        {"ill-formed bytes become U+FFFD", "a\xFF", "a\uFFFD"s},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(parsed(c.input), c.expected);
    }
}

TEST(NameError, DisplayTextsTakeTheLimitFromTheCheck) {
    EXPECT_EQ(name_error_text(NameError::Empty), "a name can't be empty");
    EXPECT_EQ(name_error_text(NameError::TooLong), "a name can be at most 256 characters");
    EXPECT_EQ(name_error_text(NameError::ControlChar), "a name can't contain control characters");
    EXPECT_EQ(static_cast<int>(NameError::Empty), 0);
    EXPECT_EQ(static_cast<int>(NameError::TooLong), 1);
    EXPECT_EQ(static_cast<int>(NameError::ControlChar), 2);
    EXPECT_EQ(sizeof(NameError), 1u);
}

TEST(NameValue, CopiesShareTheTextAndCompareByIt) {
    const Name camera = *parse_name("Camera");
    Name copy = camera;
    EXPECT_EQ(copy.text().data(), camera.text().data());

    // Moving copies, so the source still holds its name.
    Name moved = std::move(copy);
    EXPECT_EQ(copy.text(), "Camera");  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(moved, camera);

    // Equal texts made separately are equal names.
    EXPECT_EQ(*parse_name(" Camera"), camera);
    EXPECT_NE(*parse_name("camera"), camera);
    EXPECT_LT(*parse_name("Camera"), *parse_name("Camera 2"));
}

struct KeyGroup {
    std::string_view key;
    std::vector<std::string_view> texts;  // all have `key`
};

TEST(NameKey, FoldsCaseCompositionAndOuterWhiteSpace) {
    const KeyGroup groups[] = {
        {"camera", {"Camera", "CAMERA", " Camera ", "\u3000camera\t", "\u0085CaMeRa\u00A0"}},
        {"strasse", {"Straße", "STRASSE", "strasse", "STRA\u1E9EE"}},
        {"\u00E5", {"\u00C5", "A\u030A", "\u212B", "\u00E5", "a\u030A"}},
        {"k", {"\u212A", "K", "k"}},  // the Kelvin sign
        {"ff", {"\uFB00", "FF", "ff"}},
        {"\u03C3", {"\u03C2", "\u03A3", "\u03C3"}},
        {"\u03BF\u03B4\u03BF\u03C3", {"ΟΔΟΣ", "οδος", "οδοσ"}},
        {"i\u0307", {"\u0130", "i\u0307"}},
        {"\u00E9", {" e\u0301 ", "E\u0301", "\u00C9"}},  // trimmed before it is composed
        // Folding leaves U+03CA U+0301 and U+03B9 U+0308 U+0301; both compose again to U+0390.
        {"\u0390", {"\u03AA\u0301", "\u0390", "\u03B9\u0308\u0301"}},
        {"camera 1", {"Camera 1"}},
        {"camera  1", {"Camera  1"}},  // inner white space counts
        {"", {"", " \t"}},
    };
    for (const KeyGroup& group : groups) {
        for (std::string_view text : group.texts) {
            EXPECT_EQ(name_key(text).bytes(), group.key) << "text: " << text;
        }
    }
}

TEST(NameKey, KeepsCompatibilityFormsAndDottedCapitalIApart) {
    EXPECT_NE(name_key("\uFF23\uFF21\uFF2D"), name_key("cam"));
    EXPECT_EQ(name_key("\uFF23\uFF21\uFF2D").bytes(), "\uFF43\uFF41\uFF4D");
    EXPECT_NE(name_key("\u0130"), name_key("i"));
    EXPECT_NE(name_key("\u00B2"), name_key("2"));
}

TEST(NameKey, OfANameIsTheKeyOfItsText) {
    const Name name = *parse_name("  Stra\u00DFe ");
    EXPECT_EQ(name_key(name), name_key("STRASSE"));
    EXPECT_EQ(name_key(name).bytes(), "strasse");
}

TEST(NameKey, OrdersByUnsignedBytesShorterFirst) {
    const NameKey a = name_key("a");
    const NameKey ab = name_key("ab");
    const NameKey b = name_key("b");
    const NameKey e_acute = name_key("\u00E9");  // lead byte 0xC3, above every ASCII byte
    EXPECT_LT(a, ab);
    EXPECT_LT(ab, b);
    EXPECT_LT(b, e_acute);
    EXPECT_LT(name_key(""), a);
}

struct CollisionCase {
    std::string label;
    std::vector<std::string_view> names;
    std::string_view candidate;
    bool taken;
};

// Every verdict is the one the edit bus gives when the name is entered: equal name keys.
TEST(NameCollides, IsTakenExactlyWhenTheNameKeysAreEqual) {
    const CollisionCase cases[] = {
        {"different case", {"Camera", "SCENE"}, "Scene", true},
        {"trailing space is trimmed", {"Scene "}, "Scene", true},
        {"folding to ss", {"Stra\u00DFe"}, "STRASSE", true},
        {"capital I with dot keeps its dot", {"i"}, "\u0130", false},
        {"composed and decomposed", {"Caf\u00E9"}, "Cafe\u0301", true},
        {"final sigma", {"οδος"}, "ΟΔΟΣ", true},
        {"non-final sigma", {"οδοσ"}, "ΟΔΟΣ", true},
        {"Kelvin sign", {"\u212A"}, "k", true},
        {"full-width letters", {"cam"}, "\uFF23\uFF21\uFF2D", false},
        {"other names only", {"Camera", "Scene 1"}, "Scene", false},
        {"no names", {}, "Scene", false},
    };
    for (const CollisionCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(name_collides(c.names, c.candidate), c.taken);
    }
}

TEST(NameCollides, TakesNamesAndOwnedTexts) {
    const std::vector<Name> names = {*parse_name("Camera"), *parse_name("Stra\u00DFe")};
    EXPECT_TRUE(name_collides(names, "strasse"));
    EXPECT_FALSE(name_collides(names, "Camera 2"));

    const std::vector<std::string> texts = {"Camera", "Scene"};
    EXPECT_TRUE(name_collides(texts, " SCENE"));
    EXPECT_FALSE(name_collides(std::vector<std::string>{}, "Scene"));
}

}  // namespace
}  // namespace tandra
