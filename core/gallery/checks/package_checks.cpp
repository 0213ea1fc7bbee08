#include "gallery/checks/package_checks.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>

#include "base/hex_bytes.h"
#include "base/joined.h"
#include "base/unicode.h"
#include "bundle/package/opened_package.h"
#include "bundle/package/package_kinds.h"
#include "bundle/records/hardware/runtime_downloads.h"
#include "bundle/theme/theme_package.h"
#include "gallery/checks/check_parts.h"
#include "gallery/checks/content_checks.h"
#include "gallery/gallery_error.h"
#include "gallery/semantic_version.h"
#include "gallery/stylesheet_colors.h"

namespace tandra {
namespace {

using checks::check_of;

using bundle::PackageType;

constexpr size_t hash_chunk = 1'048'576;
constexpr size_t longest_name = 60;
constexpr size_t longest_description = 4000;
constexpr uint32_t preview_width = 1280;
constexpr uint32_t preview_height = 800;
constexpr size_t listed_findings = 40;
constexpr uint64_t theme_limit = 20'971'520;
constexpr uint64_t plugin_limit = 524'288'000;

bool is_personal(PackageType kind) {
    return kind == PackageType::scenes || kind == PackageType::profile ||
           kind == PackageType::backup;
}

uint64_t size_limit(PackageType kind) {
    return kind == PackageType::theme ? theme_limit : plugin_limit;
}

bool same_key(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
               const auto lower = [](char c) {
                   return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
               };
               return lower(x) == lower(y);
           });
}

bool blank(const std::optional<std::string>& text) {
    return !text || trim_white_space(*text).empty();
}

// At least four letters, every one of them a capital (a letter of a script without capitals is
// none, so a name in one is never shouting).
bool is_shouting(std::string_view name) {
    size_t letters = 0;
    size_t at = 0;
    while (at < name.size()) {
        const size_t start = at;
        const auto c = decode_utf8_at(name, at);
        if (!c) {
            at = std::max(at, start + 1);
            continue;
        }
        const auto letter = static_cast<UChar32>(*c);
        if (u_hasBinaryProperty(letter, UCHAR_ALPHABETIC)) {
            if (!u_hasBinaryProperty(letter, UCHAR_UPPERCASE)) {
                return false;
            }
            ++letters;
        }
    }
    return letters >= 4;
}

CheckResult signature_check(const bundle::SignatureState& signature,
                            const std::optional<std::string>& registered) {
    constexpr std::string_view id = "signature";
    constexpr std::string_view title = "Signed by its developer";
    switch (signature.signing) {
        case bundle::Signing::publisher:
            return check_of(id, title, CheckStatus::pass,
                            {"signed by Brackwater Media (first-party)"});
        case bundle::Signing::listed:
            return check_of(id, title, CheckStatus::warn,
                            {"already countersigned by Brackwater Media: it was reviewed before; "
                             "this is a resubmission of a listed file"});
        case bundle::Signing::self_signed:
            if (!registered) {
                return check_of(id, title, CheckStatus::warn,
                                {"signed by " + signature.key +
                                 "; no developer key to compare it with"});
            }
            if (same_key(signature.key, *registered)) {
                return check_of(id, title, CheckStatus::pass,
                                {"signed by your registered key " + signature.key});
            }
            return check_of(id, title, CheckStatus::fail,
                            {"Signed by " + signature.key +
                             ", which isn't the key registered to your developer account."});
        case bundle::Signing::unsigned_package:
            break;
    }
    return check_of(id, title, CheckStatus::fail,
                    {"Not signed. Sign it with your developer key (tandra-bundle sign --key "
                     "your-key.pem file)."});
}

