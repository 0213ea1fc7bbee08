// The records that commands carry, read member by member in both forms: transitions, easings and
// running fades, an item's look, its show and hide transitions and its reveal, borders, layer
// transitions with their parameters and pack, and colours. Each row is read from text (its
// message compared without the position) and from a parsed value, which keeps only the last of a
// member given twice and says "fewer elements in array" of an array that is too long.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "json/testing/record_test_support.h"
#include "model/records/layers/border.h"
#include "model/records/values/easing.h"
#include "model/records/sources/fade.h"
#include "model/records/layers/layer_transition.h"
#include "model/records/layers/look.h"
#include "model/records/values/property_bag.h"
#include "model/records/values/rgba.h"
#include "model/records/transitions/transition.h"

namespace tandra {
namespace {

using json::testing::text_outcome;
using json::testing::value_outcome;
using json::testing::without_position;

struct Row {
    std::string input;
    std::string text;
    std::string value = {};  // empty: as `text`
};

template <typename T>
void expect_rows(std::initializer_list<Row> rows) {
    for (const Row& r : rows) {
        SCOPED_TRACE(r.input);
        EXPECT_EQ(without_position(text_outcome<T>(r.input)), r.text);
        EXPECT_EQ(value_outcome<T>(r.input), r.value.empty() ? r.text : r.value);
    }
}

const std::string fade_300 = R"({"effect":"fade","duration_ms":300})";
const std::string fade_300_written =
    R"({"effect":"fade","duration_ms":300,"ease":"ease_in_out","edge":"left"})";

TEST(CarriedRecords, TransitionsAndTheirEasing) {
    expect_rows<Transition>({
        {R"({"type":"cut"})", R"(ok {"type":"cut","duration_ms":0})"},
        {R"({"type":"fade","duration_ms":300,"name":null,"easing":null})",
         R"(ok {"type":"fade","duration_ms":300})"},
        {R"({"duration_ms":300,"type":"fade","zzz":[1,2]})",
         R"(ok {"type":"fade","duration_ms":300})"},
        {R"({"type":"fade","easing":{"curve":{"cubic":null},"mode":"in_out"}})",
         R"(ok {"type":"fade","duration_ms":0,"easing":{"curve":"cubic","mode":"in_out"}})"},
        {R"(["fade",300])", "invalid type: sequence, expected struct Transition"},
        {R"({"type":"fade","duration_ms":300,"duration_ms":200})", "duplicate field `duration_ms`",
         R"(ok {"type":"fade","duration_ms":200})"},
        {R"({"type":"fade","duration_ms":null})", "invalid type: null, expected u32"},
        {R"({"type":"fade","duration_ms":1.5})",
         "invalid type: floating point `1.5`, expected u32"},
        {R"({"type":"fade","duration_ms":4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {R"({"type":"fade","name":3})", "invalid type: integer `3`, expected a string"},
        {R"({"type":"fade","reverse":null})", "invalid type: null, expected a boolean"},
        {R"({"type":"fade","easing":{"curve":"sine"}})", "missing field `mode`"},
        {R"({"type":"fade","easing":["sine","up"]})",
         "unknown variant `up`, expected one of `in`, `out`, `in_out`"},
        {"7", "invalid type: integer `7`, expected struct Transition"},
    });
    expect_rows<Easing>({
        {R"(["cubic","in_out"])", R"(ok {"curve":"cubic","mode":"in_out"})"},
        {R"(["cubic"])", "invalid length 1, expected struct Easing with 2 elements"},
        {R"({"mode":"in"})", "missing field `curve`"},
    });
}

TEST(CarriedRecords, RunningFades) {
    const std::string back_out = R"("easing":{"curve":"back","mode":"out"})";
    expect_rows<Fade>({
        {R"([0.5,1000,250,["linear","in"]])",
         R"(ok {"from":0.5,"started_ms":1000,"duration_ms":250,"easing":{"curve":"linear","mode":"in"}})"},
        {R"({"from":0.5,"started_ms":-9223372036854775808,"duration_ms":4294967295,"easing":["back","out"]})",
         R"(ok {"from":0.5,"started_ms":-9223372036854775808,"duration_ms":4294967295,)" +
             back_out + "}"},
        {R"([0.5,1.5,250,["linear","in"]])", "invalid type: floating point `1.5`, expected i64"},
        {R"({"from":0.5,"started_ms":9223372036854775808,"duration_ms":2,"easing":["back","out"]})",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {R"({"from":0.5,"started_ms":1,"duration_ms":2})", "missing field `easing`"},
        {R"({"from":0.5,"started_ms":1,"duration_ms":2,"easing":null})",
         "invalid type: null, expected struct Easing"},
        {R"([0.5,1000,250])", "invalid length 3, expected struct Fade with 4 elements"},
        {"{}", "missing field `from`"},
    });
}

TEST(CarriedRecords, AnItemsLook) {
    const std::string rounded = R"(ok {"shape":"rounded","radius":0.0})";
    expect_rows<Look>({
        {"[]", rounded},
        {R"({"radii":null,"border":null})", rounded},
        {R"(["pill"])", R"(ok {"shape":"pill","radius":0.0})"},
        {R"(["rounded",1,null,null])", R"(ok {"shape":"rounded","radius":1.0})"},
        {R"({"radii":[4,4,0,0]})",
         R"(ok {"shape":"rounded","radius":0.0,"radii":[4.0,4.0,0.0,0.0]})"},
        {R"({"radii":[4,4]})", "invalid length 2, expected an array of length 4"},
        {R"({"radii":[4,4,4,4,4]})", "trailing characters",
         "invalid length 5, expected fewer elements in array"},
        {R"({"radii":4})", "invalid type: integer `4`, expected an array of length 4"},
        {R"({"radius":null})", "invalid type: null, expected f64"},
        {R"(["rounded",null])", "invalid type: null, expected f64"},
        {R"({"shape":"square"})",
         "unknown variant `square`, expected one of `rounded`, `circle`, `pill`"},
        // A shape is a word: anything else is no variant's name.
        {R"({"shape":null})", "invalid type: null, expected variant identifier",
         "invalid type: null, expected string or map"},
        {R"([3])", "invalid type: integer `3`, expected variant identifier",
         "invalid type: integer `3`, expected string or map"},
        {R"(["rounded",1,null,null,5])", "trailing characters",
         "invalid length 5, expected fewer elements in array"},
        {R"({"shape":"rounded","shape":"pill","radius":1})", "duplicate field `shape`",
         R"(ok {"shape":"pill","radius":1.0})"},
    });
}

TEST(CarriedRecords, ShowAndHideTransitionsAndTheReveal) {
    expect_rows<LayerTransitions>({
        {"[]", "ok {}"},
        {R"({"show":null,"hide":null})", "ok {}"},
        {"[null," + fade_300 + "]", R"(ok {"hide":)" + fade_300_written + "}"},
        {"{\"show\":" + fade_300 + ",\"show\":" + fade_300 + "}", "duplicate field `show`",
         R"(ok {"show":)" + fade_300_written + "}"},
        {"[null,null,null]", "trailing characters",
         "invalid length 3, expected fewer elements in array"},
    });
    expect_rows<Reveal>({
        {"[true,-5," + fade_300 + "]",
         R"(ok {"showing":true,"started_ms":-5,"transition":)" + fade_300_written + "}"},
        {R"({"showing":true,"started_ms":0})", "missing field `transition`"},
        {R"({"started_ms":0})", "missing field `showing`"},
        {"[true,-5]", "invalid length 2, expected struct Reveal with 3 elements"},
        {"{\"showing\":1,\"started_ms\":0,\"transition\":" + fade_300 + "}",
         "invalid type: integer `1`, expected a boolean"},
        {R"({"showing":true,"started_ms":0,"transition":null})",
         "invalid type: null, expected struct LayerTransition"},
        {"{\"showing\":true,\"started_ms\":1.5,\"transition\":" + fade_300 + "}",
         "invalid type: floating point `1.5`, expected i64"},
    });
}

TEST(CarriedRecords, Borders) {
    const std::string four =
        R"(ok {"width":4.0,"colors":[],"angle":0.0,"glow":0.0,"motion":"still","period_ms":2000})";
    expect_rows<Border>({
        {"[4,[]]", four},
        {R"({"width":4,"colors":[],"ambient_from":null})", four},
        {"[4]", "invalid length 1, expected struct Border with 16 elements"},
        {"[]", "invalid length 0, expected struct Border with 16 elements"},
        {R"({"colors":[]})", "missing field `width`"},
        {R"({"width":2})", "missing field `colors`"},
        {R"({"width":2,"colors":[],"period_ms":2.5})",
         "invalid type: floating point `2.5`, expected u32"},
        {R"({"width":2,"colors":[],"style":"neon"})",
         "unknown variant `neon`, expected `flat` or `tube`"},
        {R"({"width":2,"colors":[],"angle":null})", "invalid type: null, expected f64"},
        {R"({"width":4,"colors":[],"glow":1,"glow":0})", "duplicate field `glow`", four},
        {R"([2,[],0,0,"still",2000,"outside",null,0,null,"flat",0.7,3,false,false,"off",1])",
         "trailing characters", "invalid length 17, expected fewer elements in array"},
        {"5", "invalid type: integer `5`, expected struct Border"},
    });
}

TEST(CarriedRecords, LayerTransitionsTheirParametersAndPack) {
    expect_rows<LayerTransition>({
        {R"(["slide",250])",
         R"(ok {"effect":"slide","duration_ms":250,"ease":"ease_in_out","edge":"left"})"},
        {R"({"effect":"pack","duration_ms":800,"pack":{"id":"p1"}})",
         R"(ok {"effect":"pack","duration_ms":800,"ease":"ease_in_out","edge":"left","pack":{"id":"p1"}})"},
        {R"({"effect":"pack","duration_ms":800,"pack":null})",
         R"(ok {"effect":"pack","duration_ms":800,"ease":"ease_in_out","edge":"left"})"},
        {R"(["slide"])", "invalid length 1, expected struct LayerTransition with 8 elements"},
        {"[]", "invalid length 0, expected struct LayerTransition with 8 elements"},
        {R"({"duration_ms":300})", "missing field `effect`"},
        {R"({"effect":"zoom"})", "missing field `duration_ms`"},
        {R"({"effect":"fade","duration_ms":-5})", "invalid value: integer `-5`, expected u32"},
        {R"({"effect":"spin","duration_ms":1})",
         "unknown variant `spin`, expected one of `fade`, `slide`, `zoom`, `wipe`, `blur`, "
         "`flip`, `move`, `toss`, `roll`, `pack`"},
        {R"(["fade",1,"ease_in_out","left",{},null,false,0,9])", "trailing characters",
         "invalid length 9, expected fewer elements in array"},
        {"3", "invalid type: integer `3`, expected struct LayerTransition"},
    });
    expect_rows<LayerParams>({
        {"{}", "ok {}"},
        {"[null,null,90,true]", R"(ok {"spin":90.0,"random_spin":true})"},
        {R"({"spin":1,"spin":2})", "duplicate field `spin`", R"(ok {"spin":2.0})"},
        {"[1,2,3,true,false,4,5,6,7,8]", "trailing characters",
         "invalid length 10, expected fewer elements in array"},
        {"3", "invalid type: integer `3`, expected struct LayerParams"},
    });
    expect_rows<PackChoice>({
        {R"(["p"])", R"(ok {"id":"p"})"},
        {R"({"params":{}})", "missing field `id`"},
        {"[]", "invalid length 0, expected struct PackChoice with 2 elements"},
        {R"(["p",{},3])", "trailing characters",
         "invalid length 3, expected fewer elements in array"},
        {R"({"id":"a","id":"b"})", "duplicate field `id`", R"(ok {"id":"b"})"},
    });
}

TEST(CarriedRecords, Colours) {
    expect_rows<Rgba>({
        {"[1,0.5,0,1]", R"(ok {"r":1.0,"g":0.5,"b":0.0,"a":1.0})"},
        // Keys are exact: "R" is another member and skipped; channels are kept as given.
        {R"({"R":9,"r":2,"g":-1,"b":0,"a":1})", R"(ok {"r":2.0,"g":-1.0,"b":0.0,"a":1.0})"},
        {R"({"r":1,"g":1,"b":1})", "missing field `a`"},
        {"[1,1,1]", "invalid length 3, expected struct Rgba with 4 elements"},
        {R"({"r":"1","g":0,"b":0,"a":1})", R"(invalid type: string "1", expected f32)"},
        {"[1,1,1,1,1]", "trailing characters",
         "invalid length 5, expected fewer elements in array"},
    });
}

}  // namespace
}  // namespace tandra
