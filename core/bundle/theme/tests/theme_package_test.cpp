// Theme packages made from the editor's files, read without installing, installed over what was
// there with that version kept for one restore, and an install that fails at its last move
// leaving the theme the user had in place, and a ".previous" planted as a link set aside.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

#include "bundle/package/package_error.h"
#include "bundle/theme/theme_package.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

const std::string png_header = std::string("\x89PNG\r\n\x1a\n", 8);

std::string png_of(uint32_t width, uint32_t height) {
    std::string bytes = png_header + std::string("\0\0\0\rIHDR", 8);
    for (uint32_t value : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes += static_cast<char>((value >> shift) & 0xff);
        }
    }
    return bytes + "rest";
}

std::string theme_json(std::string_view id, std::string_view colour) {
    return R"({"format":"tandra-theme/1","id":")" + std::string(id) + R"(","name":"Night","tokens":{"bg":")" +
           std::string(colour) + R"("}})";
}

// Every file under the folder with its bytes, by relative path.
std::map<std::string, std::string> tree_of(const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) {
        return files;
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            files[fs::relative(entry.path(), folder).string()] =
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return files;
}

class ThemePackages : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("tandra-themes-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "editor");
        themes_ = root_ / "themes";
    }
    void TearDown() override { fs::remove_all(root_); }

    fs::path file(const std::string& name, const std::string& bytes) {
        const fs::path path = root_ / "editor" / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // A theme package as the editor's export writes it.
    fs::path bundle(std::string_view colour, const std::string& name = "night.tandratheme") {
        ThemeExport request;
        request.theme = file("theme.json", theme_json("night", colour));
        request.icon = file("logo.png", png_of(256, 256));
        request.fonts = {file("Inter.TTF", "true-font-bytes")};
        request.licenses = {file("OFL.txt", "Open Font Licence")};
        auto written = export_theme_bundle(request, root_ / name, std::nullopt);
        EXPECT_TRUE(written) << (written ? "" : package_error_text(written.error()));
        return root_ / name;
    }

    fs::path root_;
    fs::path themes_;
};

TEST(ThemeFiles, EachFileMustBeOfAKindAThemeHoldsAndBeginAsItsNameSays) {
    const std::string jpeg = "\xff\xd8\xff\xe0";
    const struct {
        const char* name;
        std::string bytes;
        const char* refusal;  // nullptr: accepted
    } cases[] = {
        {"theme.json", "anything", nullptr},
        {"icon.png", png_header, nullptr},
        {"icon.png", jpeg, "icon.png isn't the kind of file its name says"},
        {"fonts/Inter.TTF", "true", nullptr},
        {"fonts/Inter.woff2", "true", "fonts/Inter.woff2 isn't the kind of file its name says"},
        {"images/logo.png", jpeg, "images/logo.png isn't the kind of file its name says"},
        {"images/logo.jpg", jpeg, nullptr},
        {"LICENSES/OFL.txt", "text", nullptr},
        {"licenses/OFL.md", "bad \xff", "licenses/OFL.md isn't the kind of file its name says"},
        {"scripts/run.js", "x",
         "scripts/run.js doesn't belong in a theme (a theme holds tokens, pictures and fonts, never code)"},
        {"ICON.PNG", png_header,
         "ICON.PNG doesn't belong in a theme (a theme holds tokens, pictures and fonts, never code)"},
    };
    for (const auto& c : cases) {
        const auto refusal = check_theme_entry(c.name, c.bytes);
        EXPECT_EQ(refusal, c.refusal ? std::optional<std::string>(c.refusal) : std::nullopt) << c.name;
    }
    EXPECT_EQ(png_size(png_of(1280, 800)), (std::pair<uint32_t, uint32_t>{1280, 800}));
    EXPECT_EQ(png_size(png_header), std::nullopt);
}

