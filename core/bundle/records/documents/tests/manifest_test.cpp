#include <gtest/gtest.h>

#include <string>

#include "bundle/records/documents/manifest.h"
#include "bundle/records/values/bundle_reading.h"
#include "json/testing/record_test_support.h"

namespace tandra::bundle {
namespace {

using json::testing::expect_value_reads;
using json::testing::parsed;

const std::string bare_head =
    R"("type":"tandra.preset","format":1,"created":"2026-01-02T03:04:05Z","app":"1.2.0",)"
    R"("name":"Lower third")";
const std::string bare = "{" + bare_head + R"(,"contents":[]})";
const std::string bare_read = "ok {" + bare_head + R"(,"contents":[]})";

TEST(Manifest, ReadsByNameOrPositionWithItsDefaults) {
    expect_value_reads(
        read_manifest,
        {
            {bare, bare_read},
            {"{" + bare_head + R"(,"contents":[],"description":null,"hidden":1})", bare_read},
            {"{" + bare_head + "}", "missing field `contents`"},
            {R"({"type":"tandra.preset","format":1,"app":"1","name":"n"})",
             "missing field `created`"},
            {"{" + bare_head + R"(,"contents":null})",
             "invalid type: unit value, expected a sequence"},
            {R"({"type":"Tandra.Preset"})",
             "unknown variant `Tandra.Preset`, expected one of `tandra.scenes`, `tandra.profile`, "
             "`tandra.theme`, `tandra.plugin`, `tandra.preset`, `tandra.backup`"},
            {R"({"type":{"tandra.theme":null},"format":2,"created":"c","app":"a","name":"n",)"
             R"("contents":[]})",
             R"(ok {"type":"tandra.theme","format":2,"created":"c","app":"a","name":"n",)"
             R"("contents":[]})"},
            {R"(["tandra.backup",1,"c","a","n",null,null,null,[]])",
             R"(ok {"type":"tandra.backup","format":1,"created":"c","app":"a","name":"n",)"
             R"("contents":[]})"},
            {R"(["tandra.backup",1,"c","a","n",null,null,null])",
             "invalid length 8, expected struct Manifest with 11 elements"},
            {R"(["tandra.backup",1,"c","a","n",null])",
             "invalid length 8, expected struct Manifest with 11 elements"},
            {R"(["tandra.backup",1,"c"])",
             "invalid length 3, expected struct Manifest with 11 elements"},
            {R"(["tandra.backup",1,"c","a","n",null,null,null,[],[],{},1])",
             "invalid length 12, expected fewer elements in array"},
            {"7", "invalid type: integer `7`, expected struct Manifest"},
        });
}

TEST(Manifest, ItsPartsAndTheirMessages) {
    auto with = [](const std::string& member) { return "{" + bare_head + "," + member + "}"; };
    expect_value_reads(
        read_manifest,
        {
            {with(R"("contents":[{"path":"a","sha256":"x","bytes":18446744073709551615}])"),
             "ok {" + bare_head +
                 R"(,"contents":[{"path":"a","sha256":"x","bytes":18446744073709551615}]})"},
            {with(R"("contents":[{"path":"a","sha256":"x","bytes":-1}])"),
             "invalid value: integer `-1`, expected u64"},
            {with(R"("contents":[{"path":"a","sha256":"x","bytes":1.5}])"),
             "invalid type: floating point `1.5`, expected u64"},
            {with(R"("contents":[{"bytes":1}])"), "missing field `path`"},
            {with(R"("contents":[["a","x"]])"),
             "invalid length 2, expected struct Entry with 3 elements"},
            {with(R"("contents":[],"left_out":[{"used_by":"u","name":"n","reason":"gone"}])"),
             "unknown variant `gone`, expected one of `missing`, `too_large`, `unreadable`"},
            {with(R"("contents":[],"left_out":[["u","n","too_large"]])"),
             "ok {" + bare_head +
                 R"(,"contents":[],"left_out":[{"used_by":"u","name":"n","reason":"too_large"}]})"},
            {with(R"("contents":[],"left_out":[{"used_by":"u","reason":3}])"),
             "invalid type: integer `3`, expected string or map"},
            {with(R"("contents":[],"based_on":{"name":"n","author":null})"), "missing field `id`"},
            {with(R"("contents":[],"based_on":["i","n"])"),
             "ok {" + bare_head + R"(,"based_on":{"id":"i","name":"n"},"contents":[]})"},
            {with(R"("contents":[],"folders":{"m":{"name":"Media","files":null}})"),
             "invalid type: unit value, expected a sequence"},
            {with(R"("contents":[],"folders":{"m":["Media",[]]})"),
             "ok {" + bare_head + R"(,"contents":[],"folders":{"m":{"name":"Media","files":[]}}})"},
            {with(R"("contents":[],"folders":{"m":{"files":[]}})"), "missing field `name`"},
            {with(R"("contents":[],"folders":{"m":{"name":"M","files":[{"name":"a"}]}})"),
             "missing field `media`"},
            {with(R"("contents":[],"folders":{"m":{"name":"M","files":[["a"]]}})"),
             "invalid length 1, expected struct FolderFile with 2 elements"},
            {with(R"("contents":[],"folders":[])"), "invalid type: sequence, expected a map"},
        });
}

Manifest full_manifest() {
    Manifest m;
    m.type = PackageType::plugin;
    m.created = "2026-01-02T03:04:05Z";
    m.app = "1.2.0";
    m.name = "Caption \"live\"";
    m.description = "Two lines\nof text";
    m.thumbnail = "preview.png";
    m.based_on = BasedOn{"gallery-7", "Captions", std::nullopt};
    m.contents = {{"plugin.json", "ab", 12}, {"bin/linux-x64/libcap.so", "cd", 18446744073709551615U}};
    m.left_out = {{"Intro", "intro.mp4", LeftOutReason::too_large}};
    m.folders = {{"m2", {"Loops", {{"a.mp4", "loops/a.mp4"}}}}, {"m1", {"Stills", {}}}};
    return m;
}

TEST(Manifest, IsWrittenInDeclarationOrderLeavingOutWhatIsAbsent) {
    Manifest m = full_manifest();
    m.description.reset();
    m.based_on.reset();
    m.left_out.clear();
    m.folders.clear();
    auto text = write_manifest_text(m);
    ASSERT_TRUE(text) << text.error().message;
    EXPECT_EQ(*text,
              "{\n"
              "  \"type\": \"tandra.plugin\",\n"
              "  \"format\": 1,\n"
              "  \"created\": \"2026-01-02T03:04:05Z\",\n"
              "  \"app\": \"1.2.0\",\n"
              "  \"name\": \"Caption \\\"live\\\"\",\n"
              "  \"thumbnail\": \"preview.png\",\n"
              "  \"contents\": [\n"
              "    {\n"
              "      \"path\": \"plugin.json\",\n"
              "      \"sha256\": \"ab\",\n"
              "      \"bytes\": 12\n"
              "    },\n"
              "    {\n"
              "      \"path\": \"bin/linux-x64/libcap.so\",\n"
              "      \"sha256\": \"cd\",\n"
              "      \"bytes\": 18446744073709551615\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

TEST(Manifest, EveryMemberRoundTripsThroughItsText) {
    const Manifest m = full_manifest();
    auto text = write_manifest_text(m);
    ASSERT_TRUE(text) << text.error().message;
    auto value = parse_document(*text);
    ASSERT_TRUE(value) << value.error().text() << "\n" << *text;
    auto back = read_manifest(*value);
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(*back, m);
    EXPECT_EQ(main_document_of(PackageType::scenes), "collection.json");
    EXPECT_EQ(main_document_of(PackageType::backup), "backup.json");
}

TEST(Manifest, MediaEntriesAreThePathsBeginningWithMediaAndASlash) {
    const std::vector<Entry> entries = {
        {"media/x.png", "", 10},  {"Media/x.png", "", 100},  {"media", "", 1000},
        {"media\\x.png", "", 10000}, {"preset.json", "", 5}, {"media/a/b.mp4", "", 20},
    };
    EXPECT_EQ(count_media_entries(entries), 2u);
    EXPECT_EQ(media_entry_bytes(entries), 30u);
    const std::vector<Entry> huge = {{"media/a", "", UINT64_MAX - 1}, {"media/b", "", 5}};
    EXPECT_EQ(media_entry_bytes(huge), UINT64_MAX);
}

}  // namespace
}  // namespace tandra::bundle
