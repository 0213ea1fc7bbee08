// The accepted terms and the receipts of installed runtimes, as written and read back from a
// plug-in's runtime folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "gallery/gallery_fetch.h"
#include "gallery/runtimes/runtime_records.h"

namespace tandra {
namespace {

namespace fs = std::filesystem;

std::string whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bundle::Package declared(std::string name, std::string version, std::string sha256) {
    bundle::Package p;
    p.name = std::move(name);
    p.version = std::move(version);
    p.sha256 = std::move(sha256);
    p.url = "https://files.pythonhosted.org/packages/x.whl";
    p.bytes = 10;
    return p;
}

class RuntimeRecordsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (fs::temp_directory_path() / "tandra-runtime-records-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        plugins = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(plugins, ignored);
    }
    fs::path folder() const { return runtime_folder(plugins, plugin); }

    fs::path plugins;
    const std::string plugin = "com.example.voice";
    const std::vector<bundle::Package> packages = {declared("onnx", "1.2", std::string(64, 'A'))};
};

TEST(RuntimeIds, PlainLowerCaseNamesOnly) {
    const std::pair<std::string, bool> cases[] = {
        {"cuda-12", true},
        {std::string(64, 'a'), true},
        {"", false},
        {"Cuda", false},
        {"cuda.12", false},
        {"cuda_12", false},
        {"a/b", false},
        {std::string(65, 'a'), false},
        {"caf\xc3\xa9", false},
    };
    for (const auto& [id, accepted] : cases) {
        EXPECT_EQ(is_runtime_id(id), accepted) << id;
    }
}

TEST(RuntimeTimes, FractionOnlyWhenNotZero) {
    using namespace std::chrono;
    const auto second = sys_days{2025y / March / 14} + 9h + 26min + 53s;
    EXPECT_EQ(rfc3339_text(second), "2025-03-14T09:26:53Z");
    EXPECT_EQ(rfc3339_text(second + 500ms), "2025-03-14T09:26:53.5Z");
    EXPECT_EQ(rfc3339_text(second + 589793us), "2025-03-14T09:26:53.589793Z");
}

TEST(RuntimeTermsKey, FollowsTheTermsAndNothingElse) {
    const std::vector<std::string> texts = {"MIT licence"};
    const auto lower = std::vector{declared("onnx", "1.2", std::string(64, 'a'))};
    const auto upper = std::vector{declared("onnx", "1.2", std::string(64, 'A'))};
    const std::string key = runtime_terms_key(lower, texts);
    EXPECT_EQ(key, gallery_sha256_hex("onnx\n1.2\n" + std::string(64, 'a') + "\n" +
                                      gallery_sha256_hex("MIT licence") + "\n"));
    EXPECT_EQ(runtime_terms_key(upper, texts), key);
    EXPECT_NE(runtime_terms_key(lower, std::vector<std::string>{"MIT licence, changed"}), key);
    EXPECT_NE(runtime_terms_key(std::vector{declared("onnx", "1.3", std::string(64, 'a'))}, texts),
              key);
    EXPECT_EQ(runtime_terms_key({}, {}), gallery_sha256_hex(""));
}

TEST_F(RuntimeRecordsTest, AcceptancesAreRecordedOncePerRuntimeAndKey) {
    const std::string key(64, 'k');
    const auto refused = record_runtime_acceptance(plugins, plugin, "cpu", key, "other", packages);
    ASSERT_FALSE(refused);
    EXPECT_EQ(gallery_error_text(refused.error()),
              "The license terms changed since they were shown; read them again.");
    EXPECT_EQ(gallery_error_kind(refused.error()), "license");
    EXPECT_FALSE(fs::exists(folder()));

    ASSERT_TRUE(record_runtime_acceptance(plugins, plugin, "cpu", key, key, packages));
    ASSERT_TRUE(record_runtime_acceptance(plugins, plugin, "gpu", key, key, packages));
    ASSERT_TRUE(record_runtime_acceptance(plugins, plugin, "cpu", key, key, packages));
    ASSERT_TRUE(record_runtime_acceptance(plugins, plugin, "cpu", "new", "new", packages));
    const auto accepted = read_accepted_terms(plugins, plugin);
    ASSERT_EQ(accepted.size(), 3u);
    EXPECT_EQ(accepted[0].runtime, "gpu");
    EXPECT_EQ(accepted[1].runtime + " " + accepted[1].key, "cpu " + key);
    EXPECT_EQ(accepted[2].key, "new");
    EXPECT_EQ(accepted[1].packages, std::vector<std::string>{"onnx 1.2"});
    EXPECT_TRUE(accepted[1].at.ends_with("Z"));
    EXPECT_EQ(find_acceptance(plugins, plugin, "cpu", key), accepted[1].at);
    EXPECT_EQ(find_acceptance(plugins, plugin, "cpu", "old"), std::nullopt);
    EXPECT_FALSE(fs::exists(folder() / ".accepted.json.part"));

    const std::string_view unreadable[] = {"{\"accepted\": [", "{\"accepted\": null}", "[[1]]"};
    for (const std::string_view text : unreadable) {
        std::ofstream(folder() / "accepted.json") << text;
        EXPECT_TRUE(read_accepted_terms(plugins, plugin).empty()) << text;
    }
    std::ofstream(folder() / "accepted.json") << R"({"other": 1})";
    ASSERT_TRUE(record_runtime_acceptance(plugins, plugin, "cpu", key, key, packages));
    EXPECT_EQ(read_accepted_terms(plugins, plugin).size(), 1u);
    EXPECT_EQ(whole(folder() / "accepted.json").find("other"), std::string::npos);
}

TEST_F(RuntimeRecordsTest, ReceiptIsWrittenInItsOrderAndReadBack) {
    Receipt receipt;
    receipt.plugin = plugin;
    receipt.plugin_version = "2.0.0";
    receipt.runtime = "cpu";
    receipt.platform = std::string(runtime_platform);
    receipt.key = "k";
    receipt.accepted_at = "2025-03-14T09:26:53Z";
    receipt.installed_at = "2025-03-14T09:27:00.5Z";
    receipt.packages = receipt_packages(packages);
    receipt.files = {{"bin/lib \"q\" \\ \t caf\xc3\xa9/x.so", 3}};
    const std::string written = write_receipt_json(receipt);
    EXPECT_EQ(written,
              "{\n"
              "  \"plugin\": \"com.example.voice\",\n"
              "  \"pluginVersion\": \"2.0.0\",\n"
              "  \"runtime\": \"cpu\",\n"
              "  \"platform\": \"linux-x64\",\n"
              "  \"key\": \"k\",\n"
              "  \"acceptedAt\": \"2025-03-14T09:26:53Z\",\n"
              "  \"installedAt\": \"2025-03-14T09:27:00.5Z\",\n"
              "  \"packages\": [\n"
              "    {\n"
              "      \"name\": \"onnx\",\n"
              "      \"version\": \"1.2\",\n"
              "      \"url\": \"https://files.pythonhosted.org/packages/x.whl\",\n"
              "      \"sha256\": \"" +
                  std::string(64, 'a') +
                  "\",\n"
                  "      \"bytes\": 10\n"
                  "    }\n"
                  "  ],\n"
                  "  \"files\": [\n"
                  "    {\n"
                  "      \"path\": \"bin/lib \\\"q\\\" \\\\ \\t caf\xc3\xa9/x.so\",\n"
                  "      \"bytes\": 3\n"
                  "    }\n"
                  "  ]\n"
                  "}");
    fs::create_directories(folder() / "cpu");
    std::ofstream(folder() / "cpu" / "VERSION.json") << written;
    EXPECT_EQ(read_runtime_receipt(plugins, plugin, "cpu"), receipt);
    EXPECT_EQ(read_runtime_receipt(plugins, plugin, "CPU"), std::nullopt);

    std::string without_files = written.substr(0, written.find(",\n  \"files\"")) + "\n}";
    std::ofstream(folder() / "cpu" / "VERSION.json") << without_files;
    EXPECT_EQ(read_runtime_receipt(plugins, plugin, "cpu"), std::nullopt);
}

TEST_F(RuntimeRecordsTest, RemovingTakesTheRuntimeAndKeepsTheAcceptances) {
    const std::pair<std::string, std::string> refused[] = {
        {"Cpu", "\"Cpu\" isn't a runtime id"},
        {"", "\"\" isn't a runtime id"},
        {"../x", "\"../x\" isn't a runtime id"},
    };
    for (const auto& [runtime, text] : refused) {
        const auto removed = remove_runtime(plugins, plugin, runtime);
        ASSERT_FALSE(removed);
        EXPECT_EQ(gallery_error_text(removed.error()), text);
        EXPECT_EQ(gallery_error_kind(removed.error()), "runtime");
    }
    EXPECT_EQ(gallery_error_text(remove_runtime(plugins, "com..x", "cpu").error()),
              "\"com..x\" isn't a plugin id");
    EXPECT_EQ(gallery_error_text(remove_runtime(plugins, "com\\x\\y", "cpu").error()),
              "\"com\\x\\y\" isn't a plugin id");

    EXPECT_EQ(remove_runtime(plugins, plugin, "cpu"), false);
    ASSERT_TRUE(record_runtime_acceptance(plugins, plugin, "cpu", "k", "k", packages));
    const std::string acceptances = whole(folder() / "accepted.json");
    fs::create_directories(folder() / "cpu" / "bin");
    std::ofstream(folder() / "cpu" / "bin" / "x.so") << "x";
    EXPECT_EQ(remove_runtime(plugins, plugin, "cpu"), true);
    EXPECT_FALSE(fs::exists(folder() / "cpu"));
    EXPECT_EQ(whole(folder() / "accepted.json"), acceptances);
}

}  // namespace
}  // namespace tandra