CheckResult manifest_check(bundle::OpenedPackage& package, PackageType kind,
                           const PackageCheckRequest& request) {
    std::vector<std::string> problems;
    std::vector<std::string> warnings;
    const bundle::Manifest& manifest = package.manifest;
    if (trim_white_space(manifest.name).empty() || count_scalars(manifest.name) > longest_name) {
        problems.emplace_back("The name should be 1 to 60 characters.");
    }
    if (is_shouting(manifest.name)) {
        problems.emplace_back("The name is in ALL CAPS; Tandra names are in title or sentence case.");
    }
    const auto too_long = [](const std::string& text) {
        return count_scalars(trim_white_space(text)) > longest_description;
    };
    if (!blank(request.gallery_description)) {
        if (too_long(*request.gallery_description)) {
            problems.emplace_back("The gallery description is over 4000 characters.");
        }
        if (!blank(manifest.description) && too_long(*manifest.description)) {
            problems.emplace_back("The description is over 4000 characters.");
        }
    } else if (blank(manifest.description)) {
        warnings.emplace_back("No description: the gallery page will be bare.");
    } else if (too_long(*manifest.description)) {
        problems.emplace_back("The description is over 4000 characters.");
    }
    if (!manifest.thumbnail) {
        if (kind == PackageType::theme) {
            problems.emplace_back(
                "A theme needs its preview.png (Theme Studio makes it when you export).");
        } else {
            warnings.emplace_back("No preview.png: the card will show the icon only.");
        }
    } else if (auto bytes = bundle::read_listed_file(package, *manifest.thumbnail)) {
        if (const auto size = bundle::png_size(*bytes)) {
            if (size->first < preview_width || size->second < preview_height) {
                warnings.push_back("preview.png is " + std::to_string(size->first) + " \u00d7 " +
                                   std::to_string(size->second) +
                                   "; 1280 \u00d7 800 looks best in the gallery.");
            }
        } else {
            problems.emplace_back("preview.png isn't a PNG.");
        }
    }
    const CheckStatus status = !problems.empty()   ? CheckStatus::fail
                               : !warnings.empty() ? CheckStatus::warn
                                                   : CheckStatus::pass;
    problems.insert(problems.end(), warnings.begin(), warnings.end());
    return check_of("manifest", "Name, description and preview", status, std::move(problems));
}

}  // namespace

CheckResult package_size_check(uint64_t bytes, PackageType kind) {
    const uint64_t limit = size_limit(kind);
    const std::string noun(bundle::kind_word(kind));
    if (bytes > limit) {
        return check_of("size", "Within the size limit", CheckStatus::fail,
                        {byte_size_text(bytes) + " is over the gallery's " + byte_size_text(limit) +
                         " for a " + noun + "."});
    }
    if (bytes > limit / 4) {
        return check_of("size", "Within the size limit", CheckStatus::warn,
                        {byte_size_text(bytes) + ": allowed, but large for a " + noun + "."});
    }
    return check_of("size", "Within the size limit", CheckStatus::pass, {byte_size_text(bytes)});
}

namespace {

std::vector<std::string> string_elements(const json::Value& design, std::string_view key) {
    std::vector<std::string> texts;
    const json::Value* member = design.is_object() ? design.find(key) : nullptr;
    if (const json::Array* array = member ? member->if_array() : nullptr) {
        for (const json::Value& element : *array) {
            if (const std::string* text = element.if_string()) {
                texts.push_back(*text);
            }
        }
    }
    return texts;
}

}  // namespace

