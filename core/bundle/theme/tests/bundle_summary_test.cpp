// What a package is said to hold before it is imported: the lines of each kind, the question, the
// warnings in their order, and sizes in words.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "bundle/package/package_error.h"
#include "bundle/package/tests/package_fixtures.h"
#include "bundle/theme/bundle_summary.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;
using testing::FixtureEntry;

constexpr std::string_view unsigned_warning =
    "Not signed: anyone could have made this file. Import it only if you trust where it came from.";

class BundleSummaries : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("tandra-summary-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // A package of `type` holding `files`, its manifest given the extra members.
    fs::path write(std::string_view type, const std::vector<FixtureEntry>& files,
                   std::string_view extra = "") {
        std::vector<FixtureEntry> entries{{"manifest.json", testing::manifest_text(type, files, extra)}};
        entries.insert(entries.end(), files.begin(), files.end());
        const fs::path path = folder_ / ("p" + std::to_string(count_++) + ".zip");
        std::ofstream(path, std::ios::binary) << testing::zip_bytes(entries);
        return path;
    }

    BundleSummary summary(const fs::path& path) {
        auto made = summarize_bundle(path);
        EXPECT_TRUE(made) << (made ? "" : package_error_text(made.error()));
        return made.value_or(BundleSummary{});
    }

    fs::path folder_;
    int count_ = 0;
};

TEST_F(BundleSummaries, EachKindSaysWhatItHoldsAndAsksItsQuestion) {
    const struct {
        const char* type;
        std::vector<FixtureEntry> files;
        std::vector<std::string> contents;
        const char* headline;
    } cases[] = {
        {"tandra.scenes",
         {{"collection.json",
           R"({"scenes":[{}],"sources":[{"owner":"x"}, {"type_id":"tandra.dynamic","owner":null}, 3],"rules":[1,2],"detectors":[1]})"}},
         {"1 scene", "2 sources", "2 automations", "1 Duvuva Zizovu detector", "1 Dynamic Source"},
         "Import \u201cTest\u201d: 1 scene, 2 sources, 2 automations, 1 Duvuva Zizovu detector, 1 Dynamic Source?"},
        {"tandra.scenes", {{"collection.json", R"({"scenes":[{}]})"}}, {"1 scene", "0 sources"},
         "Import \u201cTest\u201d: 1 scene, 0 sources?"},
        {"tandra.backup",
         {{"backup.json", "{}"}, {"themes/a/theme.json", "{}"}, {"themes/b.tandratheme", "x"},
          {"themes/a/pic/x.png", "p"}},
         {"0 scene collections", "2 themes", "settings and layout"},
         "Restore this backup: 0 scene collections, 2 themes, settings and layout?"},
        {"tandra.profile",
         {{"profile.json",
           R"({"canvases":[{}],"settings":{"destinations/platforms":[1,2],"destinations/whip":[3],"audio/gain":1},"layout":{}})"}},
         {"canvas sizes", "3 destinations (no keys)", "audio", "dock layout"},
         "Apply the settings \u201cTest\u201d: canvas sizes, 3 destinations (no keys), audio, dock layout?"},
        {"tandra.preset", {{"preset.json", R"({"schema":"tandra.preset","kind":"source","sources":[1,2]})"}},
         {"a layer", "2 sources"}, "Add \u201cTest\u201d to this collection: a layer, 2 sources?"},
        {"tandra.preset", {{"preset.json", R"({"schema":"tandra.preset","kind":"wall"})"}}, {"wall"},
         "Add \u201cTest\u201d to this collection: wall?"},
        {"tandra.theme",
         {{"theme.json",
           R"({"format":"tandra-theme/1","id":"dusk","tokens":{},"appearance":"Light","author":"Ana"})"},
          {"fonts/a.ttf", "f"}},
         {"a dark theme", "by Ana", "fonts (used by Studio only, never installed on your computer)"},
         "Install the theme \u201cTest\u201d: a dark theme, by Ana, fonts (used by Studio only, never installed on your computer)?"},
        {"tandra.plugin",
         {{"plugin.json",
           R"({"id":"com.example.waves","name":"Waves","version":"1.2.0","abi":{"major":1,"minMinor":5},)"
           R"("kinds":["source","filter"],"sourceTypes":[{"id":"sea","name":"Sea"},{"id":"lake","name":"Lake"}]})"}},
         {"Waves 1.2.0", "source, filter", "Sea, Lake", "Not reviewed: runs on its own, with only what it asks for"},
         "\u201cTest\u201d is a plugin"},
    };
    for (const auto& c : cases) {
        const BundleSummary made = summary(write(c.type, c.files));
        EXPECT_EQ(made.kind, c.type);
        EXPECT_EQ(made.contents, c.contents) << c.type;
        EXPECT_EQ(made.headline, c.headline) << c.type;
    }
}

