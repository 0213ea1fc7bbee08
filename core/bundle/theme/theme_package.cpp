#include "bundle/theme/theme_package.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/unicode.h"
#include "bundle/names/safe_file_name.h"
#include "bundle/theme/based_on.h"
#include "bundle/names/kind_names.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view png_signature = "\x89PNG\r\n\x1a\n";

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string extension_of(const std::string& lower) {
    const size_t dot = lower.rfind('.');
    return dot == std::string::npos ? lower : lower.substr(dot + 1);
}

bool is_png(std::string_view bytes) {
    return bytes.size() >= 8 && bytes.starts_with(png_signature);
}

bool is_font(std::string_view bytes) {
    if (bytes.size() < 4) {
        return false;
    }
    const std::string_view head = bytes.substr(0, 4);
    return head == std::string_view("\x00\x01\x00\x00", 4) || head == "OTTO" || head == "true" ||
           head == "ttcf";
}

uint32_t big_endian(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

std::expected<std::string, PackageError> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::unexpected(io_fault(errno == 0 ? ENOENT : errno));
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::unexpected(io_fault(EIO));
    }
    return bytes;
}

bool is_licence_name(std::string_view name) {
    return ascii_lower(name).starts_with("licenses/");
}

// The bytes a file check is given: the whole of a licence, else the first 64.
std::string_view checked_part(std::string_view name, std::string_view bytes) {
    return is_licence_name(name) ? bytes : bytes.substr(0, 64);
}

std::expected<void, PackageError> add_theme_folder(PackageWriter& writer, std::string_view folder,
                                                   const std::vector<fs::path>& paths) {
    for (const fs::path& path : paths) {
        const std::string entry = std::string(folder) + "/" + safe_file_name(path.string());
        auto bytes = read_file(path);
        if (!bytes) {
            return std::unexpected(std::move(bytes.error()));
        }
        if (auto refused = check_theme_entry(entry, checked_part(entry, *bytes))) {
            return std::unexpected(package_fault(PackageFault::message, std::move(*refused)));
        }
        if (auto added = writer.add_bytes(entry, std::move(*bytes)); !added) {
            return std::unexpected(std::move(added.error()));
        }
    }
    return {};
}

PackageError system_fault(const std::error_code& code) {
    return io_fault(code.value());
}

bool name_is_taken_here(const fs::path& path) {
    return fs::symlink_status(path).type() != fs::file_type::not_found;
}

// A folder itself, not a link to one.
bool is_real_folder(const fs::path& path) {
    std::error_code code;
    return fs::symlink_status(path, code).type() == fs::file_type::directory;
}

int system_rename(const char* from, const char* to) {
    return std::rename(from, to);
}

}  // namespace

