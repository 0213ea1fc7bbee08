#include "render/passes/filter_params/shader_sources.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/effects/builtin_effects.h"
#include "render/passes/filter_keys/shader_filters_key.h"

namespace tandra::render {
namespace {

namespace fs = std::filesystem;

Filter shader_filter(std::vector<std::pair<std::string, Value>> props) {
    Filter f;
    f.type_id = "tandra.filter.shader";
    for (auto& [name, value] : props) {
        f.props.values.emplace(name, std::move(value));
    }
    return f;
}

// A shader file in a folder of its own, removed with the fixture.
class ShaderFile : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("shader_sources_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        path_ = (folder_ / "look.wgsl").string();
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Writes the text and moves the file's time on, as an editor saving it later would.
    void write(const std::string& text, int seconds_later) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << text;
        fs::last_write_time(path_, base_time_ + std::chrono::seconds(seconds_later));
    }

    // The key once the file as it is now has been read.
    std::string key() {
        const Filter filter = shader_filter(
            {{"shader", Value(PropertyEnum{"file"})}, {"file", Value(PropertyPath{path_})}});
        (void)resolve_filter_shader(filter);  // asks for the read
        EXPECT_TRUE(wait_for_shader_file_reads(std::chrono::seconds(30)));
        const std::vector<KeyedFilter> keyed{{filter.type_id, resolve_filter_shader(filter)}};
        return shader_filters_key(keyed);
    }

    // The file's source once every read asked for is in.
    ResolvedShader read_in() {
        EXPECT_TRUE(wait_for_shader_file_reads(std::chrono::seconds(30)));
        return resolve_shader_source({true, path_});
    }

