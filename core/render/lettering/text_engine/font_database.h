#pragma once
// The faces the text engine can draw with: the installed fonts the font configuration lists and
// fonts added from bytes in memory, in database order.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace tandra::render {

enum class FontStyle : uint8_t { Upright, Italic, Oblique };

struct FontFamilyName {
    std::string name;
    std::string language;  // BCP 47, "en-US" for the English names
};

struct FontFaceInfo {
    std::vector<FontFamilyName> families;  // English names first
    FontStyle style = FontStyle::Upright;
    uint16_t weight = 400;
    uint16_t stretch = 5;  // 1 ultra-condensed ... 9 ultra-expanded
    bool monospaced = false;
    bool variable = false;  // the font has at least one variation axis
    bool colour = false;    // it carries colour glyph tables
    uint32_t id = 0;
    bool in_use = true;  // false once the face was removed
    // Where the data is: a font file (mapped when read), or bytes held in memory.
    std::string path;
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    uint32_t index = 0;  // the face's index in a collection
};

struct FontDatabase {
    std::vector<FontFaceInfo> faces;
    uint32_t next_id = 1;
};

// Reads the faces of a font file or of font bytes (every face of a collection). `families`,
// when given, replaces the names the font carries (the built-in fonts are known by fixed names).
std::expected<std::vector<FontFaceInfo>, Error> read_font_faces(
    std::string_view path, std::shared_ptr<const std::vector<uint8_t>> bytes,
    std::optional<std::string> family);

// Adds the faces to the database with fresh ids; returns how many.
size_t add_font_faces(FontDatabase& db, std::vector<FontFaceInfo> faces);

// The installed fonts: every face the font configuration lists, sorted by file and index so
// that the order does not depend on the configuration's cache. An empty `config_file` is the
// system's configuration.
FontDatabase scan_installed_fonts(const std::string& config_file);

// Whole file bytes; a missing or unreadable file is an error.
std::expected<std::shared_ptr<const std::vector<uint8_t>>, Error> read_font_file(
    const std::string& path);

}  // namespace tandra::render
