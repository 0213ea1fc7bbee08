// What may lie inside a package of each kind, a plug-in's permissions, whether the host can run
// it, and its hardware declaration, judged through the whole report.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_fixtures.h"
#include "gallery/checks/content_checks.h"
#include "gallery/checks/package_checks.h"
#include "json/text_reader.h"

namespace tandra {
namespace {

using check_testing::CheckFolder;
using check_testing::FixtureEntry;
using check_testing::FixturePackage;

const std::string elf = "\x7f" "ELF" + std::string(12, '\1');
const std::string exe = "MZ" + std::string(14, '\1');

class ContentReportTest : public ::testing::Test {
  protected:
    const CheckResult* checked(const FixturePackage& fixture, std::string_view id) {
        PackageCheckRequest request;
        request.version = "1.0.0";
        request.path = folder.write("file.tandra", check_testing::package_file_bytes(fixture));
        report = check_package(request, makers);
        for (const CheckResult& check : report.checks) {
            if (check.id == id) {
                return &check;
            }
        }
        return nullptr;
    }
    // The check's details, or what the report holds instead when the check isn't in it.
    std::vector<std::string> details_of(const FixturePackage& fixture, std::string_view id) {
        if (const CheckResult* check = checked(fixture, id)) {
            return check->details;
        }
        std::vector<std::string> instead{"no " + std::string(id) + " check"};
        for (const CheckResult& check : report.checks) {
            instead.push_back(check.id + ": " + (check.details.empty() ? "" : check.details[0]));
        }
        return instead;
    }
    static FixturePackage plugin_with(std::vector<FixtureEntry> extra, const std::string& members = "") {
        FixturePackage fixture;
        fixture.files = check_testing::plugin_files(check_testing::plugin_json(members));
        fixture.files.insert(fixture.files.end(), extra.begin(), extra.end());
        fixture.thumbnail = "preview.png";
        return fixture;
    }

