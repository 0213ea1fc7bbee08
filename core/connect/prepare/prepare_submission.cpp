#include "connect/prepare/prepare_submission.h"

#include <fcntl.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/hex_bytes.h"
#include "base/unicode.h"
#include "bundle/package/opened_package.h"
#include "bundle/package/package_signing.h"
#include "bundle/package/signatures.h"
#include "connect/session.h"
#include "connect/upload_notes.h"
#include "gallery/checks/package_checks.h"

namespace tandra::connect {
namespace {

using bundle::PackageType;

struct FileKind {
    std::string_view extension;
    PackageType kind;
    std::vector<std::string_view> categories;
    uint64_t limit;
};

const std::vector<FileKind>& file_kinds() {
    static const std::vector<FileKind> kinds = {
        {"tandratheme", PackageType::theme, {"themes"}, 20'971'520},
        {"tandrapreset", PackageType::preset, {"presets", "overlays"}, 524'288'000},
        {"tandraplugin", PackageType::plugin, {"plugins", "extensions"}, 524'288'000},
    };
    return kinds;
}

constexpr size_t notes_limit = 16'000;
constexpr size_t copy_chunk = 1'048'576;

ServiceError file_error() {
    return service_error(
        "Studio couldn't read or prepare this file. Check that it is available and that there is "
        "room on your computer.",
        "file");
}

ServiceError checks_error(const bundle::PackageError& error) {
    return service_error(bundle::package_error_text(error), "checks");
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// At most `limit` + 1 bytes of `from` into a new file `to`; the count copied, or none on a
// failure of the open, the creation or the copy.
std::optional<uint64_t> copy_bounded(const std::filesystem::path& from,
                                     const std::filesystem::path& to, uint64_t limit) {
    Fd in{::open(from.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) {
        return std::nullopt;
    }
    Fd out{::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)};
    if (out.fd < 0) {
        return std::nullopt;
    }
    std::vector<char> buffer(copy_chunk);
    uint64_t copied = 0;
    const uint64_t allowance = limit + 1;
    while (copied < allowance) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), allowance - copied));
        const ssize_t got = ::read(in.fd, buffer.data(), want);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(out.fd, buffer.data() + written, static_cast<size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return std::nullopt;
            }
            written += put;
        }
        copied += static_cast<uint64_t>(got);
    }
    if (::close(std::exchange(out.fd, -1)) != 0) {
        return std::nullopt;
    }
    return copied;
}

// A whole theme checks report: "pairs" an unsigned whole number of at least 1, "failures" and
// "warnings" arrays, "ok" true exactly when there are no failures.
bool complete_theme_report(const std::optional<json::Value>& design) {
    if (!design || !design->is_object()) {
        return false;
    }
    const json::Value* pairs = design->find("pairs");
    const uint64_t* count = pairs != nullptr ? std::get_if<uint64_t>(&pairs->data) : nullptr;
    const json::Value* failures = design->find("failures");
    const json::Value* ok = design->find("ok");
    const json::Value* warnings = design->find("warnings");
    if (count == nullptr || *count < 1 || failures == nullptr || !failures->is_array() ||
        ok == nullptr || ok->if_bool() == nullptr || warnings == nullptr || !warnings->is_array()) {
        return false;
    }
    return *ok->if_bool() == failures->if_array()->empty();
}

std::optional<std::string> random_prepared_id() {
    std::array<uint8_t, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        return std::nullopt;
    }
    return hex_lower(bytes);
}

}  // namespace

std::optional<std::string> submission_extension(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name == "..") {
        return std::nullopt;
    }
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        return std::nullopt;
    }
    const std::string_view extension = std::string_view(name).substr(dot + 1);
    if (extension.empty() || !is_valid_utf8(extension)) {
        return std::nullopt;
    }
    return ascii_lowered(extension);
}

CheckResult scanner_check() {
    return CheckResult{"scanner", "Malware scan during review", CheckStatus::warn,
                       {"The review machine scans this file before it can be listed."}};
}