TEST_F(ThemePackages, TheExportRefusesWhatTheReaderWouldRefuse) {
    ThemeExport request;
    request.theme = file("theme.json", theme_json("night", "#000"));
    request.fonts = {file("a.ttf", "true")};
    auto no_licence = export_theme_bundle(request, root_ / "a.tandratheme", std::nullopt);
    ASSERT_FALSE(no_licence);
    EXPECT_EQ(package_error_text(no_licence.error()), "fonts can only be bundled with their license");

    request.fonts.clear();
    request.based_on = BasedOn{.id = "night", .name = "Night", .author = std::nullopt};
    auto itself = export_theme_bundle(request, root_ / "a.tandratheme", std::nullopt);
    ASSERT_FALSE(itself);
    EXPECT_EQ(package_error_text(itself.error()), "a theme can't be based on itself");

    request.based_on = BasedOn{.id = " Night ", .name = "x", .author = std::nullopt};
    auto itself_spaced = export_theme_bundle(request, root_ / "a.tandratheme", std::nullopt);
    ASSERT_FALSE(itself_spaced);
    EXPECT_EQ(package_error_text(itself_spaced.error()), "\"Night\" isn't a theme id");
    request.based_on = BasedOn{.id = " night ", .name = "x", .author = std::nullopt};
    EXPECT_FALSE(export_theme_bundle(request, root_ / "a.tandratheme", std::nullopt));

    request.based_on = BasedOn{.id = "My Theme!", .name = "x", .author = std::nullopt};
    auto not_an_id = export_theme_bundle(request, root_ / "a.tandratheme", std::nullopt);
    ASSERT_FALSE(not_an_id);
    EXPECT_EQ(package_error_text(not_an_id.error()), "\"My Theme!\" isn't a theme id");

    request.based_on.reset();
    request.icon = file("logo.jpg", "\xff\xd8\xff\xe0");
    auto jpeg_icon = export_theme_bundle(request, root_ / "a.tandratheme", std::nullopt);
    ASSERT_FALSE(jpeg_icon);
    EXPECT_EQ(package_error_text(jpeg_icon.error()), "icon.png must be a PNG");
    EXPECT_FALSE(fs::exists(root_ / "a.tandratheme"));
}

TEST_F(ThemePackages, TheBasedOnRecordIsWrittenInTheFormTheGalleryReads) {
    ThemeExport request;
    request.theme = file("theme.json", theme_json("night", "#000"));
    request.based_on = BasedOn{.id = "  dawn ", .name = " Dawn   Light ", .author = "   "};
    auto written = export_theme_bundle(request, root_ / "b.tandratheme", std::nullopt);
    ASSERT_TRUE(written) << package_error_text(written.error());
    auto opened = open_package(root_ / "b.tandratheme", PackageType::theme);
    ASSERT_TRUE(opened) << package_error_text(opened.error());
    const BasedOn wanted{.id = "dawn", .name = "Dawn Light", .author = std::nullopt};
    EXPECT_EQ(opened->manifest.based_on, wanted);
    EXPECT_EQ(opened->manifest_bytes.find("author"), std::string::npos) << opened->manifest_bytes;
}

