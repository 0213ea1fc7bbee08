// Field values: integer ranges, floats, strings, ids, fixed arrays, pairs, lists, maps, raw values
// and a checked name read through a codec hook.

#include <gtest/gtest.h>

#include "record_samples.h"

namespace record_samples {
namespace {

TEST(RecordValues, IntegersKeepToTheirRangeAndRefuseFloats) {
    static const Case cases[] = {
        {R"({"u8":255,"u16":65535,"u32":4294967295,"u64":18446744073709551615})",
         R"(ok {"u8":255,"u16":65535,"u32":4294967295,"u64":18446744073709551615,"i8":0,)"
         R"("i32":0,"i64":0,"f32":0.0,"f64":0.0})"},
        {R"({"u8":256})", "invalid value: integer `256`, expected u8 at line 1 column 9"},
        {R"({"u8":-1})", "invalid value: integer `-1`, expected u8 at line 1 column 8"},
        {R"({"u8":1.0})", "invalid type: floating point `1.0`, expected u8 at line 1 column 9"},
        {R"({"u16":65536})", "invalid value: integer `65536`, expected u16 at line 1 column 12"},
        {R"({"u16":5.0})", "invalid type: floating point `5.0`, expected u16 at line 1 column 10"},
        {R"({"u32":4294967296})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 17"},
        {R"({"u32":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 9"},
        {R"({"u32":5e0})", "invalid type: floating point `5.0`, expected u32 at line 1 column 10"},
        {R"({"u32":"5"})", "invalid type: string \"5\", expected u32 at line 1 column 10"},
        {R"({"u32":true})", "invalid type: boolean `true`, expected u32 at line 1 column 11"},
        {R"({"u64":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 9"},
        {R"({"i8":-128,"i32":-2147483648,"i64":-9223372036854775808})",
         R"(ok {"u8":0,"u16":0,"u32":0,"u64":0,"i8":-128,"i32":-2147483648,)"
         R"("i64":-9223372036854775808,"f32":0.0,"f64":0.0})"},
        {R"({"i8":128})", "invalid value: integer `128`, expected i8 at line 1 column 9"},
        {R"({"i32":2147483648})",
         "invalid value: integer `2147483648`, expected i32 at line 1 column 17"},
        {R"({"i64":9223372036854775808})",
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 26"},
    };
    expect_cases<Numbers>(cases);
}

TEST(RecordValues, FloatsTakeAnyNumberAtTheirWidth) {
    static const Case cases[] = {
        {R"({"f32":3,"f64":-3})",
         R"(ok {"u8":0,"u16":0,"u32":0,"u64":0,"i8":0,"i32":0,"i64":0,"f32":3.0,"f64":-3.0})"},
        // The nearest 32-bit value, written in its own shortest text.
        {R"({"f32":0.1,"f64":0.1})",
         R"(ok {"u8":0,"u16":0,"u32":0,"u64":0,"i8":0,"i32":0,"i64":0,"f32":0.1,"f64":0.1})"},
        // Beyond the 32-bit range: refused, since the infinity it would be is written as null.
        {R"({"f32":1e39})", "invalid value: floating point `1e39`, expected f32 at line 1 column 11"},
        {R"({"f32":-1e39})",
         "invalid value: floating point `-1e39`, expected f32 at line 1 column 12"},
        // Past the largest float but nearer to it than to the next power: rounds to it.
        {R"({"f32":3.40282356e38})",
         R"(ok {"u8":0,"u16":0,"u32":0,"u64":0,"i8":0,"i32":0,"i64":0,"f32":3.4028235e38,)"
         R"("f64":0.0})"},
        {R"({"f32":3.4028235e38})",
         R"(ok {"u8":0,"u16":0,"u32":0,"u64":0,"i8":0,"i32":0,"i64":0,"f32":3.4028235e38,)"
         R"("f64":0.0})"},
        {R"({"f32":null})", "invalid type: null, expected f32 at line 1 column 11"},
        {R"({"f64":"1"})", "invalid type: string \"1\", expected f64 at line 1 column 10"},
    };
    expect_cases<Numbers>(cases);
}

TEST(RecordValues, FixedArraysPairsListsAndMaps) {
    static const Case cases[] = {
        {R"({"rgb":[1,2,3],"pos":[1,2.5],"names":[null,"a"],"counts":{"b":2,"a":1}})",
         R"(ok {"rgb":[1,2,3],"pos":[1.0,2.5],"names":[null,"a"],"counts":{"a":1,"b":2},)"
         R"("extra":null})"},
        {R"({"rgb":[1,2]})", "invalid length 2, expected an array of length 3 at line 1 column 12"},
        {R"({"rgb":[1,2,3,4]})", "trailing characters at line 1 column 15",
         "invalid length 4, expected fewer elements in array"},
        {R"({"rgb":[1,2,256]})", "invalid value: integer `256`, expected u8 at line 1 column 15"},
        {R"({"rgb":"x"})",
         "invalid type: string \"x\", expected an array of length 3 at line 1 column 10"},
        {R"({"pos":[1]})", "invalid length 1, expected an array of length 2 at line 1 column 10"},
        {R"({"pos":[]})", "invalid length 0, expected an array of length 2 at line 1 column 9"},
        {R"({"pos":[1,true]})", "invalid type: boolean `true`, expected f64 at line 1 column 14"},
        {R"({"pos":[1,2,3]})", "trailing characters at line 1 column 13",
         "invalid length 3, expected fewer elements in array"},
        {R"({"names":{}})", "invalid type: map, expected a sequence at line 1 column 9"},
        {R"({"names":[1]})", "invalid type: integer `1`, expected a string at line 1 column 11"},
        {R"({"names":[1,)", "invalid type: integer `1`, expected a string at line 1 column 11",
         "parse: EOF while parsing a value at line 1 column 12"},
        {R"({"names":["a" "b"]})", "expected `,` or `]` at line 1 column 15",
         "parse: expected `,` or `]` at line 1 column 15"},
        {R"({"counts":[]})", "invalid type: sequence, expected a map at line 1 column 10"},
        // A repeated map key keeps the last value, on text as in a parsed value.
        {R"({"counts":{"a":1,"a":2}})",
         R"(ok {"rgb":[0,0,0],"pos":[0.0,0.0],"names":[],"counts":{"a":2},"extra":null})"},
        {R"({"counts":{"a":-1}})", "invalid value: integer `-1`, expected u32 at line 1 column 17"},
        // Any value is kept as it is.
        {R"({"extra":{"b":[1,-2,0.5,"x"],"a":null}})",
         R"(ok {"rgb":[0,0,0],"pos":[0.0,0.0],"names":[],"counts":{},)"
         R"("extra":{"a":null,"b":[1,-2,0.5,"x"]}})"},
    };
    expect_cases<Shapes>(cases);
}

TEST(RecordValues, IdsReadInFourSpellingsAndMapKeysAreIds) {
    static const Case cases[] = {
        {R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8"})",
         R"(ok {"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","parent":null,"names":{}})"},
        {R"({"id":"{67E55044-10B1-426F-9247-BB680E5FE0C8}"})",
         R"(ok {"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","parent":null,"names":{}})"},
        {R"({"id":"67e5504410b1426f9247bb680e5fe0c8"})",
         R"(ok {"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","parent":null,"names":{}})"},
        {R"({"id":"URN:UUID:67e55044-10b1-426f-9247-bb680e5fe0c8"})",
         R"(ok {"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","parent":null,"names":{}})"},
        {R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c"})",
         "UUID parsing failed: invalid group length in group 5: expected 12, found 11 at line 1 "
         "column 43"},
        {R"({"id":42})",
         "invalid type: integer `42`, expected a formatted UUID string at line 1 column 8"},
        {R"({"id":"67e55044-10b1-426f-9247-bb680e5fe0c8","parent":"x"})",
         "UUID parsing failed: invalid character: found `x` at 1 at line 1 column 57"},
        // Two spellings of one id are refused; one spelling given twice keeps the later value.
        {R"({"id":"00000000-0000-0000-0000-000000000001","names":{)"
         R"("aaaaaaaa-0000-0000-0000-000000000000":"lower",)"
         R"("AAAAAAAA-0000-0000-0000-000000000000":"upper"}})",
         "the members `aaaaaaaa-0000-0000-0000-000000000000` and "
         "`AAAAAAAA-0000-0000-0000-000000000000` name one key "
         "`aaaaaaaa-0000-0000-0000-000000000000` at line 1 column 140",
         "the members `AAAAAAAA-0000-0000-0000-000000000000` and "
         "`aaaaaaaa-0000-0000-0000-000000000000` name one key "
         "`aaaaaaaa-0000-0000-0000-000000000000`"},
        {R"({"id":"00000000-0000-0000-0000-000000000001","names":{)"
         R"("AAAAAAAA-0000-0000-0000-000000000000":"first",)"
         R"("AAAAAAAA-0000-0000-0000-000000000000":"second"}})",
         R"(ok {"id":"00000000-0000-0000-0000-000000000001","parent":null,)"
         R"("names":{"aaaaaaaa-0000-0000-0000-000000000000":"second"}})"},
        // Keys are written in ascending order of the ids.
        {R"({"id":"00000000-0000-0000-0000-000000000001","names":{)"
         R"("0000000b-0000-0000-0000-000000000000":"b",)"
         R"("0000000A-0000-0000-0000-000000000000":"a"}})",
         R"(ok {"id":"00000000-0000-0000-0000-000000000001","parent":null,)"
         R"("names":{"0000000a-0000-0000-0000-000000000000":"a",)"
         R"("0000000b-0000-0000-0000-000000000000":"b"}})"},
        {R"({"id":"00000000-0000-0000-0000-000000000001","names":{"nope":"x"}})",
         "UUID parsing failed: invalid character: found `n` at 1 at line 1 column 61"},
    };
    expect_cases<Ids>(cases);
}

TEST(RecordValues, CheckedNameIsNormalisedOrRefusedWithItsOwnText) {
    static const Case cases[] = {
        {R"({"name":" a "})", R"(ok {"name":"a","alias":null})"},
        {R"({"name":"a","alias":"  b"})", R"(ok {"name":"a","alias":"b"})"},
        {R"({"name":"a","alias":null})", R"(ok {"name":"a","alias":null})"},
        {R"({"name":"   "})", "a name can't be empty at line 1 column 13"},
        {R"({"name":"a","alias":"123456789"})",
         "a name can be at most 8 characters at line 1 column 31"},
        {R"({"name":3})", "invalid type: integer `3`, expected a string at line 1 column 9"},
    };
    expect_cases<Named>(cases);
}

}  // namespace
}  // namespace record_samples
