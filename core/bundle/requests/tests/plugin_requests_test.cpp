// Installing a plug-in package through the package entry: into the plug-ins folder the
// environment names, with the version it replaced.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "bundle/package/package_writer.h"
#include "bundle/requests/bundle_requests.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

TEST(PluginRequests, APackageIsInstalledIntoThePluginsFolderAndSaysWhatItReplaced) {
    const fs::path root = fs::temp_directory_path() / ("tandra-plugin-requests-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    ::setenv("TANDRA_PLUGINS_DIR", (root / "plugins").c_str(), 1);
    const auto package = [&](const std::string& version) {
        const fs::path path = root / ("waves-" + version + ".tandraplugin");
        auto writer = PackageWriter::create(path, PackageType::plugin, "0.1.0");
        EXPECT_TRUE(writer->add_bytes(
            "plugin.json", R"({"id":"com.example.waves","name":"Waves","version":")" + version +
                               R"(","abi":{"major":1,"minMinor":5},"kinds":["source"],)"
                               R"("binaries":{"linux-x64":"bin/linux-x64/libwaves.so"},)"
                               R"("sourceTypes":[{"id":"sea","name":"Sea","audio":true}]})"));
        EXPECT_TRUE(writer->add_bytes("bin/linux-x64/libwaves.so", "ELF"));
        PackageInfo info;
        info.name = "Waves";
        EXPECT_TRUE(writer->finish(info));
        return path;
    };
    const auto install = [&](const fs::path& path) {
        return json::parse_json_value(bundle_request_text(
                   nullptr, R"({"op":"install_plugin","reload":"no","path":")" + path.string() + "\"}"))
            .value();
    };
    const json::Value first = install(package("1.0.0"));
    ASSERT_NE(first.find("ok"), nullptr) << json::to_compact_text(first);
    EXPECT_TRUE(first.find("previous")->is_null());
    const json::Value& plugin = *first.find("plugin");
    EXPECT_EQ(*plugin.find("dir"), json::Value((root / "plugins" / "com.example.waves" / "1.0.0").string()));
    EXPECT_EQ(*plugin.find("trust"), json::Value("community"));
    EXPECT_EQ(*(*plugin.find("source_types")->if_array())[0].find("type_id"),
              json::Value("plugin.com.example.waves/sea"));
    EXPECT_EQ(*first.find("restart_pending"), json::Value(false));

    const json::Value second = install(package("2.0.0"));
    ASSERT_NE(second.find("ok"), nullptr) << json::to_compact_text(second);
    EXPECT_EQ(*second.find("previous"), json::Value("1.0.0"));
    ::unsetenv("TANDRA_PLUGINS_DIR");
    fs::remove_all(root);
}

}  // namespace
}  // namespace tandra::bundle
