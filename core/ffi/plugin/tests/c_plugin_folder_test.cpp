// Plug-in packages through the plug-in request entry with a core open: a signed package as the
// package writer makes it installed into the plug-ins folder, listed, read back, rolled back and
// removed, a file that is no package refused without touching what is installed, the version a
// running host loaded kept by the next installations and known to the package side, and the
// package entry's installation restarting that host unless told not to.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "bundle/package/package_signing.h"
#include "bundle/package/package_writer.h"
#include "bundle/plugin_package/plugin_install.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;
using ffi_testing::take;

// The folder is chosen before the process's plug-ins folder is first made.
const ffi_testing::ScratchFolder& scratch() {
    static const ffi_testing::ScratchFolder folder;
    return folder;
}
// The stand-in host program loads any installed library as a plug-in that offers nothing.
const bool plugins_in_scratch =
    (setenv("TANDRA_PLUGINS_DIR", (scratch().path() / "plugins").c_str(), 1),
     setenv("TANDRA_ACCOUNT_STORE", "memory", 1),
     setenv("TANDRA_PLUGIN_HOST", TANDRA_PLUGIN_TEST_HOST, 1), true);

std::string plugin_json(const std::string& version) {
    return R"({"id":"com.example.waves","name":"Waves","version":")" + version +
           R"(","abi":{"major":1,"minMinor":5},"kinds":["source"],)"
           R"("binaries":{"linux-x64":"bin/linux-x64/libwaves.so"},)"
           R"("permissions":["network"],)"
           R"("sourceTypes":[{"id":"sea","name":"Sea"}]})";
}

// A package as the writer makes it, signed by its developer's own key.
fs::path signed_package(const std::string& version) {
    const fs::path made = scratch().path() / ("waves-" + version + ".unsigned");
    const fs::path path = scratch().path() / ("waves-" + version + ".tandraplugin");
    auto writer = bundle::PackageWriter::create(made, bundle::PackageType::plugin, "0.1.0");
    EXPECT_TRUE(writer);
    EXPECT_TRUE(writer->add_bytes("plugin.json", plugin_json(version)));
    EXPECT_TRUE(writer->add_bytes("bin/linux-x64/libwaves.so", "ELF " + version));
    bundle::PackageInfo info;
    info.name = "Waves";
    EXPECT_TRUE(writer->finish(info));
    std::array<uint8_t, 32> seed{};
    seed.fill(7);
    auto signed_as = bundle::sign_package(made, path, bundle::signing_key_from_seed(seed).value(),
                                          bundle::SigningMode::developer);
    EXPECT_TRUE(signed_as) << bundle::package_error_text(signed_as.error());
    return path;
}

json::Value ask(const json::Value& request) {
    const std::string text = take(core_plugin_request(json::to_compact_text(request).c_str()));
    auto answer = json::parse_json_value(text);
    EXPECT_TRUE(answer) << text;
    return answer ? *answer : json::Value(nullptr);
}

json::Value request(std::string op, std::string key = "", std::string value = "") {
    json::Object out;
    out.emplace("op", std::move(op));
    if (!key.empty()) {
        out.emplace(std::move(key), std::move(value));
    }
    return json::Value(std::move(out));
}

std::string text(const json::Value& value) { return json::to_compact_text(value); }

const json::Value& member(const json::Value& value, std::string_view key) {
    static const json::Value none(nullptr);
    const json::Value* found = value.is_object() ? value.find(key) : nullptr;
    return found ? *found : none;
}

// The versions the list shows, in its order.
std::string listed_versions() {
    const json::Value list = ask(request("list"));
    std::string out;
    const json::Array* plugins = member(list, "plugins").if_array();
    EXPECT_NE(plugins, nullptr) << text(list);
    for (const json::Value& plugin : plugins ? *plugins : json::Array{}) {
        out += *member(plugin, "id").if_string() + " " + *member(plugin, "version").if_string() + ";";
    }
    EXPECT_EQ(text(member(list, "broken")), "[]");
    return out;
}

// The version the folder reads back as active; null when the plug-in isn't installed.
std::string read_version() {
    return text(member(ask(request("reload", "id", "com.example.waves")), "version"));
}

