// Plug-in versions installed side by side: which versions a new one sweeps, which it keeps,
// rolling back to the highest other version, an installation stopped after each of its steps
// always leaving "current" naming a whole version, and a changed file found on reading back.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "bundle/package/package_writer.h"
#include "bundle/plugin_package/plugin_install.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view plugin_id = "com.example.waves";

std::string plugin_json(std::string_view version) {
    return R"({"id":"com.example.waves","name":"Waves","version":")" + std::string(version) +
           R"(","abi":{"major":1,"minMinor":5},"kinds":["source"],)"
           R"("binaries":{"linux-x64":"bin/linux-x64/libwaves.so"},)"
           R"("sourceTypes":[{"id":"sea","name":"Sea"}]})";
}

class PluginInstalls : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tandra-plugins-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "packages");
        plugins_ = root_ / "plugins";
    }
    void TearDown() override { fs::remove_all(root_); }

    // A plug-in package as the writer makes it; `library` tells versions' binaries apart.
    fs::path package(std::string_view version, std::string library = "") {
        const fs::path path = root_ / "packages" / ("waves-" + std::string(version) + ".tandraplugin");
        auto writer = PackageWriter::create(path, PackageType::plugin, "0.1.0");
        EXPECT_TRUE(writer);
        EXPECT_TRUE(writer->add_bytes("plugin.json", plugin_json(version)));
        EXPECT_TRUE(writer->add_bytes("bin/linux-x64/libwaves.so",
                                      library.empty() ? "ELF " + std::string(version) : library));
        PackageInfo info;
        info.name = "Waves";
        EXPECT_TRUE(writer->finish(info));
        return path;
    }

    void install(std::string_view version, std::optional<std::string> in_use = std::nullopt) {
        auto installed = install_plugin(package(version), plugins_, std::move(in_use));
        ASSERT_TRUE(installed) << package_error_text(installed.error());
    }

    std::set<std::string> folders() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(plugins_ / plugin_id)) {
            if (entry.is_directory()) {
                names.insert(entry.path().filename().string());
            }
        }
        return names;
    }

    std::string current() const {
        std::ifstream in(plugins_ / plugin_id / "current");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path root_;
    fs::path plugins_;
};

TEST_F(PluginInstalls, ANewVersionSweepsOlderOnesButKeepsThePreviousAndTheLoadedOne) {
    const struct {
        std::optional<std::string> in_use;
        std::set<std::string> left;
    } cases[] = {
        {std::nullopt, {"1.0.0", "2.0.0"}},
        {"0.9.0", {"0.9.0", "1.0.0", "2.0.0"}},
    };
    for (const auto& c : cases) {
        fs::remove_all(plugins_);
        install("0.9.0");
        install("1.0.0", "0.9.0");
        auto installed = install_plugin(package("2.0.0"), plugins_, c.in_use);
        ASSERT_TRUE(installed) << package_error_text(installed.error());
        EXPECT_EQ(installed->version, "2.0.0");
        EXPECT_EQ(installed->replaced, "1.0.0");
        EXPECT_EQ(current(), "2.0.0");
        EXPECT_EQ(folders(), c.left) << c.in_use.value_or("none");
        EXPECT_TRUE(fs::exists(plugins_ / plugin_id / ".lock"));
    }
}

TEST_F(PluginInstalls, ReinstallingTheActiveVersionReplacesItWithoutNamingAReplacedOne) {
    install("1.0.0");
    auto again = install_plugin(package("1.0.0", "ELF rebuilt"), plugins_, std::nullopt);
    ASSERT_TRUE(again) << package_error_text(again.error());
    EXPECT_EQ(again->replaced, std::nullopt);
    EXPECT_EQ(read_installed_file(*again, "bin/linux-x64/libwaves.so").value(), "ELF rebuilt");
    EXPECT_EQ(folders(), std::set<std::string>{"1.0.0"});
}

TEST_F(PluginInstalls, RollingBackMakesTheHighestOtherVersionActive) {
    install("0.9.0");
    EXPECT_EQ(roll_back_plugin(plugins_, plugin_id), false);  // the active version alone
    install("1.2.0", "0.9.0");
    install("1.0.0", "0.9.0");  // 1.2.0 is kept as the previous one
    ASSERT_EQ(folders(), (std::set<std::string>{"0.9.0", "1.0.0", "1.2.0"}));
    EXPECT_EQ(roll_back_plugin(plugins_, plugin_id), true);
    EXPECT_EQ(current(), "1.2.0");
    EXPECT_EQ(read_installed_plugin(plugins_, plugin_id)->version, "1.2.0");
    EXPECT_EQ(parse_version_triple("1.10.0") > parse_version_triple("1.9.0"), true);
    EXPECT_EQ(parse_version_triple("2.x.3-beta"), (std::array<uint64_t, 3>{2, 0, 3}));
}

TEST_F(PluginInstalls, AnInstallationStoppedAfterAnyStepLeavesCurrentNamingAWholeVersion) {
    for (const std::string new_version : {"1.0.0", "2.0.0"}) {
        for (InstallStep stop : {InstallStep::staged, InstallStep::unpacked, InstallStep::moved_in,
                                 InstallStep::old_removed, InstallStep::current_written, InstallStep::swept}) {
            fs::remove_all(plugins_);
            install("1.0.0");
            auto stopped = install_plugin(package(new_version, "ELF new"), plugins_, std::nullopt,
                                          [&](InstallStep step) { return step != stop; });
            ASSERT_FALSE(stopped);
            auto active = read_installed_plugin(plugins_, plugin_id);
            ASSERT_TRUE(active) << new_version << " stopped after step " << static_cast<int>(stop) << ": "
                                << package_error_text(active.error());
            EXPECT_TRUE(read_installed_file(*active, "bin/linux-x64/libwaves.so"))
                << new_version << " stopped after step " << static_cast<int>(stop);
            // The next installation clears what the stopped one left.
            install("3.0.0");
            EXPECT_EQ(current(), "3.0.0");
            EXPECT_EQ(folders(), (std::set<std::string>{"3.0.0", active->version}));
        }
    }
}

TEST_F(PluginInstalls, AnInstalledFileThatChangedIsReportedAsChanged) {
    install("1.0.0");
    const InstalledPlugin plugin = read_installed_plugin(plugins_, plugin_id).value();
    std::ofstream(plugins_ / plugin_id / "1.0.0" / "bin/linux-x64/libwaves.so") << "ELF patched";
    auto library = read_installed_file(plugin, "bin/linux-x64/libwaves.so");
    ASSERT_FALSE(library);
    EXPECT_EQ(library.error().fault, PackageFault::changed);
    std::ofstream(plugins_ / plugin_id / "1.0.0" / "plugin.json") << plugin_json("1.0.0") << " ";
    auto read = read_installed_plugin(plugins_, plugin_id);
    ASSERT_FALSE(read);
    EXPECT_EQ(package_error_text(read.error()),
              "This file has been changed or damaged since it was made: com.example.waves's plugin.json was "
              "changed after it was installed");
}

TEST_F(PluginInstalls, RemovingAndBadIdsAreAnsweredPlainly) {
    EXPECT_EQ(uninstall_plugin(plugins_, plugin_id), false);
    install("1.0.0");
    EXPECT_EQ(uninstall_plugin(plugins_, plugin_id), true);
    EXPECT_FALSE(fs::exists(plugins_ / plugin_id));
    auto bad = uninstall_plugin(plugins_, "waves");
    ASSERT_FALSE(bad);
    EXPECT_EQ(package_error_text(bad.error()), "\"waves\" isn't a plugin id");
}

}  // namespace
}  // namespace tandra::bundle