    fs::path folder_;
    std::string path_;
    fs::file_time_type base_time_ = fs::file_time_type::clock::now();
};

TEST(ShaderSourceRefs, NameABuiltInOrAFileWithAPath) {
    struct Row {
        const char* what;
        std::string type_id;
        std::vector<std::pair<std::string, Value>> props;
        std::optional<std::pair<bool, std::string>> want;  // file?, name
    };
    const std::vector<Row> rows{
        {"a built-in chosen",
         "tandra.filter.shader",
         {{"shader", Value(PropertyEnum{"pulse"})}},
         std::pair{false, std::string("pulse")}},
        {"nothing chosen: the default effect",
         "tandra.filter.shader",
         {},
         std::pair{false, std::string("rounded_rect")}},
        {"a file with its path",
         "tandra.filter.shader",
         {{"shader", Value(PropertyEnum{"file"})}, {"file", Value(PropertyPath{"/x/a.wgsl"})}},
         std::pair{true, std::string("/x/a.wgsl")}},
        {"a file without a path",
         "tandra.filter.shader",
         {{"shader", Value(PropertyEnum{"file"})}},
         std::nullopt},
        {"a file with an empty path",
         "tandra.filter.shader",
         {{"shader", Value(PropertyEnum{"file"})}, {"file", Value(PropertyPath{""})}},
         std::nullopt},
        {"another kind of filter",
         "tandra.filter.blur",
         {{"shader", Value(PropertyEnum{"pulse"})}},
         std::nullopt},
    };
    for (const Row& row : rows) {
        Filter f = shader_filter(row.props);
        f.type_id = row.type_id;
        const std::optional<ShaderSourceRef> ref = shader_source_ref(f);
        ASSERT_EQ(ref.has_value(), row.want.has_value()) << row.what;
        if (ref) {
            EXPECT_EQ(ref->file, row.want->first) << row.what;
            EXPECT_EQ(ref->name, row.want->second) << row.what;
        }
    }
}

TEST(ShaderSources, ABuiltInResolvesToItsSharedText) {
    const std::optional<BuiltinShader> builtin = builtin_shader("rounded_rect");
    ASSERT_TRUE(builtin);
    const ResolvedShader resolved = resolve_shader_source({false, "rounded_rect"});
    EXPECT_FALSE(resolved.owned());
    EXPECT_EQ(resolved.text(), builtin->source);
}

TEST(ShaderSources, AnUnknownBuiltInKeysApartFromEveryShader) {
    const ResolvedShader resolved = resolve_shader_source({false, "no_such_effect"});
    EXPECT_TRUE(resolved.owned());
    const ResolvedShader same_text{false, resolved.text()};
    EXPECT_NE(shader_source_hash(resolved), shader_source_hash(same_text));
}

TEST_F(ShaderFile, EditingTheFileChangesTheKeyAndItsOldTextGivesTheOldKey) {
    write("fn a() {}", 0);
    const std::string first = key();
    EXPECT_EQ(first, key()) << "an untouched file keys the same";
    write("fn b() {}", 5);
    const std::string edited = key();
    EXPECT_NE(first, edited);
    EXPECT_EQ(edited, fmt::format("|{:x}", shader_source_hash({false, "fn b() {}"})));
    write("fn a() {}", 10);
    EXPECT_EQ(first, key()) << "the key is a function of the text";
}

TEST_F(ShaderFile, AnEditWithinOneClockStepIsSeenByItsSize) {
    write("fn a() {}", 0);
    const std::string first = key();
    write("fn a() { return; }", 0);
    EXPECT_NE(first, key());
}

TEST_F(ShaderFile, AFileThatCannotBeReadKeysApartFromItsLastText) {
    write("fn a() {}", 0);
    const std::string readable = key();
    fs::remove(path_);
    const std::string missing = key();
    EXPECT_NE(readable, missing);
    EXPECT_EQ(missing.front(), '|') << "the filter still holds its place in the key";
    write("fn a() {}", 20);
    EXPECT_EQ(readable, key()) << "the file is read again once it is back";
}

TEST_F(ShaderFile, ANewFileIsReadByTheReaderNotByTheAsker) {
    write("fn a() {}", 0);
    const ResolvedShader asked = resolve_shader_source({true, path_});
    EXPECT_TRUE(asked.owned()) << "the asking thread read the file itself";
    EXPECT_EQ(asked.text(), "the shader file " + path_ + " is being read");
    const ResolvedShader read = read_in();
    EXPECT_FALSE(read.owned());
    EXPECT_EQ(read.text(), "fn a() {}");
}

TEST_F(ShaderFile, EveryFilterNamingTheFileSharesItsOneText) {
    write("fn a() {}", 0);
    (void)resolve_shader_source({true, path_});
    const ResolvedShader first = read_in();
    const ResolvedShader second = resolve_shader_source({true, path_});
    EXPECT_EQ(&first.text(), &second.text()) << "the text was copied";
    EXPECT_EQ(first, second);
}

TEST_F(ShaderFile, AnEditedFileKeepsItsTextUntilTheNewOneIsRead) {
    write("fn a() {}", 0);
    (void)resolve_shader_source({true, path_});
    const ResolvedShader before = read_in();
    write("fn b() {}", 5);
    const ResolvedShader meanwhile = resolve_shader_source({true, path_});
    EXPECT_EQ(&meanwhile.text(), &before.text());
    EXPECT_EQ(read_in().text(), "fn b() {}");
}

TEST_F(ShaderFile, AFileLargerThanOneMebibyteIsRefusedAndSaysWhy) {
    write(std::string(1024 * 1024 + 1, ' '), 0);
    (void)resolve_shader_source({true, path_});
    const ResolvedShader read = read_in();
    EXPECT_TRUE(read.owned());
    EXPECT_EQ(read.text(),
              "the shader file " + path_ + " can't be used: it's larger than 1048576 bytes");
}

TEST_F(ShaderFile, AFifoIsRefusedWithoutWaitingForAWriter) {
    ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0);
    (void)resolve_shader_source({true, path_});
    const ResolvedShader read = read_in();
    EXPECT_TRUE(read.owned());
    EXPECT_EQ(read.text(), "the shader file " + path_ + " can't be used: it isn't a regular file");
}

}  // namespace
}  // namespace tandra::render