    CheckFolder folder;
    PackageReport report;
    const std::vector<Ed25519PublicKey> makers{check_testing::makers_key().public_key};
};

TEST(CodeWords, TheFirstBytesTellCode) {
    const struct {
        std::string bytes;
        std::optional<std::string_view> word;
    } cases[] = {
        {"\x7f" "ELF", "linux"},   {"\x7f" "EL", std::nullopt}, {"MZ", "windows"},
        {"\xfe\xed\xfa\xce", "macos"}, {"\xcf\xfa\xed\xfe", "macos"}, {"\xca\xfe\xba\xbe", "macos"},
        {"#!/bin/sh", "script"},  {"#", std::nullopt},        {"M", std::nullopt},
        {"", std::nullopt},       {"{\"a\":1}", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(code_word(c.bytes), c.word) << c.bytes;
    }
}

TEST_F(ContentReportTest, CodeLivesOnlyUnderItsPlatformsFolderOfAPlugin) {
    const std::string tail = " (code lives only in bin/<platform>/, built for that platform)";
    const struct {
        std::string path;
        std::string bytes;
        std::string problem;  // empty: passes
    } cases[] = {
        {"bin/windows-x64/tool.exe", exe, ""},
        {"tools/tool.exe", exe, "tools/tool.exe is windows code outside bin/windows" + tail},
        {"bin/linux/tool.exe", exe, "bin/linux/tool.exe is windows code outside bin/windows" + tail},
        {"bin/linuxfoo/lib.so", elf, ""},
        {"bin/linux-x64/run.sh", "#!/bin/sh\n", "bin/linux-x64/run.sh is script code outside bin/<platform>" + tail},
        {"lib/x.so", elf, "lib/x.so is linux code outside bin/linux" + tail},
        {"bin/macos-universal/x.dylib", "\xcf\xfa\xed\xfe" + std::string(20, '\0'), ""},
        {"data/one.bin", "M", ""},
    };
    for (const auto& c : cases) {
        const CheckResult* contents = checked(plugin_with({{c.path, c.bytes}}), "contents");
        ASSERT_NE(contents, nullptr) << c.path;
        if (c.problem.empty()) {
            EXPECT_EQ(contents->status, CheckStatus::pass) << c.path;
            EXPECT_EQ(contents->details,
                      std::vector<std::string>{"4 files, none of them code outside bin/<platform>/"});
        } else {
            EXPECT_EQ(contents->status, CheckStatus::fail) << c.path;
            EXPECT_EQ(contents->details, std::vector<std::string>{c.problem});
        }
    }
}

TEST_F(ContentReportTest, AThemeOrPresetNeverCarriesCodeAndAThemesEntriesFollowItsRule) {
    struct Case {
        std::string type;
        std::vector<FixtureEntry> files;
        std::vector<std::string> problems;  // empty: passes
    };
    const std::string font = std::string("\0\1\0\0", 4) + std::string(40, 'f');
    const std::string preset =
        R"({"schema":"tandra.preset","schema_version":1,"kind":"scene","name":"P","root":"r","canvas":[1920,1080]})";
    const auto theme = [](std::vector<FixtureEntry> extra) {
        std::vector<FixtureEntry> files = check_testing::theme_files();
        files.insert(files.end(), extra.begin(), extra.end());
        return files;
    };
    const std::vector<Case> cases = {
        {"tandra.theme", theme({}), {}},
        {"tandra.theme", theme({{"images/x.png", exe}}),
         {"images/x.png is windows code; a theme never carries code",
          "This file isn't safe to open: images/x.png isn't the kind of file its name says"}},
        {"tandra.theme", theme({{"fonts/A.ttf", font}}),
         {"this theme bundles fonts without their license (LICENSES/ is required with fonts)"}},
        {"tandra.theme", theme({{"fonts/A.ttf", font}, {"licenses/A.txt", "OFL"}}), {}},
        {"tandra.theme", theme({{"Fonts/A.ttf", font}}), {}},
        {"tandra.theme", theme({{"notes.md", "hello"}}),
         {"This file isn't safe to open: notes.md doesn't belong in a theme (a theme holds "
          "tokens, pictures and fonts, never code)"}},
        {"tandra.preset", {{"preset.json", preset}}, {}},
        {"tandra.preset", {{"preset.json", preset}, {"x/run", "#!sh"}},
         {"x/run is script code; a preset never carries code"}},
        {"tandra.preset", {{"preset.json", R"({"schema":"other"})"}}, {"This isn't a Tandra preset."}},
        {"tandra.preset", {{"preset.json", R"({"schema":"tandra.preset","schema_version":3})"}},
         {"This file was made by a newer version of Tandra Studio (a newer Tandra Studio, file "
          "format 3). Update Studio to open it."}},
        {"tandra.preset", {{"preset.json", R"({"schema":"tandra.preset","kind":"transition"})"}},
         {"This preset is a transition, which this version of Studio doesn't have yet."}},
    };
    for (const Case& c : cases) {
        FixturePackage fixture;
        fixture.type = c.type;
        fixture.name = "Dusk";
        fixture.files = c.files;
        const CheckResult* contents = checked(fixture, "contents");
        ASSERT_NE(contents, nullptr) << c.files.back().name;
        if (c.problems.empty()) {
            EXPECT_EQ(contents->status, CheckStatus::pass) << c.files.back().name;
            EXPECT_EQ(contents->details,
                      std::vector<std::string>{std::to_string(c.files.size()) +
                                               " files, none of them code"});
        } else {
            EXPECT_EQ(contents->status, CheckStatus::fail) << c.files.back().name;
            EXPECT_EQ(contents->details, c.problems);
        }
    }

    FixturePackage broken;
    broken.type = "tandra.preset";
    broken.files = {{"preset.json", "{oops"}};
    const CheckResult* contents = checked(broken, "contents");
    ASSERT_NE(contents, nullptr);
    ASSERT_EQ(contents->details.size(), 1u);
    EXPECT_TRUE(contents->details[0].starts_with("preset.json isn't valid JSON: ")) << contents->details[0];
}

TEST_F(ContentReportTest, PermissionsAreToldInWordsAndUnknownOnesFail) {
    const struct {
        std::string permissions;
        CheckStatus status;
        std::vector<std::string> details;
    } cases[] = {
        {R"([])", CheckStatus::pass, {"This plugin asks for no permissions."}},
        {R"(["scenes:read"])", CheckStatus::pass, {"This plugin can see your scenes and layers."}},
        {R"(["camera","scenes:read"])", CheckStatus::warn,
         {"This plugin can use your camera and see your scenes and layers.",
          "Some of these reach outside Studio or act on the stream: the reviewer checks each is "
          "needed."}},
        {R"(["camera","teleport","Scenes:read"])", CheckStatus::fail,
         {"\"teleport\" isn't a permission Studio knows",
          "\"Scenes:read\" isn't a permission Studio knows"}},
    };
    for (const auto& c : cases) {
        std::string manifest = check_testing::plugin_json();
        manifest = manifest.substr(0, manifest.find(",\"permissions\"")) +
                   ",\"permissions\":" + c.permissions + "}";
        FixturePackage fixture = plugin_with({});
        fixture.files[0].bytes = manifest;
        const CheckResult* permissions = checked(fixture, "permissions");
        ASSERT_NE(permissions, nullptr) << c.permissions;
        EXPECT_EQ(permissions->status, c.status) << c.permissions;
        EXPECT_EQ(permissions->details, c.details);
        EXPECT_EQ(report.id, "com.example.waves");
    }

    // A refused plugin.json fails with its sentence; a plugin.json in a folder isn't the root one.
    FixturePackage refused = plugin_with({});
    refused.files[0].bytes = R"({"id":"waves"})";
    EXPECT_EQ(details_of(refused, "permissions"),
              std::vector<std::string>{"This plugin's plugin.json is wrong: its id \"waves\" isn't "
                                       "reverse-DNS (com.example.plugin)."});
    EXPECT_EQ(checked(refused, "host"), nullptr);
    FixturePackage nested = plugin_with({{"sub/plugin.json", check_testing::plugin_json()}});
    nested.files[0].bytes = "[";
    EXPECT_EQ(details_of(nested, "permissions"),
              std::vector<std::string>{"There's no plugin.json."});
}

TEST_F(ContentReportTest, TheHostRunsAbiOneUpToFiveSourcePluginsBuiltForThisComputer) {
    const std::string linux_binary = R"("binaries":{"linux-x64":"bin/linux-x64/libwaves.so"})";
    const struct {
        std::string abi;
        std::string kinds;
        std::string binaries;
        std::vector<std::string> problems;  // empty: passes
    } cases[] = {
        {R"({"major":1,"minMinor":5})", R"(["source"])", linux_binary, {}},
        {R"({"major":1,"minMinor":6})", R"(["source"])", linux_binary,
         {"it needs plugin ABI 1.6; Studio runs 1.5"}},
        {R"({"major":2,"minMinor":0})", R"(["source"])", linux_binary,
         {"it needs plugin ABI 2.0; Studio runs 1.5"}},
        {R"({"major":1,"minMinor":5})", R"(["filter","source"])", linux_binary, {}},
        {R"({"major":1,"minMinor":5})", R"(["source"])",
         R"("binaries":{"windows-x64":"bin/windows-x64/waves.dll"})",
         {"it carries no binary for this computer (linux-x64)"}},
        {R"({"major":1,"minMinor":5})", R"(["source"])", R"("binaries":{})",
         {"it carries no binary for any platform"}},
        {R"({"major":3,"minMinor":9})", R"(["source"])", R"("binaries":{})",
         {"it needs plugin ABI 3.9; Studio runs 1.5", "it carries no binary for any platform"}},
    };
    for (const auto& c : cases) {
        const std::string manifest =
            R"({"id":"com.example.waves","name":"Waves","version":"1.2.0","abi":)" + c.abi +
            R"(,"kinds":)" + c.kinds + "," + c.binaries +
            R"(,"sourceTypes":[{"id":"waves","name":"Waves"},{"id":"tide","name":"Tide"}]})";
        FixturePackage fixture = plugin_with({{"bin/windows-x64/waves.dll", exe}});
        fixture.files[0].bytes = manifest;
        const CheckResult* host = checked(fixture, "host");
        ASSERT_NE(host, nullptr) << manifest << " " << report.checks[6].details[0];
        if (c.problems.empty()) {
            EXPECT_EQ(host->status, CheckStatus::pass) << manifest;
            EXPECT_EQ(host->details,
                      std::vector<std::string>{"runs out of process on linux-x64 (Waves, Tide)"});
        } else {
            EXPECT_EQ(host->status, CheckStatus::fail) << manifest;
            EXPECT_EQ(host->details, c.problems) << manifest;
        }
    }
}

TEST_F(ContentReportTest, AHardwareDeclarationMustBeCompleteEnoughToPublish) {
    const std::string good_package =
        R"({"name":"onnxruntime","version":"1.20.1","url":"https://files.pythonhosted.org/packages/o.whl",)"
        R"("sha256":")" + std::string(64, '0') + R"(","bytes":1000,"license":{"name":"MIT","text":"licenses/onnx.txt"},)"
        R"("extract":[{"from":"lib/","to":"bin"}]})";
    const std::string cuda_backend =
        R"({"id":"cuda","name":"CUDA","platforms":["linux-x64"],"gpu":{"vendors":["nvidia"]},"runtime":"gpu"})";
    const std::string cuda_alone =
        R"({"id":"cuda","name":"CUDA","platforms":["linux-x64"],"gpu":{"vendors":["nvidia"]}})";
    const std::string cpu_backend =
        R"({"id":"cpu","name":"CPU","platforms":["linux-x64"],"timed":true})";
    const auto hardware = [&](const std::string& summary, const std::string& backends,
                              const std::string& runtimes) {
        return R"(,"hardware":{"summary":)" + summary + R"(,"backends":[)" + backends +
               R"(],"runtimes":)" + runtimes + "}";
    };
    const std::string two_runtimes =
        R"({"gpu":{"linux-x64":{"unpackedBytes":200,"packages":[)" + good_package +
        R"(]}},"cpu":{"linux-x64":{"unpackedBytes":200,"packages":[)" + good_package + R"(]}}})";
    const std::string hosts =
        "files.pythonhosted.org/packages/, api.nuget.org/v3-flatcontainer/, "
        "github.com/microsoft/onnxruntime/releases/download/";
    const struct {
        std::string members;
        CheckStatus status;
        std::vector<std::string> details;
    } cases[] = {
        {"", CheckStatus::pass, {"no hardware requirements declared"}},
        {hardware(R"("Any computer; faster with NVIDIA")", cpu_backend, two_runtimes),
         CheckStatus::pass, {"1 backend, 2 runtimes", "Any computer; faster with NVIDIA"}},
        {hardware(R"("  ")", cuda_alone + "," + cpu_backend, R"({})"), CheckStatus::warn,
         {"2 backends, 0 runtimes", "backend cuda isn't timed and gives no minFreeMemoryMB",
          "no hardware summary: the gallery page shows no requirements line"}},
        {hardware(R"("x")", cpu_backend,
                  R"({"gpu":{"linux-x64":{"unpackedBytes":200,"packages":[{"name":"cudnn","version":"9","url":"https://example.com/c.zip",)"
                  R"("sha256":")" + std::string(64, '0') + R"(","license":{"name":"N","text":"licenses/onnx.txt"},)"
                  R"("extract":[{"from":"lib/","to":"bin"}]}]}}})"),
         CheckStatus::fail,
         {"runtime gpu (linux-x64): https://example.com/c.zip isn't on a vendor's own host (" +
              hosts + ")",
          "runtime gpu (linux-x64): cudnn 9 has no size (bytes); fill in the package's size "
          "before publishing"}},
    };
    for (const auto& c : cases) {
        const CheckResult* check =
            checked(plugin_with({{"licenses/onnx.txt", "MIT licence text\n"}}, c.members), "hardware");
        ASSERT_NE(check, nullptr) << c.members << " " << report.checks[6].details[0];
        EXPECT_EQ(check->status, c.status) << c.members;
        EXPECT_EQ(check->details, c.details) << c.members;
    }

    const CheckResult* unreadable =
        checked(plugin_with({}, R"(,"hardware":{"backends":"many"})"), "permissions");
    ASSERT_NE(unreadable, nullptr);
    EXPECT_EQ(unreadable->status, CheckStatus::fail);
    EXPECT_TRUE(unreadable->details[0].starts_with(
        "This plugin's plugin.json is wrong: its hardware field can't be read ("))
        << unreadable->details[0];
}

}  // namespace
}  // namespace tandra