TEST_F(ThemePackages, ABundleIsReadWithoutInstallingIt) {
    std::ifstream in(bundle("#111"), std::ios::binary);
    auto read = read_theme_bundle(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    ASSERT_TRUE(read) << package_error_text(read.error());
    EXPECT_EQ(read->header.id, "night");
    EXPECT_EQ(read->theme_json, theme_json("night", "#111"));
    EXPECT_EQ(read->icon, png_of(256, 256));
    EXPECT_EQ(read->preview, std::nullopt);
    EXPECT_TRUE(read->notes.empty());
    EXPECT_FALSE(fs::exists(themes_));
}

TEST_F(ThemePackages, AnInstallKeepsTheVersionItReplacedForOneRestore) {
    auto first = install_theme_bundle(bundle("#111", "one.tandratheme"), themes_);
    ASSERT_TRUE(first) << package_error_text(first.error());
    EXPECT_EQ(first->dir, themes_ / "night");
    EXPECT_EQ(first->previous, std::nullopt);
    EXPECT_FALSE(fs::exists(themes_ / ".previous"));
    const auto first_tree = tree_of(themes_ / "night");
    EXPECT_EQ(first_tree.at("theme.json"), theme_json("night", "#111"));
    EXPECT_TRUE(first_tree.contains("fonts/Inter.TTF"));

    auto second = install_theme_bundle(bundle("#222", "two.tandratheme"), themes_);
    ASSERT_TRUE(second) << package_error_text(second.error());
    EXPECT_EQ(second->previous, themes_ / ".previous" / "night");
    EXPECT_EQ(tree_of(themes_ / "night").at("theme.json"), theme_json("night", "#222"));

    EXPECT_EQ(restore_previous_theme(themes_, "night"), true);
    EXPECT_EQ(tree_of(themes_ / "night"), first_tree);
    EXPECT_FALSE(fs::exists(themes_ / ".previous" / "night"));
    EXPECT_EQ(restore_previous_theme(themes_, "night"), false);
    for (const char* id : {"Night", "-night", ""}) {
        EXPECT_EQ(restore_previous_theme(themes_, id), false) << id;
    }
    EXPECT_EQ(tree_of(themes_ / "night"), first_tree);
}

TEST_F(ThemePackages, APlainThemeFileIsKeptWithItsMarkerAndComesBackAsAFile) {
    fs::create_directories(themes_);
    std::ofstream(themes_ / "night.json") << "old plain theme";
    auto installed = install_theme_bundle(bundle("#111"), themes_);
    ASSERT_TRUE(installed) << package_error_text(installed.error());
    EXPECT_FALSE(fs::exists(themes_ / "night.json"));
    EXPECT_EQ(tree_of(themes_ / ".previous" / "night"),
              (std::map<std::string, std::string>{{".plain", ""}, {"theme.json", "old plain theme"}}));
    EXPECT_EQ(restore_previous_theme(themes_, "night"), true);
    EXPECT_FALSE(fs::exists(themes_ / "night"));
    EXPECT_EQ(tree_of(themes_).at("night.json"), "old plain theme");
}

int refuse_moving_into_place(const char* from, const char* to) {
    if (std::strstr(from, ".install-") != nullptr) {
        errno = EACCES;
        return -1;
    }
    return std::rename(from, to);
}

TEST_F(ThemePackages, AnInstallThatCannotMoveTheNewVersionInLeavesTheOldThemeInstalled) {
    ASSERT_TRUE(install_theme_bundle(bundle("#111", "one.tandratheme"), themes_));
    const auto before = tree_of(themes_);
    auto failed = install_theme_bundle(bundle("#222", "two.tandratheme"), themes_,
                                       ThemeMoves{refuse_moving_into_place});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().fault, PackageFault::io);
    EXPECT_EQ(tree_of(themes_), before);
    for (const auto& entry : fs::directory_iterator(themes_)) {
        EXPECT_FALSE(entry.path().filename().string().starts_with(".install-")) << entry.path();
    }
}


TEST_F(ThemePackages, APlantedPreviousLinkIsSetAsideNotFollowed) {
    ASSERT_TRUE(install_theme_bundle(bundle("#111", "one.tandratheme"), themes_));
    const auto first_tree = tree_of(themes_ / "night");
    // Outside the themes folder: a folder of the theme's id, as a kept version would be.
    const fs::path outside = root_ / "outside";
    fs::create_directories(outside / "night");
    std::ofstream(outside / "night" / "keep.txt") << "not the studio's";
    fs::create_directory_symlink(outside, themes_ / ".previous");

    // Nothing is kept through the link, so restoring finds nothing to put back.
    EXPECT_EQ(restore_previous_theme(themes_, "night"), false);
    EXPECT_EQ(tree_of(themes_ / "night"), first_tree);

    auto second = install_theme_bundle(bundle("#222", "two.tandratheme"), themes_);
    ASSERT_TRUE(second) << package_error_text(second.error());
    EXPECT_EQ(tree_of(outside), (std::map<std::string, std::string>{{"night/keep.txt", "not the studio's"}}));
    EXPECT_FALSE(fs::is_symlink(themes_ / ".previous"));
    EXPECT_EQ(tree_of(themes_ / ".previous" / "night"), first_tree);
    size_t set_aside = 0;
    for (const auto& entry : fs::directory_iterator(themes_)) {
        if (entry.path().filename().string().starts_with(".previous-aside-")) {
            ++set_aside;
            EXPECT_TRUE(fs::is_symlink(entry.path())) << entry.path();
            EXPECT_EQ(fs::read_symlink(entry.path()), outside);
        }
    }
    EXPECT_EQ(set_aside, 1u);
    EXPECT_EQ(restore_previous_theme(themes_, "night"), true);
    EXPECT_EQ(tree_of(themes_ / "night"), first_tree);

    // A plain file in its place is set aside the same way.
    fs::remove_all(themes_ / ".previous");
    std::ofstream(themes_ / ".previous") << "a file";
    ASSERT_TRUE(install_theme_bundle(bundle("#333", "three.tandratheme"), themes_));
    EXPECT_EQ(tree_of(themes_ / ".previous" / "night"), first_tree);
}

}  // namespace
}  // namespace tandra::bundle
