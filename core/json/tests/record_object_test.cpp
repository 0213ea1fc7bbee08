// Records in object and array form: presence rules, repeated and unknown keys, the order in which
// faults are noticed, and how text and parsed values differ.

#include <gtest/gtest.h>

#include "record_samples.h"

namespace record_samples {
namespace {

TEST(RecordObject, TransactionReadsBothFormsAndNamesTheFirstFault) {
    static const Case cases[] = {
        {R"({"label":"Move","origin":{"kind":"ui"},"commands":[]})",
         R"(ok {"label":"Move","origin":{"kind":"ui"},"commands":[]})"},
        {R"(["Move",{"kind":"ui"},[]])",
         R"(ok {"label":"Move","origin":{"kind":"ui"},"commands":[]})"},
        {R"(["Move",{"kind":"ui"},[],null])",
         R"(ok {"label":"Move","origin":{"kind":"ui"},"commands":[]})"},
        {R"(["Move",{"kind":"ui"},[],"k"])",
         R"(ok {"label":"Move","origin":{"kind":"ui"},"commands":[],"coalesce":"k"})"},
        {R"(["Move",{"kind":"ui"}])",
         "invalid length 2, expected struct Transaction with 4 elements at line 1 column 22"},
        {"[]", "invalid length 0, expected struct Transaction with 4 elements at line 1 column 2"},
        {R"(["Move",{"kind":"ui"},[],null,1])", "trailing characters at line 1 column 31",
         "invalid length 5, expected fewer elements in array"},
        {R"(["Move",{"kind":"ui"},[],null,])", "trailing comma at line 1 column 31",
         "parse: trailing comma at line 1 column 31"},
        // Members in any order, unknown ones skipped whatever they hold.
        {R"({"commands":[],"note":{"a":[1,2]},"origin":{"kind":"ui"},"label":"Move"})",
         R"(ok {"label":"Move","origin":{"kind":"ui"},"commands":[]})"},
        {R"({"label":"a","label":"a","origin":{"kind":"ui"},"commands":[]})",
         "duplicate field `label` at line 1 column 21",
         R"(ok {"label":"a","origin":{"kind":"ui"},"commands":[]})"},
        {R"({"label":"x","commands":[]})", "missing field `origin` at line 1 column 27"},
        {"{}", "missing field `label` at line 1 column 2"},
        {R"({"Label":"x","origin":{"kind":"ui"},"commands":[]})",
         "missing field `label` at line 1 column 50"},
        {R"({"label":null})", "invalid type: null, expected a string at line 1 column 13"},
        {R"({"label":"a","origin":{"kind":"ui"},"commands":{}})",
         "invalid type: map, expected a sequence at line 1 column 47"},
        {R"({"label":"a","origin":{"kind":"ui"},"commands":[],"coalesce":null})",
         R"(ok {"label":"a","origin":{"kind":"ui"},"commands":[]})"},
        {R"({"label":"a","origin":{"kind":"ui"},"commands":[],"coalesce":""})",
         R"(ok {"label":"a","origin":{"kind":"ui"},"commands":[],"coalesce":""})"},
        {"\"Move\"",
         "invalid type: string \"Move\", expected struct Transaction at line 1 column 6"},
        {"true", "invalid type: boolean `true`, expected struct Transaction at line 1 column 4"},
    };
    expect_cases<Transaction>(cases);
}

TEST(RecordObject, PresenceRulesDecideAbsenceNullAndShortArrays) {
    static const Case cases[] = {
        {R"({"a":1})", R"(ok {"a":1,"b":null,"c":7,"d":9,"e":null})"},
        {R"({"a":1,"b":2,"c":3,"d":4,"e":5})", R"(ok {"a":1,"b":2,"c":3,"d":4,"e":5})"},
        // An optional field takes null; a defaulted one refuses it.
        {R"({"a":1,"b":null,"e":null})", R"(ok {"a":1,"b":null,"c":7,"d":9,"e":null})"},
        {R"({"a":1,"c":null})", "invalid type: null, expected u32 at line 1 column 15"},
        {R"({"b":1})", "missing field `a` at line 1 column 7"},
        // An optional field needs its element in the array form; defaulted ones do not.
        {"[1]", "invalid length 1, expected struct Presences with 5 elements at line 1 column 3"},
        {"[1,null]", R"(ok {"a":1,"b":null,"c":7,"d":9,"e":null})"},
        {"[1,2,3]", R"(ok {"a":1,"b":2,"c":3,"d":9,"e":null})"},
        {"[1,2,3,4,5]", R"(ok {"a":1,"b":2,"c":3,"d":4,"e":5})"},
        {"[1,2,3,4,5,6]", "trailing characters at line 1 column 12",
         "invalid length 6, expected fewer elements in array"},
        {"[null]", "invalid type: null, expected u32 at line 1 column 5"},
    };
    expect_cases<Presences>(cases);
}

TEST(RecordObject, ShortArrayNamesThePositionOfTheFirstFieldWithoutDefault) {
    static const Case cases[] = {
        {R"(["a","b",true])",
         "invalid length 3, expected struct Gaps with 4 elements at line 1 column 14"},
        {R"(["a","b"])",
         "invalid length 3, expected struct Gaps with 4 elements at line 1 column 9"},
        {R"(["a"])", "invalid length 1, expected struct Gaps with 4 elements at line 1 column 5"},
        {R"(["a","b",true,"d"])", R"(ok {"first":"a","second":"b","flag":true,"last":"d"})"},
    };
    expect_cases<Gaps>(cases);
}

TEST(RecordObject, FirstFaultInArrivalOrderIsReportedAndMissingFieldsLast) {
    static const Case cases[] = {
        // Text order on text, byte order on a parsed value.
        {R"({"second":1,"first":2})",
         "invalid type: integer `1`, expected a string at line 1 column 11",
         "invalid type: integer `2`, expected a string"},
        // A missing field only once every present member read well.
        {R"({"last":"x","flag":"no"})",
         "invalid type: string \"no\", expected a boolean at line 1 column 23"},
        // The first missing field in declaration order.
        {R"({"last":"x"})", "missing field `first` at line 1 column 12"},
        {R"({"first":"x","last":"y"})", "missing field `second` at line 1 column 24"},
    };
    expect_cases<Gaps>(cases);
}

TEST(RecordObject, AliasReadsTheSameFieldAndRepeatsAcrossSpellingsAreRefused) {
    static const Case cases[] = {
        {R"({"color":"red"})", R"(ok {"colour":"red"})"},
        {R"({"colour":"red","tags":["a"]})", R"(ok {"colour":"red","tags":["a"]})"},
        // Through the parsed value too: the two spellings are two keys.
        {R"({"colour":"red","color":"blue"})", "duplicate field `colour` at line 1 column 24"},
        {R"({"Colour":"red"})", "missing field `colour` at line 1 column 16"},
    };
    expect_cases<Aliased>(cases);
}

TEST(RecordObject, NdiOutputSettingsTakeTheirDefaults) {
    static const Case cases[] = {
        {R"({"name":"Studio A"})",
         R"(ok {"name":"Studio A","audio":"program","extra":"none","extra_scene":null,)"
         R"j("extra_name":"Tandra Studio (Preview)"})j"},
        {"{}", R"(ok {"name":"Tandra Studio","audio":"program","extra":"none","extra_scene":null,)"
               R"j("extra_name":"Tandra Studio (Preview)"})j"},
        {R"(["Studio A","tracks"])",
         R"(ok {"name":"Studio A","audio":"tracks","extra":"none","extra_scene":null,)"
         R"j("extra_name":"Tandra Studio (Preview)"})j"},
        {R"(["a","tracks","scene","Main","b","c"])", "trailing characters at line 1 column 34",
         "invalid length 6, expected fewer elements in array"},
        {R"({"audio":"Tracks"})",
         "unknown variant `Tracks`, expected `program` or `tracks` at line 1 column 17"},
        {R"({"name":"a","name":"b"})", "duplicate field `name` at line 1 column 19",
         R"(ok {"name":"b","audio":"program","extra":"none","extra_scene":null,)"
         R"j("extra_name":"Tandra Studio (Preview)"})j"},
        {R"({"name":"a","x":[1,{"y":2}]})",
         R"(ok {"name":"a","audio":"program","extra":"none","extra_scene":null,)"
         R"j("extra_name":"Tandra Studio (Preview)"})j"},
        {"{\"extra\":\"scene\",\"extra_scene\":null} \n",
         R"(ok {"name":"Tandra Studio","audio":"program","extra":"scene","extra_scene":null,)"
         R"j("extra_name":"Tandra Studio (Preview)"})j"},
        {"{} x", "trailing characters at line 1 column 4",
         "parse: trailing characters at line 1 column 4"},
        {"", "EOF while parsing a value at line 1 column 0",
         "parse: EOF while parsing a value at line 1 column 0"},
        {" \n ", "EOF while parsing a value at line 2 column 1",
         "parse: EOF while parsing a value at line 2 column 1"},
        {R"({"name":null})", "invalid type: null, expected a string at line 1 column 12"},
    };
    expect_cases<NdiOutputSettings>(cases);
}

TEST(RecordObject, NestedRecordTakesItsOwnDefaultsNotTheOwners) {
    static const Case cases[] = {
        {"{}", R"(ok {"border":{"style":"tube","monitor":"monitor_and_output","protocol":null}})"},
        {R"({"border":{}})", R"(ok {"border":{"style":"flat","monitor":"off","protocol":null}})"},
        {R"({"border":["tube"]})",
         R"(ok {"border":{"style":"tube","monitor":"off","protocol":null}})"},
    };
    expect_cases<Framed>(cases);
}

}  // namespace
}  // namespace record_samples
