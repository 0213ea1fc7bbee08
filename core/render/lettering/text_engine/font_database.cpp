#include "base/ascii.h"
#include "render/lettering/text_engine/font_database.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

namespace tandra::render {
namespace {

struct BlobDeleter {
    void operator()(hb_blob_t* b) const { hb_blob_destroy(b); }
};
struct FaceDeleter {
    void operator()(hb_face_t* f) const { hb_face_destroy(f); }
};
using BlobPtr = std::unique_ptr<hb_blob_t, BlobDeleter>;
using FacePtr = std::unique_ptr<hb_face_t, FaceDeleter>;

uint16_t read_u16(const char* data, unsigned length, unsigned offset) {
    if (offset + 2 > length) {
        return 0;
    }
    return static_cast<uint16_t>((static_cast<uint8_t>(data[offset]) << 8) |
                                 static_cast<uint8_t>(data[offset + 1]));
}

std::string name_text(hb_face_t* face, hb_ot_name_id_t id, hb_language_t language) {
    unsigned length = hb_ot_name_get_utf8(face, id, language, nullptr, nullptr);
    std::string text(length + 1, '\0');
    unsigned size = length + 1;
    hb_ot_name_get_utf8(face, id, language, &size, text.data());
    text.resize(size);
    return text;
}

// Typographic family names when the font has them, else its family names; English first.
std::vector<FontFamilyName> family_names(hb_face_t* face) {
    unsigned count = 0;
    const hb_ot_name_entry_t* entries = hb_ot_name_list_names(face, &count);
    auto collect = [&](hb_ot_name_id_t id) {
        std::vector<FontFamilyName> english;
        std::vector<FontFamilyName> others;
        for (unsigned i = 0; i < count; ++i) {
            if (entries[i].name_id != id) {
                continue;
            }
            const char* lang = hb_language_to_string(entries[i].language);
            std::string language = lang ? lang : "";
            std::string name = name_text(face, id, entries[i].language);
            if (name.empty()) {
                continue;
            }
            auto& list = language.starts_with("en") ? english : others;
            const bool seen = std::any_of(english.begin(), english.end(),
                                          [&](const auto& f) { return f.name == name; }) ||
                              std::any_of(others.begin(), others.end(),
                                          [&](const auto& f) { return f.name == name; });
            if (!seen) {
                list.push_back({std::move(name), language == "en-us" ? "en-US" : language});
            }
        }
        english.insert(english.end(), others.begin(), others.end());
        return english;
    };
    std::vector<FontFamilyName> names = collect(HB_OT_NAME_ID_TYPOGRAPHIC_FAMILY);
    return names.empty() ? collect(HB_OT_NAME_ID_FONT_FAMILY) : names;
}

FontFaceInfo face_info(hb_face_t* face, uint32_t index) {
    FontFaceInfo info;
    info.index = index;
    info.families = family_names(face);
    BlobPtr os2(hb_face_reference_table(face, HB_TAG('O', 'S', '/', '2')));
    unsigned length = 0;
    const char* data = hb_blob_get_data(os2.get(), &length);
    if (length >= 64) {
        info.weight = std::clamp<uint16_t>(read_u16(data, length, 4), 1, 1000);
        info.stretch = std::clamp<uint16_t>(read_u16(data, length, 6), 1, 9);
        const uint16_t selection = read_u16(data, length, 62);
        info.style = (selection & 1)       ? FontStyle::Italic
                     : (selection & 0x200) ? FontStyle::Oblique
                                           : FontStyle::Upright;
    } else {
        BlobPtr head(hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd')));
        unsigned head_length = 0;
        const char* head_data = hb_blob_get_data(head.get(), &head_length);
        const uint16_t mac_style = read_u16(head_data, head_length, 44);
        info.weight = (mac_style & 1) ? 700 : 400;
        info.style = (mac_style & 2) ? FontStyle::Italic : FontStyle::Upright;
    }
    BlobPtr post(hb_face_reference_table(face, HB_TAG('p', 'o', 's', 't')));
    unsigned post_length = 0;
    const char* post_data = hb_blob_get_data(post.get(), &post_length);
    info.monospaced =
        read_u16(post_data, post_length, 12) != 0 || read_u16(post_data, post_length, 14) != 0;
    info.variable = hb_ot_var_get_axis_count(face) > 0;
    info.colour =
        hb_ot_color_has_png(face) || hb_ot_color_has_layers(face) || hb_ot_color_has_svg(face);
    return info;
}

}  // namespace

std::expected<std::shared_ptr<const std::vector<uint8_t>>, Error> read_font_file(
    const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return fail("cannot open the font file " + path);
    }
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    uint8_t chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes->insert(bytes->end(), chunk, chunk + n);
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || bytes->empty()) {
        return fail("cannot read the font file " + path);
    }
    return bytes;
}

std::expected<std::vector<FontFaceInfo>, Error> read_font_faces(
    std::string_view path, std::shared_ptr<const std::vector<uint8_t>> bytes,
    std::optional<std::string> family) {
    BlobPtr blob;
    if (bytes) {
        blob.reset(hb_blob_create(reinterpret_cast<const char*>(bytes->data()),
                                  static_cast<unsigned>(bytes->size()), HB_MEMORY_MODE_READONLY,
                                  nullptr, nullptr));
    } else {
        blob.reset(hb_blob_create_from_file_or_fail(std::string(path).c_str()));
        if (!blob) {
            return fail("cannot read the font file " + std::string(path));
        }
    }
    const unsigned count = hb_face_count(blob.get());
    if (count == 0) {
        return fail("not a font: " + std::string(path.empty() ? "font bytes" : path));
    }
    std::vector<FontFaceInfo> faces;
    for (unsigned i = 0; i < count; ++i) {
        FacePtr face(hb_face_create(blob.get(), i));
        FontFaceInfo info = face_info(face.get(), i);
        if (family) {
            info.families = {{*family, "en-US"}};
        }
        info.path = std::string(path);
        info.bytes = bytes;
        faces.push_back(std::move(info));
    }
    return faces;
}

size_t add_font_faces(FontDatabase& db, std::vector<FontFaceInfo> faces) {
    for (FontFaceInfo& face : faces) {
        face.id = db.next_id++;
        db.faces.push_back(std::move(face));
    }
    return faces.size();
}

FontDatabase scan_installed_fonts(const std::string& config_file) {
    FontDatabase db;
    FcConfig* config = nullptr;
    if (config_file.empty()) {
        config = FcInitLoadConfigAndFonts();
    } else {
        config = FcConfigCreate();
        if (config && (!FcConfigParseAndLoad(
                           config, reinterpret_cast<const FcChar8*>(config_file.c_str()), FcTrue) ||
                       !FcConfigBuildFonts(config))) {
            FcConfigDestroy(config);
            config = nullptr;
        }
    }
    if (!config) {
        return db;
    }
    std::map<std::string, std::set<uint32_t>> listed;
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    if (FcFontSet* set = FcFontList(config, pattern, objects)) {
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) {
                continue;
            }
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            // Named instances of a variable font are the same face at other axis values.
            if (index >= 0 && (index >> 16) == 0) {
                listed[reinterpret_cast<const char*>(file)].insert(static_cast<uint32_t>(index));
            }
        }
        FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);

    for (const auto& [path, indexes] : listed) {
        auto faces = read_font_faces(path, nullptr, std::nullopt);
        if (!faces) {
            continue;
        }
        std::erase_if(*faces, [&](const FontFaceInfo& f) { return !indexes.contains(f.index); });
        add_font_faces(db, std::move(*faces));
    }
    return db;
}

}  // namespace tandra::render
