#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "bundle/records/documents/manifest.h"
#include "bundle/records/documents/preset_doc.h"
#include "bundle/records/values/bundle_reading.h"
#include "bundle/records/values/node_ids.h"
#include "json/testing/record_test_support.h"
#include "model/automation/step.h"
#include "model/records/values/rgba.h"

namespace tandra::bundle {
namespace {

using json::testing::expect_value_reads;
using json::testing::outcome;
using json::testing::parsed;

// A small record with one member of each kind the package rules govern.
struct Probe {
    std::string text;
    uint32_t count = 0;
    std::optional<Uuid> id;
    std::array<uint32_t, 2> pair{};
    std::map<Uuid, bool> flags;

    friend bool operator==(const Probe&, const Probe&) = default;
};

template <std::same_as<Probe> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Probe", json::required("text", &Self::text),
                        json::defaulted("count", &Self::count),
                        json::optional("id", &Self::id), json::defaulted("pair", &Self::pair),
                        json::defaulted("flags", &Self::flags));
}

TEST(PackageReading, MessagesOfThePackageRules) {
    expect_value_reads(
        read_record<Probe>,
        {
            {R"({"text":"a","id":null})",
             R"(ok {"text":"a","count":0,"id":null,"pair":[0,0],"flags":{}})"},
            {R"({"text":null})", "invalid type: unit value, expected a string"},
            {R"({"count":1})", "missing field `text`"},
            {R"({"text":"a","Count":1})",
             R"(ok {"text":"a","count":0,"id":null,"pair":[0,0],"flags":{}})"},
            {R"({"text":"a","count":4294967295})",
             R"(ok {"text":"a","count":4294967295,"id":null,"pair":[0,0],"flags":{}})"},
            {R"({"text":"a","count":4294967296})",
             "invalid value: integer `4294967296`, expected u32"},
            {R"({"text":"a","count":-1})", "invalid value: integer `-1`, expected u32"},
            {R"({"text":"a","count":1.0})", "invalid type: floating point `1.0`, expected u32"},
            {R"({"text":"a","count":18446744073709551616})",
             "invalid type: floating point `1.8446744073709552e19`, expected u32"},
            {R"({"text":"a","id":7})", "invalid type: integer `7`, expected a formatted UUID string"},
            {R"({"text":"a","id":"67e55044-10b1-426f-9247-bb680e5fe0c"})",
             "UUID parsing failed: invalid group length in group 4: expected 12, found 11"},
            {R"({"text":"a","id":"{67E55044-10B1-426F-9247-BB680E5FE0C8}"})",
             R"(ok {"text":"a","count":0,"id":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
             R"("pair":[0,0],"flags":{}})"},
            {R"({"text":"a","id":"urn:UUID:67e55044-10b1-426f-9247-bb680e5fe0c8"})",
             R"(ok {"text":"a","count":0,"id":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
             R"("pair":[0,0],"flags":{}})"},
            {R"({"text":"a","pair":[1]})", "invalid length 1, expected an array of length 2"},
            {R"({"text":"a","pair":[1,2,3]})", "invalid length 3, expected fewer elements in array"},
            {R"({"text":"a","flags":[]})", "invalid type: sequence, expected a map"},
            {R"({"text":"a","flags":{"67E55044-10B1-426F-9247-BB680E5FE0C8":true,)"
             R"("67e55044-10b1-426f-9247-bb680e5fe0c8":false}})",
             R"(ok {"text":"a","count":0,"id":null,"pair":[0,0],)"
             R"("flags":{"67e55044-10b1-426f-9247-bb680e5fe0c8":false}})"},
            {R"("x")", "invalid type: string \"x\", expected struct Probe"},
            {"[]", "invalid length 0, expected struct Probe with 5 elements"},
            {R"(["a"])", "invalid length 2, expected struct Probe with 5 elements"},
            {R"(["a",3,null])", R"(ok {"text":"a","count":3,"id":null,"pair":[0,0],"flags":{}})"},
            {R"(["a",3,null,[0,0],{},1])", "invalid length 6, expected fewer elements in array"},
        });
}