TEST(PluginPackagesThroughTheRequests, InstalledListedReadRolledBackAndRemoved) {
    ASSERT_TRUE(plugins_in_scratch);
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    const fs::path first = signed_package("1.0.0");
    const fs::path second = signed_package("2.0.0");

    json::Value installed = ask(request("install", "path", first.string()));
    ASSERT_EQ(text(member(installed, "ok")), "true") << text(installed);
    EXPECT_EQ(text(member(installed, "previous")), "null");
    EXPECT_EQ(text(member(installed, "loaded")), "null");  // no host runs it
    const json::Value& plugin = member(installed, "plugin");
    EXPECT_EQ(text(member(plugin, "version")), R"("1.0.0")");
    EXPECT_EQ(text(member(plugin, "trust")), R"("community")");
    EXPECT_EQ(text(member(plugin, "permissions")), R"(["network"])");
    EXPECT_EQ(text(member(plugin, "source_types")),
              R"([{"audio":false,"id":"sea","name":"Sea",)"
              R"("type_id":"plugin.com.example.waves/sea","video":true}])");
    EXPECT_EQ(fs::path(*member(plugin, "dir").if_string()),
              scratch().path() / "plugins" / "com.example.waves" / "1.0.0");

    json::Value replaced = ask(json::Value(json::Object{
        {"op", "install"}, {"path", second.string()}, {"reload", false}}));
    ASSERT_EQ(text(member(replaced, "ok")), "true") << text(replaced);
    EXPECT_EQ(text(member(replaced, "previous")), R"("1.0.0")");

    const json::Value list = ask(request("list"));
    EXPECT_EQ(fs::path(*member(list, "dir").if_string()), scratch().path() / "plugins");
    EXPECT_EQ(listed_versions(), "com.example.waves 2.0.0;");
    EXPECT_EQ(read_version(), R"("2.0.0")");

    EXPECT_EQ(text(ask(request("rollback", "id", "com.example.waves"))), R"({"ok":true})");
    EXPECT_EQ(read_version(), R"("1.0.0")");
    EXPECT_EQ(listed_versions(), "com.example.waves 1.0.0;");

    EXPECT_EQ(text(ask(request("remove", "id", "com.example.waves"))), R"({"ok":true})");
    EXPECT_EQ(listed_versions(), "");
    EXPECT_EQ(read_version(), "null");
    EXPECT_FALSE(fs::exists(scratch().path() / "plugins" / "com.example.waves" / "1.0.0"));
    EXPECT_EQ(text(ask(request("remove", "id", "com.example.waves"))), R"({"ok":false})");
}

TEST(PluginPackagesThroughTheRequests, AFileThatIsNoPackageIsRefusedAndTheInstalledOneStays) {
    ASSERT_TRUE(plugins_in_scratch);
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    ASSERT_EQ(text(member(ask(request("install", "path", signed_package("1.0.0").string())), "ok")),
              "true");
    const fs::path bad = scratch().path() / "not-a-package.tandraplugin";
    std::ofstream(bad) << "PK but nothing more";
    const json::Value refused = ask(request("install", "path", bad.string()));
    ASSERT_TRUE(member(refused, "error").is_string()) << text(refused);
    EXPECT_EQ(listed_versions(), "com.example.waves 1.0.0;");
    EXPECT_EQ(read_version(), R"("1.0.0")");
    // While no host has loaded the plug-in the package side keeps no version for it.
    EXPECT_EQ(bundle::loaded_plugin_version("com.example.waves"), std::nullopt);
    EXPECT_EQ(text(ask(request("remove", "id", "com.example.waves"))), R"({"ok":true})");
}

std::set<std::string> version_folders() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch().path() / "plugins" / "com.example.waves")) {
        if (entry.is_directory()) {
            names.insert(entry.path().filename().string());
        }
    }
    return names;
}