std::optional<std::pair<uint32_t, uint32_t>> png_size(std::string_view bytes) {
    if (bytes.size() < 24 || !bytes.starts_with(png_signature) || bytes.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    return std::pair{big_endian(bytes, 16), big_endian(bytes, 20)};
}

std::optional<std::string> check_theme_entry(std::string_view name, std::string_view leading) {
    const std::string kind_text = std::string(name) + " isn't the kind of file its name says";
    if (name == "theme.json") {
        return std::nullopt;
    }
    if (name == "preview.png" || name == "icon.png") {
        return is_png(leading) ? std::nullopt : std::optional(kind_text);
    }
    const std::string lower = ascii_lower(name);
    const std::string extension = extension_of(lower);
    bool fits = false;
    if (lower.starts_with("fonts/")) {
        fits = (extension == "ttf" || extension == "otf") && is_font(leading);
    } else if (lower.starts_with("images/")) {
        fits = (extension == "png" && is_png(leading)) ||
               ((extension == "jpg" || extension == "jpeg") && leading.size() >= 3 &&
                leading.starts_with("\xff\xd8\xff"));
    } else if (lower.starts_with("licenses/")) {
        fits = (extension == "md" || extension == "txt") && is_valid_utf8(leading);
    } else {
        return std::string(name) +
               " doesn't belong in a theme (a theme holds tokens, pictures and fonts, never code)";
    }
    return fits ? std::nullopt : std::optional(kind_text);
}

std::expected<std::vector<std::string>, PackageError> check_theme_files(OpenedPackage& package) {
    std::vector<std::string> notes;
    bool font = false;
    bool licence = false;
    for (const Entry& entry : package.manifest.contents) {
        auto bytes = read_listed_file(package, entry.path);
        if (!bytes) {
            return std::unexpected(std::move(bytes.error()));
        }
        if (auto refused = check_theme_entry(entry.path, checked_part(entry.path, *bytes))) {
            return std::unexpected(package_fault(PackageFault::unsafe, std::move(*refused)));
        }
        font = font || entry.path.starts_with("fonts/");
        licence = licence || is_licence_name(entry.path);
        const auto size = png_size(*bytes);
        if (entry.path == "preview.png" && size != std::pair<uint32_t, uint32_t>{1280, 800}) {
            notes.emplace_back("preview.png isn't 1280 \u00d7 800; the gallery scales it");
        } else if (entry.path == "icon.png" && size != std::pair<uint32_t, uint32_t>{256, 256}) {
            notes.emplace_back("icon.png isn't 256 \u00d7 256; the picker scales it");
        }
    }
    if (font && !licence) {
        return std::unexpected(package_fault(
            PackageFault::message,
            "this theme bundles fonts without their license (LICENSES/ is required with fonts)"));
    }
    return notes;
}

std::expected<ThemeBundle, PackageError> read_theme_bundle(std::string bytes) {
    auto package = open_package_bytes(std::move(bytes), PackageType::theme);
    if (!package) {
        return std::unexpected(std::move(package.error()));
    }
    auto notes = check_theme_files(*package);
    if (!notes) {
        return std::unexpected(std::move(notes.error()));
    }
    auto theme = read_listed_file(*package, "theme.json");
    if (!theme) {
        return std::unexpected(std::move(theme.error()));
    }
    auto header = read_theme_header(*theme);
    if (!header) {
        return std::unexpected(std::move(header.error()));
    }
    if (!is_valid_utf8(*theme)) {
        return std::unexpected(package_fault(PackageFault::message, "theme.json isn't UTF-8"));
    }
    ThemeBundle bundle{std::move(*header), std::move(*theme), std::move(*notes), {}, {}};
    for (auto [name, slot] : {std::pair{"icon.png", &bundle.icon}, std::pair{"preview.png", &bundle.preview}}) {
        if (!package_lists(*package, name)) {
            continue;
        }
        auto picture = read_listed_file(*package, name);
        if (!picture) {
            return std::unexpected(std::move(picture.error()));
        }
        *slot = std::move(*picture);
    }
    return bundle;
}

std::expected<WrittenPackage, PackageError> export_theme_bundle(
    const ThemeExport& request, const fs::path& destination, std::optional<std::string> description) {
    auto theme = read_file(request.theme);
    if (!theme) {
        return std::unexpected(std::move(theme.error()));
    }
    auto header = read_theme_header(*theme);
    if (!header) {
        return std::unexpected(std::move(header.error()));
    }
    if (!request.fonts.empty() && request.licenses.empty()) {
        return std::unexpected(
            package_fault(PackageFault::message, "fonts can only be bundled with their license"));
    }
    std::optional<BasedOn> based_on;
    if (request.based_on) {
        const std::optional<std::string_view> author =
            request.based_on->author ? std::optional<std::string_view>(*request.based_on->author)
                                     : std::nullopt;
        auto made = make_based_on(request.based_on->id, request.based_on->name, author);
        if (!made) {
            return std::unexpected(std::move(made.error()));
        }
        based_on = std::move(*made);
    }
    if (based_on && based_on->id == header->id) {
        return std::unexpected(package_fault(PackageFault::message, "a theme can't be based on itself"));
    }
    auto writer = PackageWriter::create(destination, PackageType::theme, "0.1.0");
    if (!writer) {
        return std::unexpected(std::move(writer.error()));
    }
    if (auto added = writer->add_bytes("theme.json", std::move(*theme)); !added) {
        return std::unexpected(std::move(added.error()));
    }
    for (const auto& [folder, paths] : {std::pair{"fonts", &request.fonts}, std::pair{"images", &request.images},
                                        std::pair{"LICENSES", &request.licenses}}) {
        if (auto added = add_theme_folder(*writer, folder, *paths); !added) {
            return std::unexpected(std::move(added.error()));
        }
    }
    for (const auto& [name, path] : {std::pair{"icon.png", &request.icon}, std::pair{"preview.png", &request.preview}}) {
        if (!*path) {
            continue;
        }
        auto bytes = read_file(**path);
        if (!bytes) {
            return std::unexpected(std::move(bytes.error()));
        }
        if (!is_png(*bytes)) {
            return std::unexpected(package_fault(PackageFault::message, std::string(name) + " must be a PNG"));
        }
        if (auto added = writer->add_bytes(name, std::move(*bytes)); !added) {
            return std::unexpected(std::move(added.error()));
        }
    }
    PackageInfo info;
    info.name = header->name;
    info.description = std::move(description);
    info.based_on = std::move(based_on);
    return writer->finish(info);
}

const ThemeMoves& system_theme_moves() {
    static const ThemeMoves moves{system_rename};
    return moves;
}

std::expected<InstalledTheme, PackageError> install_theme_bundle(const fs::path& package_path,
                                                                 const fs::path& themes,
                                                                 const ThemeMoves& moves) {
    auto package = open_package(package_path, PackageType::theme);
    if (!package) {
        return std::unexpected(std::move(package.error()));
    }
    auto notes = check_theme_files(*package);
    if (!notes) {
        return std::unexpected(std::move(notes.error()));
    }
    auto theme = read_listed_file(*package, "theme.json");
    if (!theme) {
        return std::unexpected(std::move(theme.error()));
    }
    auto header = read_theme_header(*theme);
    if (!header) {
        return std::unexpected(std::move(header.error()));
    }
    const std::string& id = header->id;
    std::error_code code;
    fs::create_directories(themes, code);
    if (code) {
        return std::unexpected(system_fault(code));
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    const fs::path staging = themes / (".install-" + id + "-" + std::to_string(nanoseconds));
    fs::create_directories(staging, code);
    if (code) {
        return std::unexpected(system_fault(code));
    }
    const auto drop_staging = [&] {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
    };
    for (const Entry& entry : package->manifest.contents) {
        const fs::path target = staging / entry.path;
        fs::create_directories(target.parent_path(), code);
        if (code) {
            drop_staging();
            return std::unexpected(system_fault(code));
        }
        if (auto written = unpack_entry(*package, entry.path, target); !written) {
            drop_staging();
            return std::unexpected(std::move(written.error()));
        }
    }
    const fs::path installed = themes / id;
    const fs::path plain = themes / (id + ".json");
    const fs::path kept_root = themes / ".previous";
    const fs::path kept = kept_root / id;
    const auto move = [&](const fs::path& from, const fs::path& to) -> std::expected<void, PackageError> {
        if (moves.rename(from.c_str(), to.c_str()) != 0) {
            return std::unexpected(io_fault(errno));
        }
        return {};
    };
    bool keeping = false;
    bool kept_folder = false;
    bool kept_plain_alone = false;
    bool kept_plain_beside = false;
    if (name_is_taken_here(installed) || name_is_taken_here(plain)) {
        keeping = true;
        // A ".previous" that isn't a folder of its own (a link planted there, or a file) is never
        // followed: it is set aside, and a real folder takes its place.
        if (name_is_taken_here(kept_root) && !is_real_folder(kept_root)) {
            const fs::path aside = themes / (".previous-aside-" + std::to_string(nanoseconds));
            if (auto moved = move(kept_root, aside); !moved) {
                return std::unexpected(std::move(moved.error()));
            }
        }
        fs::create_directory(kept_root, code);
        if (code || !is_real_folder(kept_root)) {
            return std::unexpected(code ? system_fault(code) : io_fault(ENOTDIR));
        }
        if (fs::symlink_status(kept).type() != fs::file_type::not_found) {
            fs::remove_all(kept, code);
            if (code) {
                return std::unexpected(system_fault(code));
            }
        }
        if (name_is_taken_here(installed)) {
            if (auto moved = move(installed, kept); !moved) {
                return std::unexpected(std::move(moved.error()));
            }
            kept_folder = true;
        } else {
            fs::create_directories(kept, code);
            if (code) {
                return std::unexpected(system_fault(code));
            }
            if (auto moved = move(plain, kept / "theme.json"); !moved) {
                return std::unexpected(std::move(moved.error()));
            }
            std::ofstream marker(kept / ".plain");
            if (!marker) {
                return std::unexpected(io_fault(errno == 0 ? EIO : errno));
            }
            kept_plain_alone = true;
        }
        if (name_is_taken_here(plain)) {
            if (auto moved = move(plain, kept / "plain.json"); !moved) {
                return std::unexpected(std::move(moved.error()));
            }
            kept_plain_beside = true;
        }
    }
    if (auto moved = move(staging, installed); !moved) {
        // The new version could not take its place: the kept one goes straight back, so the
        // theme the user had stays installed, and the unpacked files go.
        if (kept_plain_beside) {
            (void)move(kept / "plain.json", plain);
        }
        if (kept_folder) {
            (void)move(kept, installed);
        } else if (kept_plain_alone) {
            (void)move(kept / "theme.json", plain);
            fs::remove_all(kept, code);
        }
        drop_staging();
        return std::unexpected(std::move(moved.error()));
    }
    InstalledTheme result;
    result.id = id;
    result.name = header->name;
    result.dir = installed;
    result.notes = std::move(*notes);
    if (keeping) {
        result.previous = kept;
    }
    return result;
}

std::expected<bool, PackageError> restore_previous_theme(const fs::path& themes, std::string_view id) {
    if (!is_theme_id(id)) {
        return false;
    }
    const fs::path kept = themes / ".previous" / std::string(id);
    if (!is_real_folder(themes / ".previous") || !is_real_folder(kept)) {
        return false;
    }
    const fs::path installed = themes / std::string(id);
    const fs::path plain = themes / (std::string(id) + ".json");
    std::error_code code;
    if (fs::symlink_status(installed).type() != fs::file_type::not_found) {
        fs::remove_all(installed, code);
        if (code) {
            return std::unexpected(system_fault(code));
        }
    }
    if (fs::symlink_status(kept / ".plain").type() != fs::file_type::not_found) {
        fs::rename(kept / "theme.json", plain, code);
        if (code) {
            return std::unexpected(system_fault(code));
        }
        fs::remove_all(kept, code);
        if (code) {
            return std::unexpected(system_fault(code));
        }
        return true;
    }
    fs::rename(kept, installed, code);
    if (code) {
        return std::unexpected(system_fault(code));
    }
    if (fs::symlink_status(installed / "plain.json").type() != fs::file_type::not_found) {
        fs::rename(installed / "plain.json", plain, code);
        if (code) {
            return std::unexpected(system_fault(code));
        }
    }
    return true;
}

}  // namespace tandra::bundle