CheckResult package_design_check(PackageType kind, const std::optional<json::Value>& design,
                         const std::vector<std::pair<std::string, std::string>>& stylesheets) {
    constexpr std::string_view id = "design";
    constexpr std::string_view title = "Follows the design guidelines";
    if (kind == PackageType::preset) {
        return check_of(id, title, CheckStatus::pass,
                        {"a preset uses Studio's own sources and styles"});
    }
    if (kind == PackageType::plugin) {
        std::vector<std::string> findings;
        for (const auto& [path, text] : stylesheets) {
            auto found = scan_stylesheet_colors(path, text);
            findings.insert(findings.end(), found.begin(), found.end());
        }
        if (!findings.empty()) {
            const std::string count =
                findings.size() == 1 ? "1 color" : std::to_string(findings.size()) + " colors";
            std::vector<std::string> details{
                count + " written out instead of read from the theme (use var(--tandra-color-\u2026)):"};
            details.insert(details.end(), findings.begin(),
                           findings.begin() +
                               static_cast<std::ptrdiff_t>(std::min(findings.size(), listed_findings)));
            return check_of(id, title, CheckStatus::fail, std::move(details));
        }
        if (!stylesheets.empty()) {
            const std::string count = stylesheets.size() == 1
                                          ? "1 stylesheet"
                                          : std::to_string(stylesheets.size()) + " stylesheets";
            return check_of(id, title, CheckStatus::pass,
                            {count + ": every color comes from the theme"});
        }
        return check_of(id, title, CheckStatus::pass, {"no web dock styles to check"});
    }
    if (!design) {
        return check_of(id, title, CheckStatus::pending,
                        {"Studio's contrast and status-color checks haven't run "
                         "(tandra-studio --check-theme-bundle)."});
    }
    const json::Value empty{json::Object{}};
    const json::Value& verdict = design->is_object() ? *design : empty;
    if (const json::Value* error = verdict.find("error"); error && error->is_string()) {
        return check_of(id, title, CheckStatus::fail, {*error->if_string()});
    }
    std::vector<std::string> failures = string_elements(verdict, "failures");
    std::vector<std::string> warnings = string_elements(verdict, "warnings");
    if (!failures.empty()) {
        failures.insert(failures.end(), warnings.begin(), warnings.end());
        return check_of(id, title, CheckStatus::fail, std::move(failures));
    }
    if (!warnings.empty()) {
        return check_of(id, title, CheckStatus::warn, std::move(warnings));
    }
    uint64_t pairs = 0;
    if (const json::Value* member = verdict.find("pairs")) {
        if (const uint64_t* number = std::get_if<uint64_t>(&member->data)) {
            pairs = *number;
        }
    }
    return check_of(id, title, CheckStatus::pass,
                    {"every text and mark passes its contrast check (" + std::to_string(pairs) +
                     " pairs), status colors stay apart from the accent"});
}

CheckResult package_version_check(const std::optional<std::string>& version,
                          const std::vector<std::string>& previous) {
    constexpr std::string_view id = "version";
    constexpr std::string_view title = "A newer version";
    if (blank(version)) {
        return check_of(id, title, CheckStatus::fail,
                        {"No version given: a version is three numbers, like 1.0.0."});
    }
    const auto judged = read_semantic_version(*version);
    if (!judged) {
        return check_of(id, title, CheckStatus::fail, {bundle::explain_version(*version) + "."});
    }
    std::vector<std::string> conflicts;
    for (const std::string& entry : previous) {
        const auto listed = read_semantic_version(entry);
        if (listed && semver_precedence(*listed, *judged) != std::strong_ordering::less) {
            conflicts.push_back(entry);
        }
    }
    if (!conflicts.empty()) {
        return check_of(id, title, CheckStatus::fail,
                        {*version + " isn't newer than " + joined(conflicts, ", ") +
                         " already listed; versions only go up."});
    }
    if (!previous.empty()) {
        return check_of(id, title, CheckStatus::pass, {"newer than " + joined(previous, ", ")});
    }
    return check_of(id, title, CheckStatus::pass, {"the first version"});
}

namespace {

json::Value text_or_null(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value();
}

}  // namespace

std::expected<std::string, std::string> sha256_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(std::string(std::strerror(errno)));
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(),
                                                                   &EVP_MD_CTX_free);
    EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr);
    std::vector<char> chunk(hash_chunk);
    while (true) {
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && errno != EPIPE) {
            const int code = errno;
            ::close(fd);
            return std::unexpected(std::string(std::strerror(code)));
        }
        if (got <= 0) {
            break;
        }
        EVP_DigestUpdate(digest.get(), chunk.data(), static_cast<size_t>(got));
    }
    ::close(fd);
    std::array<uint8_t, 32> sum{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(digest.get(), sum.data(), &length);
    return hex_lower(sum);
}