TEST(PluginPackagesThroughTheRequests, TheVersionARunningHostLoadedIsKeptAndKnownToThePackageSide) {
    ASSERT_TRUE(plugins_in_scratch);
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    ASSERT_EQ(text(member(ask(request("install", "path", signed_package("1.0.0").string())), "ok")),
              "true");
    EXPECT_EQ(bundle::loaded_plugin_version("com.example.waves"), std::nullopt);
    const json::Value started = ask(request("schema", "type_id", "plugin.com.example.waves/sea"));
    ASSERT_EQ(text(started), R"({"loading":true})");
    const json::Value loaded = request("loaded", "id", "com.example.waves");
    ASSERT_TRUE(poll_until([&] { return text(ask(loaded)) == R"({"loaded":"1.0.0"})"; }))
        << text(ask(loaded));
    EXPECT_EQ(bundle::loaded_plugin_version("com.example.waves"), "1.0.0");

    // Two newer versions without a restart, by the plug-in request and by the package side's own
    // request: the second would sweep 1.0.0 were it not loaded.
    const struct {
        std::string version;
        bool by_package_side;
    } installs[] = {{"2.0.0", false}, {"3.0.0", true}};
    for (const auto& c : installs) {
        const std::string path = signed_package(c.version).string();
        const json::Value installed =
            c.by_package_side
                ? json::parse_json_value(
                      take(core_bundle_request(
                          core.get(), json::to_compact_text(json::Value(json::Object{
                                          {"op", "install_plugin"}, {"path", path}, {"reload", false}}))
                                          .c_str())))
                      .value_or(json::Value(nullptr))
                : ask(json::Value(
                      json::Object{{"op", "install"}, {"path", path}, {"reload", false}}));
        EXPECT_EQ(text(member(installed, "loaded")), R"("1.0.0")") << text(installed);
        EXPECT_EQ(text(member(installed, "restart_pending")), "true") << text(installed);
        EXPECT_EQ(text(member(installed, "previous")), c.by_package_side ? R"("2.0.0")" : R"("1.0.0")");
    }
    EXPECT_EQ(version_folders(), (std::set<std::string>{"1.0.0", "2.0.0", "3.0.0"}));
    EXPECT_EQ(read_version(), R"("3.0.0")");

    EXPECT_EQ(text(ask(request("remove", "id", "com.example.waves"))), R"({"ok":true})");
    EXPECT_TRUE(poll_until(
        [&] { return !bundle::loaded_plugin_version("com.example.waves").has_value(); }));
}

json::Value bundle_ask(TandraCore* core, const json::Value& request) {
    const std::string answer =
        take(core_bundle_request(core, json::to_compact_text(request).c_str()));
    return json::parse_json_value(answer).value_or(json::Value(answer));
}

// The package entry installs through the plug-in requests' own road: unless told not to, the
// running host is restarted and loads the new version; told not to, the restart is pending.
TEST(PluginPackagesThroughTheRequests, ThePackageEntryRestartsTheRunningHostUnlessToldNotTo) {
    ASSERT_TRUE(plugins_in_scratch);
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    const auto install = [&](const std::string& version, std::optional<bool> reload) {
        json::Object request{{"op", "install_plugin"}, {"path", signed_package(version).string()}};
        if (reload) {
            request.emplace("reload", *reload);
        }
        return bundle_ask(core.get(), json::Value(std::move(request)));
    };
    const json::Value first = install("1.0.0", std::nullopt);
    ASSERT_EQ(text(member(first, "ok")), "true") << text(first);
    EXPECT_EQ(text(member(first, "restarted")), "false") << "no host runs it yet";
    EXPECT_EQ(text(member(first, "restart_pending")), "false");
    ASSERT_EQ(text(ask(request("schema", "type_id", "plugin.com.example.waves/sea"))),
              R"({"loading":true})");
    const auto loaded = [&] { return text(ask(request("loaded", "id", "com.example.waves"))); };
    ASSERT_TRUE(poll_until([&] { return loaded() == R"({"loaded":"1.0.0"})"; })) << loaded();

    const json::Value kept = install("2.0.0", false);
    EXPECT_EQ(text(member(kept, "loaded")), R"("1.0.0")") << text(kept);
    EXPECT_EQ(text(member(kept, "restarted")), "false");
    EXPECT_EQ(text(member(kept, "restart_pending")), "true");
    EXPECT_EQ(loaded(), R"({"loaded":"1.0.0"})");

    const json::Value restarted = install("3.0.0", std::nullopt);
    EXPECT_EQ(text(member(restarted, "loaded")), R"("1.0.0")") << text(restarted);
    EXPECT_EQ(text(member(restarted, "restarted")), "true");
    EXPECT_EQ(text(member(restarted, "restart_pending")), "false");
    EXPECT_EQ(text(member(member(restarted, "plugin"), "version")), R"("3.0.0")");
    EXPECT_TRUE(poll_until([&] { return loaded() == R"({"loaded":"3.0.0"})"; })) << loaded();

    const json::Value refused = bundle_ask(core.get(), json::Value(json::Object{
        {"op", "install_plugin"}, {"path", (scratch().path() / "nowhere.tandraplugin").string()}}));
    EXPECT_TRUE(member(refused, "error").is_string()) << text(refused);
    EXPECT_EQ(loaded(), R"({"loaded":"3.0.0"})");

    EXPECT_EQ(text(ask(request("remove", "id", "com.example.waves"))), R"({"ok":true})");
}

}  // namespace
}  // namespace tandra