ServiceResult<json::Value> prepare_submission(ConnectClient& client, Draft draft) {
    std::string account;
    {
        ConnectSession session = TRY(load_session(client.store()));
        OPENSSL_cleanse(session.token.data(), session.token.size());
        account = std::move(session.account);
    }
    const std::optional<std::string> extension = submission_extension(draft.path);
    const FileKind* kind = nullptr;
    for (const FileKind& candidate : file_kinds()) {
        if (extension && *extension == candidate.extension) {
            kind = &candidate;
        }
    }
    if (kind == nullptr) {
        return std::unexpected(service_error(
            "Choose a .tandratheme, .tandrapreset, or .tandraplugin file.", "file"));
    }
    if (std::ranges::find(kind->categories, draft.category) == kind->categories.end()) {
        return std::unexpected(
            service_error("Choose a gallery category that matches this file.", "category"));
    }
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(draft.path, error);
    if (error) {
        return std::unexpected(file_error());
    }
    if (size > kind->limit) {
        return std::unexpected(service_error(
            "This file is too large. Themes can be up to 20 MB; presets and plugins can be up to "
            "500 MB.",
            "size"));
    }
    if (draft.notes.size() > notes_limit) {
        return std::unexpected(
            service_error("Shorten your release notes to 16,000 bytes or fewer.", "notes"));
    }

    // From here on only the private copy is read; the folder goes on every way out but one.
    std::optional<PrivateFolder> folder = PrivateFolder::make();
    if (!folder) {
        return std::unexpected(file_error());
    }
    const std::filesystem::path source = folder->path() / ("source." + *extension);
    const std::optional<uint64_t> copied = copy_bounded(draft.path, source, kind->limit);
    if (!copied) {
        return std::unexpected(file_error());
    }
    if (*copied > kind->limit) {
        return std::unexpected(service_error(
            "The file grew beyond the gallery's size limit. Choose a smaller file.", "size"));
    }
    const std::expected<std::string, std::string> digest = sha256_file(source);
    if (!digest) {
        return std::unexpected(file_error());
    }
    if (kind->kind == PackageType::theme &&
        (draft.design_sha256 != *digest || !complete_theme_report(draft.design))) {
        return std::unexpected(service_error(
            "Run Studio's theme checks on this exact file before submitting it.", "checks"));
    }
    {
        std::expected<bundle::OpenedPackage, bundle::PackageError> package =
            bundle::open_package(source, std::nullopt);
        if (!package) {
            return std::unexpected(checks_error(package.error()));
        }
        if (std::expected<void, bundle::PackageError> whole = bundle::check_all_listed(*package);
            !whole) {
            return std::unexpected(checks_error(whole.error()));
        }
        if (package->manifest.type != kind->kind) {
            return std::unexpected(service_error(
                "The file's extension doesn't match the kind of Tandra file inside.", "file"));
        }
    }

    DeveloperKeyPair key = TRY(load_developer_key(client, account));
    std::optional<bundle::SigningKey> signing = bundle::signing_key_from_seed(key.secret);
    if (!signing) {
        return std::unexpected(service_error("Your developer key couldn't be read.", "storage"));
    }
    const std::filesystem::path submission = folder->path() / ("submission." + *extension);
    auto signed_state =
        bundle::sign_package(source, submission, *signing, bundle::SigningMode::developer);
    OPENSSL_cleanse(signing->secret.data(), signing->secret.size());
    if (!signed_state) {
        return std::unexpected(checks_error(signed_state.error()));
    }

    PackageCheckRequest request;
    request.path = submission;
    request.previous = std::move(draft.previous);
    request.version = draft.version;
    request.developer_key = key.public_key;
    request.design = draft.design;
    PackageReport report = check_package(request);
    report.checks.push_back(scanner_check());

    const std::optional<std::string> prepared_id = random_prepared_id();
    if (!prepared_id) {
        return std::unexpected(file_error());
    }
    json::Value key_info = TRY(developer_key_description(key.secret));
    json::Value report_json = package_report_json(report);
    json::Object answer;
    answer.emplace("prepared", *prepared_id);
    answer.emplace("sha256", report.sha256);
    answer.emplace("report", report_json);
    answer.emplace("key", std::move(key_info));
    answer.emplace("passed", report.passed);

    const bool pending = std::ranges::any_of(
        report.checks, [](const CheckResult& check) { return check.status == CheckStatus::pending; });
    if (report.passed && !pending) {
        PreparedSubmission prepared;
        prepared.account = account;
        prepared.sha256 = report.sha256;
        prepared.signed_file = submission;
        prepared.category = std::move(draft.category);
        prepared.version = report.version.value_or("");
        prepared.notes = std::move(draft.notes);
        if (draft.listed_id && !draft.listed_id->empty()) {
            prepared.listed_id = std::move(draft.listed_id);
        }
        prepared.public_key = key.public_key;
        prepared.report = std::move(report_json);
        prepared.folder = std::move(*folder);
        client.prepared().insert_or_assign(*prepared_id, std::move(prepared));
    }
    return json::Value(std::move(answer));
}

}  // namespace tandra::connect