TEST(PackageReading, TextReadsRefuseARepeatedMember) {
    auto read = json::read_text<Probe>(R"({"text":"a","text":"b"})", bundle_read_options);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().text(), "duplicate field `text` at line 1 column 19");
    // Parsed into a value first, the later one remains.
    EXPECT_EQ(outcome(read_record<Probe>(parsed(R"({"text":"a","text":"b"})"))),
              R"(ok {"text":"b","count":0,"id":null,"pair":[0,0],"flags":{}})");
}

// Steps are the automation model's own records: the package path reads them with the model's
// reader and its messages, and keeps a step of an unknown kind whole.
TEST(PackageReading, StepsKeepTheModelsMessagesAndUnknownKinds) {
    expect_value_reads(read_record<Step>,
                       {
                           {R"({"kind":"for","ms":-1})", "invalid value: integer `-1`, expected u32"},
                           {R"({"kind":"set_muted","source":"67e55044-10b1-426f-9247-bb680e5fe0c8",)"
                            R"("to":"start"})",
                            "unknown variant `start`, expected one of `on`, `off`, `toggle`"},
                           {R"({"kind":"Wait"})", R"(ok {"kind":"Wait"})"},
                           {R"({"z":[1,{"b":2,"a":1}],"kind":"later_kind"})",
                            R"(ok {"kind":"later_kind","z":[1,{"a":1,"b":2}]})"},
                       });
}

TEST(PackageText, ParseErrorsCarryTheirPosition) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{} {}", "trailing characters at line 1 column 4"},
        {"01", "invalid number at line 1 column 2"},
        {"1e309", "number out of range at line 1 column 5"},
        {std::string(128, '[') + std::string(128, ']'), "recursion limit exceeded at line 1 column 128"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
    };
    for (const auto& [text, message] : cases) {
        auto value = parse_document(text);
        ASSERT_FALSE(value) << text;
        EXPECT_EQ(value.error().text(), message) << text;
    }
    EXPECT_TRUE(parse_document(std::string(127, '[') + std::string(127, ']')));
    auto tiny = parse_document("[1e-400, -0, 18446744073709551616]");
    ASSERT_TRUE(tiny);
    EXPECT_EQ(json::to_compact_text(*tiny), "[0.0,-0.0,1.8446744073709552e19]");
}

TEST(PackageText, DocumentsAreSortedIndentedAndEndWithOneLineFeed) {
    auto value = parse_document(R"({"b":[],"a":{"z":1,"y":[true,null]},"A":{}})");
    ASSERT_TRUE(value);
    EXPECT_EQ(print_document(*value),
              "{\n"
              "  \"A\": {},\n"
              "  \"a\": {\n"
              "    \"y\": [\n"
              "      true,\n"
              "      null\n"
              "    ],\n"
              "    \"z\": 1\n"
              "  },\n"
              "  \"b\": []\n"
              "}\n");
}

