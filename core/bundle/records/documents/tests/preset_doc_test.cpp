#include <gtest/gtest.h>

#include <string>

#include "bundle/records/documents/preset_doc.h"
#include "bundle/records/values/bundle_reading.h"
#include "json/testing/record_test_support.h"

namespace tandra::bundle {
namespace {

using json::testing::expect_value_reads;
using json::testing::outcome;
using json::testing::parsed;

constexpr std::string_view root = "67e55044-10b1-426f-9247-bb680e5fe0c8";
const std::string head = R"("schema":"tandra.preset","schema_version":1,"kind":"scene","name":"Intro",)"
                         R"("root":"67e55044-10b1-426f-9247-bb680e5fe0c8")";
const std::string bare_preset = "{" + head + R"(,"canvas":[1920,1080]})";
const std::string bare_preset_read =
    "ok {" + head + R"(,"sources":[],"scenes":[],"rules":[],"detectors":[],"canvas":[1920,1080]})";

std::string with(const std::string& member) {
    return "{" + head + R"(,"canvas":[1920,1080],)" + member + "}";
}

TEST(PresetDoc, ReadsByNameWithItsDefaultsAndMessages) {
    expect_value_reads(
        read_preset_doc,
        {
            {bare_preset, bare_preset_read},
            {with(R"("item":null,"hidden":true,"new_layer":{})"), bare_preset_read},
            {"{" + head + "}", "missing field `canvas`"},
            {R"({"kind":"scene","name":"n"})", "missing field `schema`"},
            {with(R"("sources":null)"), "invalid type: unit value, expected a sequence"},
            {"{" + head + R"(,"canvas":[1920]})", "invalid length 1, expected an array of length 2"},
            {"{" + head + R"(,"canvas":[1920,1080,1]})",
             "invalid length 3, expected fewer elements in array"},
            {"{" + head + R"(,"canvas":[-1,1080]})", "invalid value: integer `-1`, expected u32"},
            {"{" + head + R"(,"canvas":null})",
             "invalid type: unit value, expected an array of length 2"},
            {R"({"kind":"layer"})",
             "unknown variant `layer`, expected one of `source`, `scene`, `dynamic`, "
             "`automation`, `transition`"},
            {R"({"schema":"other","schema_version":9,"kind":"transition","name":"n","root":)"
             R"("67e55044-10b1-426f-9247-bb680e5fe0c8","canvas":[1,2]})",
             R"(ok {"schema":"other","schema_version":9,"kind":"transition","name":"n","root":)"
             R"("67e55044-10b1-426f-9247-bb680e5fe0c8","sources":[],"scenes":[],"rules":[],)"
             R"("detectors":[],"canvas":[1,2]})"},
            {R"({"root":7})", "invalid type: integer `7`, expected a formatted UUID string"},
            {R"({"root":"67e55044-10b1-426f-9247-bb680e5fe0c"})",
             "UUID parsing failed: invalid group length in group 4: expected 12, found 11"},
            {"[]", "invalid length 0, expected struct PresetDoc with 12 elements"},
        });
}

TEST(PresetDoc, PositionalFormNeedsAllTwelve) {
    const std::string six = R"(["tandra.preset",1,"scene","n","67e55044-10b1-426f-9247-bb680e5fe0c8",null)";
    expect_value_reads(
        read_preset_doc,
        {
            {six + R"(,[],[],[],[],{},[4,3]])",
             R"(ok {"schema":"tandra.preset","schema_version":1,"kind":"scene","name":"n",)"
             R"("root":"67e55044-10b1-426f-9247-bb680e5fe0c8","sources":[],"scenes":[],)"
             R"("rules":[],"detectors":[],"canvas":[4,3]})"},
            {six + R"(,[],[],[],[],{}])", "invalid length 11, expected struct PresetDoc with 12 elements"},
            {six + "]", "invalid length 11, expected struct PresetDoc with 12 elements"},
            {R"(["tandra.preset",1,"scene"])",
             "invalid length 3, expected struct PresetDoc with 12 elements"},
            {six + R"(,[],[],[],[],{},[4,3],1])", "invalid length 13, expected fewer elements in array"},
            {R"("x")", "invalid type: string \"x\", expected struct PresetDoc"},
        });
}

TEST(PresetDoc, RefsAreKeyedByIdAndTaggedByKind) {
    expect_value_reads(
        read_preset_doc,
        {
            {with(R"("refs":{"67E55044-10B1-426F-9247-BB680E5FE0C8":{"kind":"scene","name":"A"},)"
                  R"("67e55044-10b1-426f-9247-bb680e5fe0c8":{"kind":"source","name":"B"}})"),
             "ok {" + head +
                 R"(,"sources":[],"scenes":[],"rules":[],"detectors":[],"refs":{)"
                 R"("67e55044-10b1-426f-9247-bb680e5fe0c8":{"kind":"source","name":"B"}},)"
                 R"("canvas":[1920,1080]})"},
            {with(R"("refs":{"67e55044-10b1-426f-9247-bb680e5fe0c8":{"kind":"group","name":"A"}})"),
             "unknown variant `group`, expected one of `scene`, `source`, `layer`, `effect`, "
             "`framing`"},
            {with(R"("refs":{"67e55044-10b1-426f-9247-bb680e5fe0c8":{"name":"A"}})"),
             "missing field `kind`"},
            {with(R"("refs":{"67e55044-10b1-426f-9247-bb680e5fe0c8":{"kind":"layer","scene":"S"}})"),
             "missing field `places`"},
            {with(R"("refs":{"not-an-id":{"kind":"scene","name":"A"}})"),
             "UUID parsing failed: invalid character: found `n` at 0"},
        });
}

// A preset written as the preset writer writes it (members sorted, "item" and "refs" left out
// when empty) reads back equal, the collection's records included.
TEST(PresetDoc, WrittenDocumentsReadBackEqual) {
    PresetDoc doc;
    doc.schema = std::string(preset_schema);
    doc.schema_version = 1;
    doc.kind = PresetKind::automation;
    doc.name = "Go live";
    doc.root = *parse_uuid_opt(root);
    doc.item = Item{};
    doc.sources.emplace_back();
    doc.sources.back().name = *parse_name("Cam");
    doc.sources.back().type_id = "tandra.camera";
    doc.scenes.emplace_back();
    doc.scenes.back().name = *parse_name("Intro");
    doc.rules.emplace_back();
    doc.rules.back().name = "Go live";
    doc.detectors.emplace_back();
    doc.refs[*parse_uuid_opt("00000000-0000-0000-0000-0000000000b2")] =
        named_refs::Framing{"S", "1", "Wide"};
    doc.refs[*parse_uuid_opt("00000000-0000-0000-0000-0000000000b3")] =
        named_refs::Effect{"Cam", "Blur"};
    doc.refs[*parse_uuid_opt("00000000-0000-0000-0000-0000000000b4")] = named_refs::Layer{"S", "2"};
    doc.canvas = {1280, 720};

    auto text = write_document_text(doc);
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_TRUE(text->starts_with("{\n  \"canvas\": [\n    1280,\n    720\n  ],\n  \"detectors\": ["))
        << *text;
    EXPECT_TRUE(text->ends_with("}\n"));
    auto value = parse_document(*text);
    ASSERT_TRUE(value) << value.error().text();
    auto back = read_preset_doc(*value);
    ASSERT_TRUE(back) << back.error().text() << "\n" << *text;
    EXPECT_TRUE(*back == doc) << *text;

    doc.item.reset();
    doc.refs.clear();
    auto bare_text = write_document_text(doc);
    ASSERT_TRUE(bare_text);
    EXPECT_EQ(bare_text->find("\"refs\""), std::string::npos);
    EXPECT_EQ(bare_text->find("\"item\""), std::string::npos);
    auto bare_back = read_preset_doc(*parse_document(*bare_text));
    ASSERT_TRUE(bare_back) << bare_back.error().text();
    EXPECT_TRUE(*bare_back == doc);
}

}  // namespace
}  // namespace tandra::bundle
