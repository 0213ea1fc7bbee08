#include "test_fonts.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tandra::render::testing {
namespace {

constexpr const char* pinned_font_files[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf",
    "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
};

// The private folder, removed when the test program ends.
struct FontFolder {
    std::string dir;
    std::string config;
    FontFolder() {
        char folder[] = "/tmp/tandra-text-fonts-XXXXXX";
        const char* made = mkdtemp(folder);
        dir = made ? made : "/tmp";
        config = dir + "/fonts.conf";
        // Folders hold more than the pinned files on some machines, so the folder the
        // configuration names holds links to exactly these.
        std::filesystem::create_directories(dir + "/fonts");
        for (const char* font : pinned_font_files) {
            std::error_code ignored;
            std::filesystem::create_symlink(
                font, dir + "/fonts/" + std::filesystem::path(font).filename().string(), ignored);
        }
        std::ofstream out(config);
        out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<fontconfig>\n  <dir>"
            << dir << "/fonts</dir>\n  <cachedir>" << dir << "/cache</cachedir>\n</fontconfig>\n";
    }
    ~FontFolder() {
        if (dir.starts_with("/tmp/tandra-text-fonts-")) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
};

}  // namespace

const std::string& pinned_font_config() {
    static const FontFolder folder;
    return folder.config;
}

TextEngine pinned_engine(const std::string& display_dir) {
    TextEngineOptions options;
    options.fontconfig_file = pinned_font_config();
    options.display_font_dir = display_dir;
    return new_text_engine(options);
}

}  // namespace tandra::render::testing
