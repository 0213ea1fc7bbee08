#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bundle/records/documents/collection_entry.h"
#include "bundle/records/documents/plugin_lists.h"
#include "bundle/records/documents/profile.h"
#include "bundle/records/values/bundle_reading.h"
#include "json/testing/record_test_support.h"

namespace tandra::bundle {
namespace {

using json::testing::expect_value_reads;
using json::testing::parsed;

TEST(PluginLists, KindsTypesAndThisComputersBinary) {
    using Kinds = std::vector<std::string>;
    EXPECT_EQ(first_unknown_kind(Kinds{"source", "Filter"}), std::optional<std::string_view>("Filter"));
    EXPECT_EQ(first_unknown_kind(Kinds{"dock", "automation"}), std::nullopt);
    EXPECT_EQ(first_unknown_kind(Kinds{}), std::nullopt);
    EXPECT_TRUE(has_kind(Kinds{"source", "source"}, "source"));
    EXPECT_FALSE(has_kind(Kinds{}, "source"));
    EXPECT_FALSE(has_kind(Kinds{"sources"}, "source"));

    const std::vector<ListedType> sources = {{"cap", "Captions", true, false}};
    EXPECT_TRUE(type_listed(sources, "cap"));
    EXPECT_FALSE(type_listed(sources, "Cap"));

    const std::vector<BinaryEntry> elsewhere = {{"windows-arm64", "a.dll"}, {"windows-x64", "b.dll"}};
    EXPECT_EQ(binary_for_this_platform(elsewhere), std::nullopt);
    const std::vector<BinaryEntry> here = {{"windows-x64", "b.dll"}, {"linux-x64", "lib/a.so"},
                                           {"linux-x64", "lib/b.so"}};
    EXPECT_EQ(binary_for_this_platform(here), (BinaryEntry{"linux-x64", "lib/a.so"}));
}

TEST(CollectionEntries, ReadByNameOrPosition) {
    expect_value_reads(
        read_collection_entries,
        {
            {R"([{"folder":"A","file":"B"}])", R"(ok [{"folder":"A","file":"B","open":false}])"},
            {R"([["A","B"],["A","B",true],{"folder":"A","file":"B","extra":[1]}])",
             R"(ok [{"folder":"A","file":"B","open":false},{"folder":"A","file":"B","open":true},)"
             R"({"folder":"A","file":"B","open":false}])"},
            {R"([["A"]])", "invalid length 1, expected struct CollectionEntry with 3 elements"},
            {R"([["A","B",true,1]])", "invalid length 4, expected fewer elements in array"},
            {R"([{"file":"B"}])", "missing field `folder`"},
            {R"([{}])", "missing field `folder`"},
            {R"([{"folder":"A","file":"B","open":null}])",
             "invalid type: unit value, expected a boolean"},
            {R"([{"folder":null,"file":"B"}])", "invalid type: unit value, expected a string"},
            {R"({"folder":"A","file":"B"})", "invalid type: map, expected a sequence"},
            {R"([7])", "invalid type: integer `7`, expected struct CollectionEntry"},
            {"[]", "ok []"},
        });
    const std::vector<CollectionEntry> entries = {{"Shows", "main.json", true}, {"B", "c", false}};
    auto text = write_document_text(entries);
    ASSERT_TRUE(text);
    auto back = read_collection_entries(*parse_document(*text));
    ASSERT_TRUE(back) << back.error().text();
    EXPECT_EQ(*back, entries);
}

TEST(Profiles, KeepTheirValuesAsWritten) {
    expect_value_reads(
        read_profile,
        {
            {"{}", R"(ok {"canvases":[],"settings":{},"layout":null})"},
            {"[]", R"(ok {"canvases":[],"settings":{},"layout":null})"},
            {R"({"layout":null})", R"(ok {"canvases":[],"settings":{},"layout":null})"},
            {R"({"layout":{"docks":[[1,2.5],{"b":-3}]},"canvases":[{"w":1920},7],)"
             R"("settings":{"b":"x","a":[null]}})",
             R"(ok {"canvases":[{"w":1920},7],"settings":{"a":[null],"b":"x"},)"
             R"("layout":{"docks":[[1,2.5],{"b":-3}]}})"},
            {R"({"canvases":null})", "invalid type: unit value, expected a sequence"},
            {R"({"settings":[]})", "invalid type: sequence, expected a map"},
            {R"([[],{},1,2])", "invalid length 4, expected fewer elements in array"},
            {R"("p")", "invalid type: string \"p\", expected struct Profile"},
        });
    auto profile = read_profile(parsed(R"({"layout":{"x":[1,{"y":0.1}]},"settings":{"k":true}})"));
    ASSERT_TRUE(profile);
    auto text = write_document_text(*profile);
    ASSERT_TRUE(text);
    auto back = read_profile(*parse_document(*text));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *profile);
}

}  // namespace
}  // namespace tandra::bundle