TEST_F(BundleSummaries, WarningsComeInTheirOrderAndOnlyWhereTheyApply) {
    const std::string seven_left_out =
        R"(,"left_out":[)"
        R"({"used_by":"s","name":"a.png","reason":"missing"},{"used_by":"s","name":"b.png","reason":"missing"},)"
        R"({"used_by":"s","name":"a.png","reason":"missing"},{"used_by":"s","name":"c.png","reason":"missing"},)"
        R"({"used_by":"s","name":"d.png","reason":"missing"},{"used_by":"s","name":"e.png","reason":"missing"},)"
        R"({"used_by":"s","name":"f.png","reason":"missing"}])";
    const struct {
        const char* type;
        FixtureEntry document;
        std::string extra;
        std::vector<std::string> warnings;
    } cases[] = {
        {"tandra.backup", {"backup.json", "{}"}, "", {}},
        {"tandra.profile", {"profile.json", "{}"}, "", {}},
        {"tandra.preset", {"preset.json", R"({"schema":"tandra.preset","kind":"automation","refs":{}})"}, "", {std::string(unsigned_warning)}},
        {"tandra.preset",
         {"preset.json", R"({"schema":"tandra.preset","kind":"automation"})"},
         R"(,"left_out":[{"used_by":"s","name":"a.png","reason":"missing"}])",
         {"This automation acts on scenes and layers by name; they need to be in the collection you drop it into.",
          "1 file wasn't in the file (not found when it was made): a.png. It shows as missing until you add it.",
          std::string(unsigned_warning)}},
        {"tandra.backup", {"backup.json", "{}"}, seven_left_out,
         {"6 files weren't in the file (not found when it was made): a.png, b.png, c.png, d.png, e.png and 1 more. "
          "They show as missing until you add them."}},
    };
    for (const auto& c : cases) {
        const BundleSummary made = summary(write(c.type, {c.document}, c.extra));
        EXPECT_EQ(made.warnings, c.warnings) << c.type << c.extra;
        EXPECT_EQ(made.trust, std::nullopt);
    }
}

TEST_F(BundleSummaries, MediaAndThePreviewAreCountedFromWhatTheFileLists) {
    const fs::path path = write("tandra.scenes",
                                {{"collection.json", R"({"scenes":[]})"},
                                 {"media/a.png", std::string(1000, 'a')},
                                 {"media/b.wav", std::string(536, 'b')},
                                 {"preview.png", "picture"}},
                                R"(,"thumbnail":"preview.png")");
    const BundleSummary made = summary(path);
    EXPECT_EQ(made.media_files, 2u);
    EXPECT_EQ(made.media_bytes, 1536u);
    EXPECT_EQ(made.contents.back(), "2 KB of media");
    EXPECT_TRUE(made.has_preview);
    EXPECT_EQ(made.file_bytes, fs::file_size(path));
    EXPECT_EQ(bundle_preview(path).value(), std::optional<std::string>("picture"));

    const BundleSummary without = summary(write("tandra.scenes", {{"collection.json", "{}"}}));
    EXPECT_FALSE(without.has_preview);
    EXPECT_EQ(without.contents, (std::vector<std::string>{"0 scenes", "0 sources"}));
}

TEST_F(BundleSummaries, APluginSaysWhyItCannotRunHere) {
    const BundleSummary made = summary(write(
        "tandra.plugin",
        {{"plugin.json", R"({"id":"com.example.dock","name":"Notes","version":"1.0.0","abi":{"major":1,"minMinor":5},"kinds":["dock"]})"}}));
    EXPECT_EQ(made.refused, "Notes has no version for this computer (linux-x64).");
    auto broken = summarize_bundle(write("tandra.plugin", {{"plugin.json", R"({"id":"waves"})"}}));
    ASSERT_FALSE(broken);
    EXPECT_EQ(package_error_text(broken.error()),
              "This plugin's plugin.json is wrong: its id \"waves\" isn't reverse-DNS (com.example.plugin).");
}

TEST_F(BundleSummaries, AThemeThatIsNotAThemeIsRefusedWithItsReason) {
    auto made = summarize_bundle(write("tandra.theme", {{"theme.json", R"({"format":"tandra-theme/2"})"}}));
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().fault, PackageFault::too_new);
    EXPECT_EQ(made.error().format, 2u);
}

TEST_F(BundleSummaries, APresetThisVersionCannotAddIsRefusedBeforeItIsDescribed) {
    const struct {
        const char* document;
        const char* refusal;
    } cases[] = {
        {R"({"kind":"scene"})", "This isn't a Tandra preset."},
        {R"({"schema":"tandra.preset","schema_version":2,"kind":"scene"})",
         "This file was made by a newer version of Tandra Studio (a newer Tandra Studio, file format 2). Update "
         "Studio to open it."},
        {R"({"schema":"tandra.preset","kind":"transition"})",
         "This preset is a transition, which this version of Studio doesn't have yet."},
    };
    for (const auto& c : cases) {
        auto made = summarize_bundle(write("tandra.preset", {{"preset.json", c.document}}));
        ASSERT_FALSE(made) << c.document;
        EXPECT_EQ(package_error_text(made.error()), c.refusal);
    }
}

TEST(ByteSizeText, SizesAreRoundedToTheNearestWithTiesToEven) {
    const struct {
        uint64_t bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},         {1023, "1023 bytes"},     {1024, "1 KB"},
        {1536, "2 KB"},         {2560, "2 KB"},           {1048575, "1024 KB"},
        {5242880, "5.0 MB"},    {15728640, "15 MB"},      {1073741824, "1.0 GB"},
        {1610612736, "1.5 GB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(byte_size_text(c.bytes), c.text) << c.bytes;
    }
    EXPECT_EQ(count_phrase(1, "scene", "scenes"), "1 scene");
    EXPECT_EQ(count_phrase(0, "scene", "scenes"), "0 scenes");
}

}  // namespace
}  // namespace tandra::bundle
