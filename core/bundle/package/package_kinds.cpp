#include "bundle/package/package_kinds.h"

#include <array>
#include <string>

#include "bundle/names/kind_names.h"
#include "bundle/records/values/bundle_reading.h"

namespace tandra::bundle {
namespace {

constexpr uint64_t gib = 1ull << 30;
constexpr uint64_t mib = 1ull << 20;

struct KindRow {
    std::string_view word;
    KindLimits limits;
};

constexpr std::array<KindRow, 6> kinds = {{
    {"scene collection", {100'000, 256 * gib, 2 * gib, 256 * mib}},
    {"settings profile", {64, 64 * mib, 32 * mib, 32 * mib}},
    {"theme", {512, 20 * mib, 20 * mib, 4 * mib}},
    {"plugin", {20'000, 2 * gib, 512 * mib, 4 * mib}},
    {"preset", {20'000, 64 * gib, 2 * gib, 64 * mib}},
    {"backup", {400'000, 1024 * gib, 2 * gib, 256 * mib}},
}};

const KindRow& row(PackageType kind) { return kinds[static_cast<size_t>(kind)]; }

PackageError bad_manifest(std::string detail) {
    return package_fault(PackageFault::bad_manifest, std::move(detail));
}

}  // namespace

std::string_view kind_word(PackageType kind) { return row(kind).word; }
std::string_view kind_type_text(PackageType kind) { return bundle_kind_text(kind); }
KindLimits kind_limits(PackageType kind) { return row(kind).limits; }

std::optional<PackageType> kind_of_type_text(std::string_view text) {
    return bundle_kind_from_text(text);
}

std::expected<ReadManifest, PackageError> parse_manifest(std::string_view bytes) {
    auto value = parse_document(bytes);
    if (!value) {
        return std::unexpected(bad_manifest(value.error().text()));
    }
    const json::Value* type = value->is_object() ? value->find("type") : nullptr;
    if (type == nullptr || !type->is_string()) {
        return std::unexpected(bad_manifest("no type"));
    }
    if (!kind_of_type_text(*type->if_string())) {
        return std::unexpected(package_fault(PackageFault::unknown_kind, *type->if_string()));
    }
    const json::Value* format = value->find("format");
    const uint64_t* number = format ? std::get_if<uint64_t>(&format->data) : nullptr;
    if (number == nullptr) {
        return std::unexpected(bad_manifest("no format"));
    }
    if (*number > 4'294'967'295ull) {
        return std::unexpected(bad_manifest("format out of range"));
    }
    if (*number == 0) {
        return std::unexpected(bad_manifest("format 0 isn't a Tandra file format"));
    }
    if (*number >= 2) {
        const json::Value* app = value->find("app");
        PackageError error = package_fault(
            PackageFault::too_new, app && app->is_string() ? "Tandra Studio " + *app->if_string()
                                                           : "a newer Tandra Studio");
        error.format = static_cast<uint32_t>(*number);
        return std::unexpected(std::move(error));
    }
    auto manifest = read_manifest(*value);
    if (!manifest) {
        return std::unexpected(bad_manifest(manifest.error().text()));
    }
    return ReadManifest{.manifest = std::move(*manifest), .upgraded_from = std::nullopt};
}

bool is_valid_version(std::string_view text) {
    text = text.substr(0, text.find_first_of("-+"));
    int parts = 0;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        const std::string_view part = text.substr(
            start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty()) {
            return false;
        }
        for (char c : part) {
            if (c < '0' || c > '9') {
                return false;
            }
        }
        ++parts;
        if (dot == std::string_view::npos) {
            return parts == 3;
        }
        start = dot + 1;
    }
}

}  // namespace tandra::bundle
