// Layout files loaded from their paths: the missing and unreadable ones refused with their
// texts, each form picked by the first character after leading white space.

#include "input/layout_file.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "input/key_codes.h"
#include "input/layout_inputs.h"
#include "json/write.h"

namespace tandra::input {
namespace {

namespace fs = std::filesystem;

class LayoutFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tandra-layout-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path file(const std::string& name, std::string_view bytes) const {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary).write(bytes.data(),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    static std::string result_text(const std::expected<OverlayLayout, std::string>& loaded) {
        return loaded ? json::to_compact_text(layout_summary_json(*loaded)) : loaded.error();
    }
    fs::path folder;
};

TEST_F(LayoutFiles, MissingOrUnreadableFilesSayWhy) {
    const fs::path missing = folder / "gone.json";
    EXPECT_EQ(result_text(load_layout_file(missing)), "Preset not found: " + missing.string());
    EXPECT_EQ(result_text(load_layout_file(folder / "gone" / "deeper.json")),
              "Preset not found: " + (folder / "gone" / "deeper.json").string());
    EXPECT_EQ(result_text(load_layout_file(folder)),
              "Can't read " + folder.string() + ": it isn't a regular file");
    const fs::path latin = file("latin.ini", "key\xE9=1\n");
    EXPECT_EQ(result_text(load_layout_file(latin)),
              "Can't read " + latin.string() + ": stream did not contain valid UTF-8");
    const fs::path fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(result_text(load_layout_file(fifo)),
              "Can't read " + fifo.string() + ": it isn't a regular file") << "never waits on a pipe";
}

TEST_F(LayoutFiles, TheFirstCharacterAfterWhiteSpacePicksTheForm) {
    const std::string json_layout =
        R"({"version": 508, "overlay_width": 40, "overlay_height": 20, "elements": [)"
        R"({"type": 1, "pos": [0, 0], "mapping": [0, 0, 10, 10], "code": 48},)"
        R"({"type": 1, "pos": [10, 0], "mapping": [0, 0, 10, 10], "code": 48}]})";
    const auto blank_lines = load_layout_file(file("a.json", "\n\n  \t" + json_layout));
    ASSERT_TRUE(blank_lines) << blank_lines.error();
    EXPECT_EQ(json::to_compact_text(layout_summary_json(*blank_lines)),
              R"({"elements":2,"gamepad":false,"height":20,"keys":1,"mouse":false,"skipped":0,)"
              R"("width":40})");
    EXPECT_EQ(result_text(load_layout_file(file("blank.ini", "  \n\t\n"))),
              "This isn't an input overlay layout");
    // A byte-order mark is no white space: the key-value reader gets the text and finds no pair.
    EXPECT_EQ(result_text(load_layout_file(file("bom.json", "\xEF\xBB\xBF" + json_layout))),
              "This isn't an input overlay layout");
}

TEST(KeyTable, ScanCodesOfEachPrefixGiveTheirKeys) {
    const std::pair<uint16_t, std::optional<uint16_t>> cases[] = {
        {30, 48},      {0xE048, 107}, {0x0E45, 98},  {84, std::nullopt}, {2, 33},
        {15, 46},      {59, 2},       {68, 11},      {107, 25},          {0x0E5D, 152},
        {0xE06D, 166}, {0x0E48, std::nullopt}, {0xE045, std::nullopt},
    };
    for (const auto& [code, key] : cases) {
        EXPECT_EQ(key_from_legacy(code), key) << std::hex << code;
    }
}

}  // namespace
}  // namespace tandra::input
