#pragma once
// The object all text of the renderer is shaped and drawn through: the font database with the
// built-in fonts, the loaded faces, the glyph picture cache and the cache of text pictures.
// Not for two threads at once: shaping, caching and font loading all change it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/core_module.h"
#include "render/lettering/text_engine/font_database.h"
#include "render/lettering/text_engine/font_matching.h"
#include "render/lettering/text_engine/glyph_image.h"
#include "render/lettering/text_engine/text_spec.h"

namespace tandra::render {

// A glyph drawn leaning right, for italic text in a family without a sloped face.
inline constexpr uint16_t glyph_slanted = 1;

struct GlyphKey {
    uint32_t font_id = 0;
    uint32_t glyph_id = 0;
    uint32_t size_64 = 0;  // font size in 1/64 pixel
    uint16_t weight = 400;
    uint16_t flags = 0;
    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& key) const;
};

struct GlyphCache {
    // Nothing stored for a glyph that has no picture.
    std::unordered_map<GlyphKey, std::optional<GlyphImage>, GlyphKeyHash> images;
};

// A white picture whose alpha carries the letters' coverage: RGBA rows from the top, untouched
// pixels (0, 0, 0, 0), covered ones (255, 255, 255, coverage).
struct TextImage {
    std::vector<uint8_t> pixels;
    uint32_t width = 1;
    uint32_t height = 1;
};

// Lamp letters of a text: (text, lettering 1 or 2, alignment, cell size) -> picture. The LED
// board's own drawing; without it lamp lettering draws as smooth text.
using LedTextMask = std::function<TextImage(std::string_view text, uint8_t lettering, uint8_t align,
                                            uint32_t cell)>;

// The display fonts' folder in an installation, relative to the core's library.
inline constexpr std::string_view installed_display_font_folder = "../share/tandra-studio/fonts";

// Where a core at `core` reads the display fonts: the installation's folder when there is one,
// else, for a core run from the build tree, the folder scripts/setup installs their packages into.
std::string display_font_dir(const std::optional<CoreModule>& core);
// The same for this process's core.
std::string installed_display_font_dir();

struct TextEngineOptions {
    // The font configuration whose fonts count as installed; empty: the system's.
    std::string fontconfig_file;
    // The default variable font, known as "Inter Variable".
    std::string default_font_file = "/usr/share/fonts/truetype/inter-vf/Inter-roman.var.ttf";
    // Where the fourteen display fonts lie: one file each (see `builtin_display_fonts`), or
    // their packages as the setup installs them. Empty: none.
    std::string display_font_dir = installed_display_font_dir();
};

struct FontSystem;
struct FontSystemDeleter {
    void operator()(FontSystem* system) const;
};

struct TextEngine {
    FontDatabase fonts;
    std::unique_ptr<FontSystem, FontSystemDeleter> system;
    GlyphCache glyphs;
    std::unordered_map<TextSpec, std::shared_ptr<const TextImage>, TextSpecHash> images;
    std::set<std::string> loaded_builtins;
    uint64_t trim_mark = 0;  // glyph pictures at the last size check
    std::string display_font_dir;
    LedTextMask led_text_mask;
};

struct DisplayFont {
    std::string_view family;
    std::string_view file;
};
// The display fonts in table order, with their files in the display font folder.
std::span<const DisplayFont> builtin_display_fonts();
// How many of the display fonts read from the folder.
size_t display_fonts_in(const std::string& dir);
// The display fonts the folder holds a file for, in table order: looked up, not read, so naming
// them costs no font loading.
std::vector<std::string_view> display_fonts_present(const std::string& dir);
// The display font's bytes as the engine reads them from the folder (a package's file unpacked),
// for the front end to draw in the same face; null when `family` (trimmed, any ASCII case) is no
// display font or the folder holds no readable file of it.
std::shared_ptr<const std::vector<uint8_t>> read_display_font(const std::string& dir,
                                                              std::string_view family);

TextEngine new_text_engine(const TextEngineOptions& options = {});

// True when the family (trimmed, any ASCII case) is one of the display fonts; loads it the first
// time.
bool ensure_builtin_font(TextEngine& engine, std::string_view family);

ResolvedFamily resolve_family(TextEngine& engine, std::string_view family, uint16_t weight);
bool has_bold_face(TextEngine& engine, std::string_view family);
GdiMetrics gdi_metrics(TextEngine& engine, std::string_view family, uint16_t weight);

// Empties the glyph caches whole when they hold more than 16384 pictures or 48 MiB; the size is
// summed at most once per 256 new pictures.
void trim_glyph_cache(TextEngine& engine);

// What the engine keeps in memory: the byte length of each glyph cache entry's picture (none
// for a glyph that has no picture), and of each text picture it keeps drawn.
struct TextEngineMemory {
    std::vector<std::optional<uint64_t>> glyph_pictures;
    std::vector<uint64_t> text_pictures;
};
TextEngineMemory text_engine_memory(const TextEngine& engine);

// Forgets the cached family matches and fallbacks; after the database changed.
void drop_font_matches(TextEngine& engine);

}  // namespace tandra::render
