// The loader: the binary proven against its manifest's digest, loaded from the descriptor that
// was hashed, and every rule of the descriptor and its source types, each against the real host.

#include <dlfcn.h>
#include <fcntl.h>

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json/text_reader.h"
#include "load/loader.h"
#include "load/status.h"
#include "plugin/schema.h"
#include "services/services_table.h"
#include "support/host_session.h"

namespace tandra::plugin_host {
namespace {

using namespace host_testing;
using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(StatusNames, NameTheNineCodesAndCallEveryOtherInternal) {
    const std::pair<int32_t, const char*> cases[] = {
        {-32002, "forbidden"},        {-32011, "not_found"},      {-32012, "already_exists"},
        {-32020, "invalid_state"},    {-32021, "busy"},           {-32022, "timeout"},
        {-32030, "unsupported"},      {-32050, "version_mismatch"}, {-32602, "invalid_params"},
        {-32001, "internal"},         {-32603, "internal"},       {5, "internal"},
        {-1, "internal"}};
    for (auto [code, name] : cases) {
        EXPECT_EQ(status_name(code), name) << code;
    }
    EXPECT_EQ(status_text("create() returned ", -32012), "create() returned -32012 (already_exists)");
}

TEST(Digest, MatchesTheManifestsTextWhateverItsCaseAndSurroundingBlanks) {
    const std::string digest(64, 'a');
    EXPECT_TRUE(digest_matches(digest, std::string(64, 'A') + "\n"));
    EXPECT_TRUE(digest_matches(digest, "  " + digest + "\t"));
    EXPECT_FALSE(digest_matches(digest, digest.substr(1)));
    EXPECT_FALSE(digest_matches(digest, std::string(63, 'a') + "b"));
}

TEST(Loader, LoadsTheSampleAndTellsItsSourcesAndSchemas) {
    HostSession host;
    host.greet();
    auto answer = host.load("tandra.sample", sample_plugin());
    auto* info = std::get_if<protocol::PluginInfo>(&answer);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->plugin_id, "tandra.sample");
    auto parsed = json::parse_json_value(info->info);
    ASSERT_TRUE(parsed);
    const json::Object& object = std::get<json::Object>(parsed->data);
    EXPECT_EQ(std::get<std::string>(object.at("version").data), "1.2.3");
    const json::Array& sources = std::get<json::Array>(object.at("sources").data);
    ASSERT_EQ(sources.size(), 4u);
    const json::Object& gain = std::get<json::Object>(sources[2].data);
    EXPECT_EQ(std::get<std::string>(gain.at("id").data), "gain");
    EXPECT_EQ(std::get<bool>(gain.at("filter").data), true);
    EXPECT_EQ(std::get<bool>(gain.at("video").data), false);
    // The studio reads the schema the host wrote.
    auto schema = plugin::read_schema_value(
        std::get<json::Object>(sources[0].data).at("schema"));
    ASSERT_TRUE(schema) << schema.error().text();
    EXPECT_EQ(schema->props.size(), 6u);
    EXPECT_EQ(schema->props[4].key, "actions");
    // One plug-in per host.
    EXPECT_EQ(host.load_failure("tandra.sample", sample_plugin()),
              "this host already runs a plugin");
}

TEST(Loader, MatchesAnUpperCaseDigestWithALineFeed) {
    HostSession host;
    host.greet();
    std::string digest = file_sha256(sample_plugin());
    for (char& c : digest) {
        c = static_cast<char>(std::toupper(c));
    }
    auto answer = host.load("tandra.sample", sample_plugin(), digest + "\n");
    EXPECT_TRUE(std::holds_alternative<protocol::PluginInfo>(answer));
}

TEST(Loader, RefusesABinaryItsManifestDoesNotName) {
    HostSession host;
    host.greet();
    const std::string wrong(64, '0');
    EXPECT_EQ(host.load_failure("tandra.sample", sample_plugin(), wrong),
              "its binary doesn't match its signed manifest (SHA-256 " +
                  file_sha256(sample_plugin()) + ", the manifest says " + wrong + ")");
    EXPECT_THAT(host.load_failure("tandra.sample", "/nonexistent/plugin.so", wrong),
                StartsWith("/nonexistent/plugin.so can't be opened: No such file or directory"));
    // A refused load leaves the host able to load.
    EXPECT_TRUE(std::holds_alternative<protocol::PluginInfo>(
        host.load("tandra.sample", sample_plugin())));
}

struct BrokenCase {
    const char* kind;
    const char* id;
    const char* refusal;
};

TEST(Loader, RefusesEveryBrokenDescriptorWithItsReason) {
    const BrokenCase cases[] = {
        {"minor6", "tandra.broken", "it needs plugin ABI 1.6; this host has 1.5 (update Studio)"},
        {"bad_source_id", "tandra.broken",
         "\"Bad.Id\" isn't a source type id ([a-z0-9_-], 1 to 64)"},
        {"filter_and_source", "tandra.broken", "\"plain\" says it's an audio filter and a source"},
        {"neither", "tandra.broken", "source \"plain\" says it has neither video nor audio"},
        {"filter_minor4", "tandra.broken",
         "\"plain\" is an audio filter, which needs ABI 1.5 (its abi_minor says 4)"},
        {"null_entry", "tandra.broken", "tandra_plugin_entry returned nothing"},
        {"no_entry", "tandra.broken", "it has no tandra_plugin_entry function"},
        {"schema_status", "tandra.broken",
         "source \"plain\"'s properties: get_schema returned 7 (internal)"},
        {"declaration_error", "tandra.broken",
         "source \"plain\"'s properties: a property was declared without its common part"},
        {"missing_second", "tandra.broken", "source 1 is missing"},
        {"too_many", "tandra.broken", "its source list is broken"},
        {"id_case", "tandra.broken",
         "its binary says it's Tandra.Broken, its manifest says tandra.broken"},
    };
    HostSession host;  // a refused load leaves the host as it was, so one host tries them all
    host.greet();
    for (const BrokenCase& c : cases) {
        EXPECT_EQ(host.load_failure(c.id, broken_plugin(c.kind)), c.refusal) << c.kind;
    }
}

TEST(Loader, LoadsTheFileThatWasHashedNotWhatItsPathNamesLater) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("tandra-plugin-load-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto path = folder / "plugin.so";
    std::filesystem::copy_file(sample_plugin(), path,
                               std::filesystem::copy_options::overwrite_existing);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    auto digest = sha256_of_descriptor(fd);
    ASSERT_TRUE(digest);
    EXPECT_EQ(*digest, file_sha256(sample_plugin()));
    // Another binary takes the path between the hash and the load.
    std::filesystem::copy_file(broken_plugin("id_case"), folder / "other.so");
    std::filesystem::rename(folder / "other.so", path);
    auto module = load_module_from_descriptor(fd);
    ASSERT_TRUE(module) << module.error().message;
    auto entry = reinterpret_cast<TandraPluginEntry>(dlsym(*module, "tandra_plugin_entry"));
    ASSERT_NE(entry, nullptr);
    const TandraPluginDesc* desc = entry(host_services());
    EXPECT_EQ(std::string(desc->id, desc->id_len), "tandra.sample");
    ::close(fd);
    std::filesystem::remove_all(folder);
}

TEST(PluginDirs, AreThePathsPartsAboveTheBinary) {
    TandraStr plugin_dir{}, data_dir{};
    EXPECT_EQ(host_services()->plugin_dirs(&plugin_dir, &data_dir), TANDRA_STATUS_INVALID_STATE);
    const auto root = std::filesystem::temp_directory_path() /
                      ("tandra-plugin-dirs-" + std::to_string(::getpid()));
    set_plugin_dirs((root / "a" / "b" / "c" / "x.so").string());
    ASSERT_EQ(host_services()->plugin_dirs(&plugin_dir, &data_dir), 0);
    EXPECT_EQ(std::string(plugin_dir.ptr, plugin_dir.len), (root / "a").string());
    EXPECT_EQ(std::string(data_dir.ptr, data_dir.len), (root / ".data").string());
    EXPECT_TRUE(std::filesystem::is_directory(root / ".data"));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace tandra::plugin_host
