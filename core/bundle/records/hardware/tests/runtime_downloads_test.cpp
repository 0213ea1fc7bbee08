#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "bundle/records/hardware/runtime_downloads.h"

namespace tandra::bundle {
namespace {

TEST(RuntimeDownloads, OnlyTheListedHostsAndPrefixes) {
    const std::pair<std::string_view, bool> cases[] = {
        {"https://github.com/microsoft/onnxruntime/releases/download/v1.20/ort.tgz", true},
        {"https://GITHUB.COM/microsoft/onnxruntime/releases/download/v1.20/ort.tgz", true},
        {"https://api.nuget.org/v3-flatcontainer/ort/1.0/ort.nupkg", true},
        {"https://files.pythonhosted.org/packages/ab/ort.whl", true},
        {"https://github.com/microsoft/onnxruntime/releases/download/../../evil/x.zip", false},
        {"http://github.com/microsoft/onnxruntime/releases/download/v1/ort.tgz", false},
        {"https://github.com:443/microsoft/onnxruntime/releases/download/v1/ort.tgz", false},
        {"https://github.com/Microsoft/onnxruntime/releases/download/v1/ort.tgz", false},
        {"https://user@github.com/microsoft/onnxruntime/releases/download/v1/ort.tgz", false},
        {"https://example.org/packages/ort.whl", false},
        {"https://", false},
    };
    for (const auto& [url, allowed] : cases) {
        EXPECT_EQ(is_allowed_download_url(url), allowed) << url;
    }
    EXPECT_EQ(split_https_url("https://a.b")->path, "");
    EXPECT_FALSE(split_https_url("https://a b/x"));
    EXPECT_FALSE(split_https_url("https://a\xc2\xa0" "b/x"));  // a no-break space
    EXPECT_FALSE(split_https_url("HTTPS://a.b/"));
}

TEST(RuntimeDownloads, ArchiveKinds) {
    const std::pair<std::string_view, std::optional<ArchiveKind>> cases[] = {
        {"https://x/ORT.TAR.GZ?sig=1", ArchiveKind::tar_gz}, {"a.whl#frag", ArchiveKind::zip},
        {"a.nupkg", ArchiveKind::zip},  {"a.tgz", ArchiveKind::tar_gz},
        {"a.zip", ArchiveKind::zip},   {"a.tar", std::nullopt},
        {"a.gz", std::nullopt},        {"?a.zip", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, kind] : cases) {
        EXPECT_EQ(archive_kind(name), kind) << name;
    }
}

TEST(RuntimeDownloads, ExtractDestinations) {
    const std::tuple<Extract, std::string_view, std::optional<std::string>> cases[] = {
        {{"bin/", "lib/"}, "bin/x/y.dll", "lib/x/y.dll"},
        {{"bin/", "lib/"}, "bin/", std::nullopt},
        {{"bin/", "/"}, "bin/a.so", "a.so"},
        {{"bin/", ""}, "binary/a.so", std::nullopt},
        {{"a/*/c.dll", ""}, "a/b/c.dll", "c.dll"},
        {{"**/*.dll", "/out/"}, "a/b/c.dll", "out/c.dll"},
        {{"**/*.dll", ""}, "c.dll", "c.dll"},
        {{"bin/*.dll", ""}, "bin/x/a.dll", std::nullopt},
        {{"*.so", ""}, "lib/a.so", std::nullopt},
        {{"*.so", ""}, "a.so", "a.so"},
        {{"lib?.so", ""}, "lib1.so", "lib1.so"},
        {{"lib?.so", ""}, "lib.so", std::nullopt},
        {{"Lib.so", ""}, "lib.so", std::nullopt},
    };
    for (const auto& [rule, entry, destination] : cases) {
        EXPECT_EQ(extract_destination(rule, entry), destination) << rule.from << " " << entry;
    }
}

TEST(RuntimeDownloads, LookupAndSizes) {
    Hardware hardware;
    Package sized{"a", "1", "u", "s", 5, {}, {}};
    hardware.runtimes["onnx"]["linux-x64"].packages = {sized, sized};
    EXPECT_EQ(download_bytes(*find_runtime_asset(hardware, "onnx", "linux-x64")), 10U);
    EXPECT_EQ(find_runtime_asset(hardware, "onnx", "windows-x64"), nullptr);
    EXPECT_EQ(find_runtime_asset(hardware, "ONNX", "linux-x64"), nullptr);
    hardware.runtimes["onnx"]["linux-x64"].packages.push_back({"b", "1", "u", "s", 0, {}, {}});
    EXPECT_EQ(download_bytes(hardware.runtimes["onnx"]["linux-x64"]), 0U);
    EXPECT_EQ(download_bytes(RuntimeAsset{}), 0U);
}

TEST(RuntimeDownloads, MajorMinorVersionsAndIds) {
    using Pair = std::pair<uint32_t, uint32_t>;
    const std::pair<std::string_view, std::optional<Pair>> cases[] = {
        {"7.5", Pair{7, 5}},        {"12", Pair{12, 0}},       {" 8.6 ", Pair{8, 6}},
        {"+7.+5", Pair{7, 5}},      {"4294967295.0", Pair{4294967295U, 0}},
        {"4294967296", std::nullopt}, {"7.5.1", std::nullopt}, {"7.x", std::nullopt},
        {"-7.5", std::nullopt},     {"", std::nullopt},        {"7.", std::nullopt},
    };
    for (const auto& [text, parts] : cases) {
        EXPECT_EQ(parse_major_minor(text), parts) << text;
    }
    EXPECT_TRUE(is_plain_id(std::string(64, 'z')));
    EXPECT_FALSE(is_plain_id(std::string(65, 'z')));
    EXPECT_FALSE(is_plain_id(""));
    EXPECT_FALSE(is_plain_id("a_b"));
}

TEST(RuntimeDownloads, VersionExplanations) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"v1.2", "\"v1.2\" needs three numbers: try 1.2.0"},
        {"01.2.3", "\"01.2.3\" should be written 1.2.3"},
        {" 1.2.3", "\" 1.2.3\" should be written 1.2.3"},
        {"1.2.3.4", "\"1.2.3.4\" has more than three numbers: a version is major.minor.patch, like 1.2.3"},
        {"1.2.x", "\"1.2.x\" isn't a version: use three numbers, like 1.0.0 (a beta can add -beta.1)"},
        {"1.0.0-01", "\"1.0.0-01\" isn't a version: use three numbers, like 1.0.0 (a beta can add -beta.1)"},
        {"", "is empty: a version is three numbers, like 1.0.0"},
        {"  ", "is empty: a version is three numbers, like 1.0.0"},
        {"1.2.3", "\"1.2.3\" can't be read as a version"},
    };
    for (const auto& [text, explanation] : cases) {
        EXPECT_EQ(explain_version(text), explanation) << text;
    }
    EXPECT_EQ(normalize_version("V1.02-beta.1+build.7"), "1.2.0-beta.1+build.7");
    EXPECT_EQ(normalize_version("1.2.3+"), std::nullopt);
    EXPECT_EQ(normalize_version("18446744073709551616"), std::nullopt);
}

TEST(RuntimeDownloads, PackagePaths) {
    const std::pair<std::string_view, bool> cases[] = {
        {"licenses/ort.txt", true}, {"", false},          {"/abs", false},
        {"a\\b", false},            {"c:/x", false},      {"a//b", false},
        {"a/./b", false},           {"a/../b", false},    {"a/b.", false},
        {"a/b ", false},            {"NUL.txt", false},   {"com1", false},
        {"com10", true},            {"a:b", false},       {"a\x7f" "b", false},
    };
    for (const auto& [path, accepted] : cases) {
        EXPECT_EQ(check_package_path(path), accepted) << path;
    }
    EXPECT_FALSE(check_package_path(std::string(256, 'a')));
    EXPECT_TRUE(check_package_path(std::string(255, 'a')));
}

}  // namespace
}  // namespace tandra::bundle