PackageReport check_package(const PackageCheckRequest& request,
                            std::span<const Ed25519PublicKey> first_party) {
    PackageReport report;
    std::error_code error;
    const uintmax_t length = std::filesystem::file_size(request.path, error);
    report.bytes = error ? 0 : static_cast<uint64_t>(length);
    report.sha256 = sha256_file(request.path).value_or("");
    report.file = with_replacement_characters(request.path.filename().string());
    report.version = request.version;

    auto opened = bundle::open_package(request.path, std::nullopt, first_party);
    if (!opened) {
        report.checks.push_back(check_of("format", "A Tandra file, undamaged", CheckStatus::fail,
                                         {bundle::package_error_text(opened.error())}));
        return report;
    }
    bundle::OpenedPackage& package = *opened;
    for (const bundle::Entry& entry : package.manifest.contents) {
        auto streamed =
            bundle::stream_entry(package, entry.path, [](std::span<const char>) { return 0; });
        if (!streamed) {
            report.checks.push_back(check_of("format", "A Tandra file, undamaged",
                                             CheckStatus::fail,
                                             {bundle::package_error_text(streamed.error())}));
            return report;
        }
    }
    report.checks.push_back(check_of(
        "format", "A Tandra file, undamaged", CheckStatus::pass,
        {std::to_string(package.manifest.contents.size()) + " files, every fingerprint matches"}));

    const PackageType kind = package.manifest.type;
    const std::string noun(bundle::kind_word(kind));
    report.kind = std::string(bundle::kind_type_text(kind));
    report.name = package.manifest.name;
    if (is_personal(kind)) {
        report.checks.push_back(check_of(
            "kind", "Something the gallery lists", CheckStatus::fail,
            {"A " + noun + " is personal: the gallery lists themes, presets and plugins."}));
        return report;
    }
    report.checks.push_back(
        check_of("kind", "Something the gallery lists", CheckStatus::pass, {"a " + noun}));
    report.checks.push_back(signature_check(package.signature, request.developer_key));
    report.checks.push_back(manifest_check(package, kind, request));
    report.checks.push_back(package_size_check(report.bytes, kind));

    ContentsResult contents = check_contents(package, kind);
    report.checks.push_back(std::move(contents.contents));
    PermissionsResult permissions = check_permissions(package, kind, contents.plugin_json);
    for (CheckResult& check : permissions.checks) {
        report.checks.push_back(std::move(check));
    }
    std::optional<std::string> judged = request.version;
    if (permissions.id) {
        report.id = permissions.id;
        report.permissions = std::move(permissions.permissions);
        judged = permissions.version;
    }
    report.checks.push_back(package_design_check(kind, request.design, contents.stylesheets));
    report.version = judged;
    report.checks.push_back(package_version_check(judged, request.previous));
    report.passed = std::ranges::none_of(
        report.checks, [](const CheckResult& check) { return check.status == CheckStatus::fail; });
    return report;
}

json::Value package_report_json(const PackageReport& report) {
    json::Object out;
    out.emplace("file", report.file);
    out.emplace("bytes", report.bytes);
    out.emplace("sha256", report.sha256);
    out.emplace("kind", text_or_null(report.kind));
    out.emplace("name", text_or_null(report.name));
    out.emplace("id", text_or_null(report.id));
    out.emplace("version", text_or_null(report.version));
    json::Array permissions;
    for (const bundle::PermissionInfo& permission : report.permissions) {
        json::Object entry;
        entry.emplace("id", permission.id);
        entry.emplace("words", permission.words);
        entry.emplace("sensitive", permission.sensitive);
        permissions.emplace_back(std::move(entry));
    }
    out.emplace("permissions", std::move(permissions));
    put_checks_member(out, report.checks);
    out.emplace("passed", report.passed);
    return json::Value(std::move(out));
}

std::expected<PackageCheckRequest, std::string> read_package_check_request(
    const json::Value& request) {
    const auto text = [&](std::string_view key) -> std::optional<std::string> {
        const json::Value* member = request.is_object() ? request.find(key) : nullptr;
        if (member == nullptr || !member->is_string() || member->if_string()->empty()) {
            return std::nullopt;
        }
        return *member->if_string();
    };
    const auto path = text("path");
    if (!path) {
        return std::unexpected(std::string("no path given"));
    }
    PackageCheckRequest read;
    read.path = *path;
    read.version = text("version");
    read.developer_key = text("developer_key");
    read.gallery_description = text("gallery_description");
    read.previous = string_elements(request, "previous");
    if (const json::Value* design = request.find("design"); design && design->is_object()) {
        read.design = *design;
    }
    return read;
}

}  // namespace tandra
