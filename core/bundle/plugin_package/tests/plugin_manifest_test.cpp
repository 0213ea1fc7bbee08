// The checks of "plugin.json": each fault named in its own words, in the order they are checked,
// and whether this build runs what passes.

#include <gtest/gtest.h>

#include <string>

#include "bundle/package/package_error.h"
#include "bundle/plugin_package/plugin_manifest.h"
#include "json/text_reader.h"

namespace tandra::bundle {
namespace {

const std::string base =
    R"("id":"com.example.waves","name":"Waves","version":"1.0.0","abi":{"major":1,"minMinor":5})";

std::expected<PluginManifest, PackageError> checked(const std::string& members) {
    auto value = json::parse_json_value("{" + members + "}").value();
    return check_plugin_json(value, [](std::string_view name) { return name == "bin/linux-x64/lib.so"; });
}

TEST(PluginManifests, EachFaultIsNamedInItsOwnWords) {
    const struct {
        std::string members;
        const char* detail;
    } cases[] = {
        {R"("id":"waves")", "its id \"waves\" isn't reverse-DNS (com.example.plugin)"},
        {R"("id":"com..waves")", "its id \"com..waves\" isn't reverse-DNS (com.example.plugin)"},
        {R"("id":"com.example.waves","name":"   ")", "it has no name"},
        {R"("id":"com.example.waves","name":"W","version":"1.0")", "its version \"1.0\" isn't three numbers, like 1.0.0"},
        {R"("id":"com.example.waves","name":"W","version":"1.0.0","abi":{"major":1,"minMinor":5.0})",
         "it has no abi {major, minMinor}"},
        {base + R"(,"kinds":[3])", "it lists no kinds"},
        {base + R"(,"kinds":["source","robot"])", "\"robot\" isn't a kind of plugin"},
        {base + R"(,"kinds":["source"],"binaries":{"linux-x64":"bin/windows-x64/lib.so"})",
         "its linux-x64 binary \"bin/windows-x64/lib.so\" isn't in the file"},
        {base + R"(,"kinds":["source"],"binaries":{"Linux-x64":"bin/linux-x64/lib.so"})",
         "\"Linux-x64\" isn't a platform Studio runs on"},
        {base + R"(,"kinds":["source"])", "a source plugin lists its sourceTypes"},
        {base + R"(,"kinds":["source"],"sourceTypes":[{"id":"Sea","name":"Sea"}])",
         "source type \"Sea\" isn't an id ([a-z0-9_-])"},
        {base + R"(,"kinds":["source"],"sourceTypes":[{"id":"sea","name":"Sea"},{"id":"sea","name":"S"}])",
         "source type \"sea\" is listed twice"},
        {base + R"(,"kinds":["filter"],"sourceTypes":[{"id":"sea","name":"Sea"}],"filterTypes":[{"id":"sea","name":"F"}])",
         "type \"sea\" is listed twice"},
        {R"("id":"com.example.waves","name":"W","version":"1.0.0","abi":{"major":1,"minMinor":4},"kinds":["filter"],"filterTypes":[{"id":"eq","name":"EQ"}])",
         "audio filters need plugin ABI 1.5 (abi.minMinor 5)"},
    };
    for (const auto& c : cases) {
        auto result = checked(c.members);
        ASSERT_FALSE(result) << c.members;
        EXPECT_EQ(package_error_text(result.error()),
                  "This plugin's plugin.json is wrong: " + std::string(c.detail) + ".")
            << c.members;
    }
}

TEST(PluginManifests, WhatPassesIsReadAsWrittenAndToldWhetherItRunsHere) {
    auto source = checked(base + R"(,"kinds":["source"],"binaries":{"linux-x64":"bin/linux-x64/lib.so"},)"
                                 R"("sourceTypes":[{"id":"sea","name":" Sea ","video":"yes","audio":1}],"permissions":["net",2])");
    ASSERT_TRUE(source) << package_error_text(source.error());
    EXPECT_EQ(source->source_types, (std::vector<PluginSourceType>{{"sea", " Sea ", true, false}}));
    EXPECT_EQ(source->permissions, std::vector<std::string>{"net"});
    EXPECT_EQ(check_runs_here(*source), std::nullopt);

    auto dock = checked(base + R"(,"kinds":["dock"],"binaries":{"linux-x64":"bin/linux-x64/lib.so"})");
    ASSERT_TRUE(dock);
    EXPECT_EQ(check_runs_here(*dock),
              "Waves is a dock plugin; this Studio runs source and audio filter plugins so far.");
    auto elsewhere = checked(base + R"(,"kinds":["dock"])");
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(check_runs_here(*elsewhere), "Waves has no version for this computer (linux-x64).");
    auto newer = checked(R"("id":"com.example.waves","name":"Waves","version":"1.0.0","abi":{"major":1,"minMinor":6},"kinds":["dock"])");
    ASSERT_TRUE(newer);
    EXPECT_EQ(check_runs_here(*newer), "Waves needs a newer Tandra Studio (plugin ABI 1.6).");
}

TEST(PluginManifests, AHardwareDeclarationIsCheckedAgainstTheBinariesItShips) {
    const std::string source = base + R"(,"kinds":["source"],"sourceTypes":[{"id":"sea","name":"Sea"}])";
    const std::string binary = R"(,"binaries":{"linux-x64":"bin/linux-x64/lib.so"})";
    const std::string cpu = R"(,"hardware":{"backends":[{"id":"cpu","name":"N","platforms":["linux-x64"]}]})";

    auto shipped = checked(source + binary + cpu);
    ASSERT_TRUE(shipped) << package_error_text(shipped.error());
    ASSERT_TRUE(shipped->hardware);
    ASSERT_EQ(shipped->hardware->backends.size(), 1u);
    EXPECT_EQ(shipped->hardware->backends[0].id, "cpu");
    auto without = checked(source + binary + R"(,"hardware":null)");
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->hardware);

    auto unshipped = checked(source + cpu);
    ASSERT_FALSE(unshipped);
    EXPECT_EQ(package_error_text(unshipped.error()),
              "This plugin's plugin.json is wrong: hardware backend \"cpu\" lists linux-x64, but the plugin has "
              "no linux-x64 binary.");
    auto unreadable = checked(source + binary + R"(,"hardware":{"backends":5})");
    ASSERT_FALSE(unreadable);
    EXPECT_TRUE(package_error_text(unreadable.error())
                    .starts_with("This plugin's plugin.json is wrong: its hardware field can't be read ("))
        << package_error_text(unreadable.error());
}

}  // namespace
}  // namespace tandra::bundle
