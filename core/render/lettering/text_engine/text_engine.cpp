#include "render/lettering/text_engine/text_engine.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "base/ascii.h"
#include "base/core_module.h"
#include "base/unicode.h"
#include "render/lettering/text_engine/font_system.h"
#include "render/lettering/woff_fonts/woff_font.h"

namespace tandra::render {
namespace {

constexpr std::array<DisplayFont, 14> display_fonts{{
    {"Poppins", "Poppins-Regular.ttf"},
    {"Nunito", "Nunito-Regular.ttf"},
    {"Outfit", "Outfit-Regular.ttf"},
    {"Bangers", "Bangers-Regular.ttf"},
    {"Fredoka One", "FredokaOne-Regular.ttf"},
    {"Bungee", "Bungee-Regular.ttf"},
    {"Righteous", "Righteous-Regular.ttf"},
    {"Permanent Marker", "PermanentMarker-Regular.ttf"},
    {"Caveat", "Caveat-Regular.ttf"},
    {"Kalam", "Kalam-Regular.ttf"},
    {"Orbitron", "Orbitron-Regular.ttf"},
    {"Press Start 2P", "PressStart2P-Regular.ttf"},
    {"VT323", "VT323-Regular.ttf"},
    {"Creepster", "Creepster-Regular.ttf"},
}};

constexpr size_t most_glyph_pictures = 16384;
constexpr uint64_t most_glyph_bytes = 48ull << 20;

// A built-in font comes as one upright face known by its table name, whatever its file says.
void add_builtin_bytes(TextEngine& engine, std::shared_ptr<const std::vector<uint8_t>> bytes,
                       std::string family, uint16_t weight) {
    auto faces = read_font_faces({}, std::move(bytes), family);
    if (!faces || faces->empty()) {
        return;
    }
    faces->resize(1);
    faces->front().style = FontStyle::Upright;
    if (!faces->front().variable) {
        faces->front().weight = weight;
    }
    add_font_faces(engine.fonts, std::move(*faces));
}

void add_builtin(TextEngine& engine, const std::string& path, std::string family, uint16_t weight) {
    if (auto bytes = read_font_file(path)) {
        add_builtin_bytes(engine, std::move(*bytes), std::move(family), weight);
    }
}

// The font's package name: the family in lower case with blanks as dashes ("Press Start 2P" is
// "press-start-2p").
std::string package_name(std::string_view family) {
    std::string name;
    for (char c : family) {
        name += c == ' ' ? '-' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    return name;
}

// Where a display font may lie in the folder: its own font file, else the Latin subset of its
// package as installed by the setup ("<name>/files/<name>-latin-400-normal.woff").
struct DisplayFontPaths {
    std::string own;
    std::string packaged;
};

DisplayFontPaths display_font_paths(const std::string& dir, const DisplayFont& font) {
    const std::string name = package_name(font.family);
    return {dir + "/" + std::string(font.file),
            dir + "/" + name + "/files/" + name + "-latin-400-normal.woff"};
}

// A display font's bytes from the folder, the package's unpacked.
std::shared_ptr<const std::vector<uint8_t>> display_font_bytes(const std::string& dir,
                                                               const DisplayFont& font) {
    const DisplayFontPaths paths = display_font_paths(dir, font);
    if (auto bytes = read_font_file(paths.own)) {
        return *bytes;
    }
    auto packed = read_font_file(paths.packaged);
    if (!packed) {
        return nullptr;
    }
    auto unpacked = sfnt_from_woff(**packed);
    if (!unpacked) {
        return nullptr;
    }
    return std::make_shared<const std::vector<uint8_t>>(std::move(*unpacked));
}

// The display font the family names (trimmed, any ASCII case); null for any other family.
const DisplayFont* display_font_named(std::string_view family) {
    const std::string_view name = trim_white_space(family);
    const auto found = std::ranges::find_if(display_fonts, [&](const DisplayFont& font) {
        return equal_ignoring_ascii_case(name, font.family);
    });
    return found == display_fonts.end() ? nullptr : &*found;
}

}  // namespace

size_t GlyphKeyHash::operator()(const GlyphKey& key) const {
    uint64_t h = key.font_id;
    h = h * 0x100000001b3ULL ^ key.glyph_id;
    h = h * 0x100000001b3ULL ^ key.size_64;
    h = h * 0x100000001b3ULL ^ ((uint64_t{key.weight} << 16) | key.flags);
    return static_cast<size_t>(h ^ (h >> 29));
}

std::string display_font_dir(const std::optional<CoreModule>& core) {
    return core_file(core, installed_display_font_folder, TANDRA_DISPLAY_FONT_DIR).string();
}

std::string installed_display_font_dir() {
    static const std::string dir = display_font_dir(this_core_module());
    return dir;
}

size_t display_fonts_in(const std::string& dir) {
    return static_cast<size_t>(
        std::ranges::count_if(display_fonts, [&](const DisplayFont& font) {
            return display_font_bytes(dir, font) != nullptr;
        }));
}

std::vector<std::string_view> display_fonts_present(const std::string& dir) {
    std::vector<std::string_view> present;
    if (dir.empty()) {
        return present;
    }
    const auto non_empty_file = [](const std::string& path) {
        std::error_code failed;
        return std::filesystem::is_regular_file(path, failed) &&
               std::filesystem::file_size(path, failed) > 0 && !failed;
    };
    for (const DisplayFont& font : display_fonts) {
        const DisplayFontPaths paths = display_font_paths(dir, font);
        if (non_empty_file(paths.own) || non_empty_file(paths.packaged)) {
            present.push_back(font.family);
        }
    }
    return present;
}

std::span<const DisplayFont> builtin_display_fonts() {
    return display_fonts;
}

std::shared_ptr<const std::vector<uint8_t>> read_display_font(const std::string& dir,
                                                              std::string_view family) {
    const DisplayFont* font = display_font_named(family);
    return font && !dir.empty() ? display_font_bytes(dir, *font) : nullptr;
}

TextEngine new_text_engine(const TextEngineOptions& options) {
    TextEngine engine;
    engine.fonts = scan_installed_fonts(options.fontconfig_file);
    engine.system.reset(new FontSystem);
    engine.display_font_dir = options.display_font_dir;
    add_builtin(engine, options.default_font_file, std::string(default_font_family), 400);
    return engine;
}

void drop_font_matches(TextEngine& engine) {
    engine.system->matches.clear();
    engine.system->family_faces.clear();
    engine.system->fallbacks.clear();
}

bool ensure_builtin_font(TextEngine& engine, std::string_view family) {
    const DisplayFont* font = display_font_named(family);
    if (!font) {
        return false;
    }
    if (engine.loaded_builtins.insert(std::string(font->family)).second) {
        drop_font_matches(engine);
        if (auto bytes = read_display_font(engine.display_font_dir, font->family)) {
            add_builtin_bytes(engine, std::move(bytes), std::string(font->family), 400);
        }
    }
    return true;
}

ResolvedFamily resolve_family(TextEngine& engine, std::string_view family, uint16_t weight) {
    auto key = std::make_pair(std::string(family), weight);
    auto& matches = engine.system->matches;
    if (auto found = matches.find(key); found != matches.end()) {
        return found->second;
    }
    ResolvedFamily resolved = resolve_family_in(engine.fonts, family, weight);
    matches.emplace(std::move(key), resolved);
    return resolved;
}

bool has_bold_face(TextEngine& engine, std::string_view family) {
    return has_bold_face_in(engine.fonts, family);
}

GdiMetrics gdi_metrics(TextEngine& engine, std::string_view family, uint16_t weight) {
    const ResolvedFamily resolved = resolve_family(engine, family, weight);
    const FontFaceInfo* face = gdi_face(engine.fonts, resolved.family, resolved.weight);
    if (!face) {
        return {};
    }
    const uint32_t id = face->id;
    if (!load_face(engine, id)) {
        return {};
    }
    const std::vector<uint8_t> head = face_table(engine, id, HB_TAG('h', 'e', 'a', 'd'));
    if (head.size() < 20) {
        return {};
    }
    const uint16_t upem = static_cast<uint16_t>((head[18] << 8) | head[19]);
    return gdi_factors(face_table(engine, id, HB_TAG('O', 'S', '/', '2')),
                       face_table(engine, id, HB_TAG('h', 'h', 'e', 'a')), upem);
}

void trim_glyph_cache(TextEngine& engine) {
    const uint64_t n = engine.glyphs.images.size();
    if (n < engine.trim_mark) {
        engine.trim_mark = n;
    }
    if (n <= most_glyph_pictures && n < engine.trim_mark + 256) {
        return;
    }
    engine.trim_mark = n;
    uint64_t bytes = 0;
    for (const auto& [key, image] : engine.glyphs.images) {
        bytes += image ? image->data.size() : 0;
    }
    if (n <= most_glyph_pictures && bytes <= most_glyph_bytes) {
        return;
    }
    engine.glyphs.images.clear();
    engine.trim_mark = 0;
}

TextEngineMemory text_engine_memory(const TextEngine& engine) {
    TextEngineMemory memory;
    memory.glyph_pictures.reserve(engine.glyphs.images.size());
    for (const auto& [key, image] : engine.glyphs.images) {
        memory.glyph_pictures.push_back(image ? std::optional<uint64_t>(image->data.size())
                                              : std::nullopt);
    }
    memory.text_pictures.reserve(engine.images.size());
    for (const auto& [spec, image] : engine.images) {
        memory.text_pictures.push_back(image ? image->pixels.size() : 0);
    }
    return memory;
}

}  // namespace tandra::render