TEST(PackageText, ThirtyTwoBitNumbersAreWidenedAndNonFiniteOnesWrittenAsNull) {
    auto text = write_document_text(Rgba{0.1f, 1.0f, 0.0f, 0.5f});
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text, "{\n  \"a\": 0.5,\n  \"b\": 0.0,\n  \"g\": 1.0,\n  \"r\": 0.10000000149011612\n}\n");
    auto back = read_record<Rgba>(*parse_document(*text));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->r, 0.1f);

    auto nan = print_document(json::Value(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(nan, "null\n");
}

TEST(NodeIds, FreshIdsAreTimeOrderedAndTheLastPlaceWins) {
    const Uuid a = *parse_uuid_opt("67e55044-10b1-426f-9247-bb680e5fe0c8");
    const Uuid b = *parse_uuid_opt("00000000-0000-0000-0000-000000000001");
    IdTexts ids;
    fresh_ids_for({}, ids);
    EXPECT_TRUE(ids.empty());
    fresh_ids_for({a, b, a}, ids);
    ASSERT_EQ(ids.size(), 2U);
    for (const auto& [old_id, fresh] : ids) {
        ASSERT_EQ(fresh.size(), 36U);
        EXPECT_EQ(fresh[14], '7') << fresh;
        EXPECT_NE(std::string("89ab").find(fresh[19]), std::string::npos) << fresh;
        EXPECT_NE(fresh, old_id);
    }
    EXPECT_NE(ids[uuid_text(a)], ids[uuid_text(b)]);
    const Uuid earlier = fresh_time_ordered_id();
    const Uuid later = fresh_time_ordered_id();
    EXPECT_LE(std::vector(earlier.bytes.begin(), earlier.bytes.begin() + 6),
              std::vector(later.bytes.begin(), later.bytes.begin() + 6));
}

TEST(NodeIds, NamesAreGatheredFromTheNamedArraysOnly) {
    const json::Value document = parsed(
        R"({"scenes":{"id":"x","name":"not an array"},)"
        R"("scene_dividers":[{"id":"d1","name":"One"},{"id":"d1","name":"Again"},)"
        R"({"id":"d2"},{"id":3,"name":"n"},"text",{"id":"d3","name":"Three"}],)"
        R"("sources":[{"id":"s","name":"S"}]})");
    IdTexts names{{"kept", "before"}};
    names_in_document_arrays(document, {"scenes", "scene_dividers"}, names);
    EXPECT_EQ(names, (IdTexts{{"kept", "before"}, {"d1", "Again"}, {"d3", "Three"}}));
    names_in_document_arrays(parsed("[]"), {"scenes"}, names);
    EXPECT_EQ(names.size(), 3U);
}

// Debian's own interpreter reads what the package writers print: an independent reader. Each
// document is loaded and its member names listed in the order the text gives them.
std::string python_reads(const std::vector<std::string>& documents) {
    std::string command =
        "/usr/bin/python3 -c 'import json,sys\n"
        "for f in sys.argv[1:]:\n"
        "    d=json.load(open(f,encoding=\"utf-8\"))\n"
        "    print(\",\".join(d) if isinstance(d,dict) else len(d))'";
    std::vector<std::filesystem::path> files;
    for (size_t i = 0; i < documents.size(); ++i) {
        files.push_back(std::filesystem::temp_directory_path() /
                        ("package-document-" + std::to_string(::getpid()) + "-" + std::to_string(i) + ".json"));
        std::ofstream(files.back(), std::ios::binary) << documents[i];
        command += " " + files.back().string();
    }
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        for (size_t got; (got = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0;) {
            out.append(buffer, got);
        }
        if (::pclose(pipe) != 0) {
            out += "(python failed)";
        }
    }
    for (const auto& file : files) {
        std::filesystem::remove(file);
    }
    return out;
}

TEST(PackageText, PythonsJsonModuleReadsTheWrittenDocuments) {
    auto value = parse_document(
        R"({"text":"tab\tquote\"slash/\u0001 é","n":[-9223372036854775808,18446744073709551615,)"
        R"(0.1,1e300,-0.0],"empty":{},"list":[]})");
    ASSERT_TRUE(value);

    Manifest manifest;
    manifest.type = PackageType::preset;
    manifest.created = "2026-01-02T03:04:05Z";
    manifest.app = "1.0.0";
    manifest.name = "Intro \"new\"";
    manifest.based_on = BasedOn{"g", "G", "Ann"};
    manifest.contents = {{"preset.json", "ab", 12}};
    manifest.folders = {{"m", {"Media", {{"a.png", "m/a.png"}}}}};
    auto manifest_text = write_manifest_text(manifest);
    ASSERT_TRUE(manifest_text);

    PresetDoc preset;
    preset.schema = std::string(preset_schema);
    preset.schema_version = 1;
    preset.name = "Intro";
    preset.item = Item{};
    preset.refs[Uuid{}] = named_refs::Scene{"S"};
    preset.canvas = {1920, 1080};
    auto preset_text = write_document_text(preset);
    ASSERT_TRUE(preset_text);

    EXPECT_EQ(python_reads({print_document(*value), *manifest_text, *preset_text}),
              "empty,list,n,text\n"
              "type,format,created,app,name,based_on,contents,folders\n"
              "canvas,detectors,item,kind,name,refs,root,rules,scenes,schema,schema_version,sources\n");
}

}  // namespace
}  // namespace tandra::bundle
