#pragma once
// Theme packages: which files a theme may carry and how each must begin, fonts only with their
// licences, reading a package without installing it, making one from the theme editor's files,
// and installing one through a staging folder while the version it replaces is kept for one
// restore.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "answers/replies/pairing.h"
#include "bundle/package/opened_package.h"
#include "bundle/package/package_error.h"
#include "bundle/package/package_writer.h"
#include "bundle/theme/theme_header.h"

namespace tandra::bundle {

// The width and height of a PNG's header chunk, from its first 24 bytes.
std::optional<std::pair<uint32_t, uint32_t>> png_size(std::string_view bytes);

// Whether a file of that name may be in a theme and begins as its name says: nothing, or why not.
std::optional<std::string> check_theme_entry(std::string_view name, std::string_view leading);

// Every listed file read and checked in manifest order: the size notes of the icon and preview.
std::expected<std::vector<std::string>, PackageError> check_theme_files(OpenedPackage& package);

struct ThemeBundle {
    ThemeHeader header;
    std::string theme_json;
    std::vector<std::string> notes;
    std::optional<std::string> icon;
    std::optional<std::string> preview;
};

std::expected<ThemeBundle, PackageError> read_theme_bundle(std::string bytes);

struct ThemeExport {
    std::filesystem::path theme;
    std::vector<std::filesystem::path> fonts;
    std::vector<std::filesystem::path> images;
    std::vector<std::filesystem::path> licenses;
    std::optional<std::filesystem::path> preview;
    std::optional<std::filesystem::path> icon;
    std::optional<BasedOn> based_on;
};

std::expected<WrittenPackage, PackageError> export_theme_bundle(
    const ThemeExport& request, const std::filesystem::path& destination,
    std::optional<std::string> description);

struct InstalledTheme {
    std::string id;
    std::string name;
    std::filesystem::path dir;
    std::vector<std::string> notes;
    std::optional<std::filesystem::path> previous;
};

// The file moves an install makes, replaceable so a test can fail any one of them.
struct ThemeMoves {
    int (*rename)(const char* from, const char* to);
};
const ThemeMoves& system_theme_moves();

// T/I from the staging folder T/.install-I-N; what was installed under the id is kept in
// T/.previous/I. When the new version cannot be moved into place, the kept one is put back at
// once, so the theme is never left missing.
std::expected<InstalledTheme, PackageError> install_theme_bundle(
    const std::filesystem::path& package_path, const std::filesystem::path& themes_folder,
    const ThemeMoves& moves = system_theme_moves());

// true: the kept version of the theme is back; false: none was kept or the id is no theme id.
std::expected<bool, PackageError> restore_previous_theme(const std::filesystem::path& themes_folder,
                                                         std::string_view id);

}  // namespace tandra::bundle
