// libzip writes the archive when it is closed, into a file of its own beside the temporary file
// that it then moves over it; neither is flushed to the disk, so the finished temporary file and
// its folder are flushed here before the move to the destination.

#include "bundle/package/package_writer.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <utility>

#include "base/hex_bytes.h"
#include "base/unicode.h"
#include "bundle/names/safe_file_name.h"
#include "bundle/package/entry_name.h"
#include "bundle/package/opened_package.h"

namespace tandra::bundle {
namespace {

constexpr uint64_t largest_media = 2'147'483'648ull;

bool is_compressed_extension(std::string_view name) {
    const std::string_view last = name.substr(name.rfind('/') + 1);
    const size_t dot = last.rfind('.');
    if (dot == std::string_view::npos || dot == 0) {
        return false;
    }
    std::string extension(last.substr(dot + 1));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    static constexpr std::array<std::string_view, 15> deflated = {
        "json", "txt", "md", "svg", "ttf", "otf", "css", "js", "html", "htm", "csv", "wav", "bmp",
        "tga", "xml"};
    for (std::string_view e : deflated) {
        if (extension == e) {
            return true;
        }
    }
    return false;
}

PackageError archive_fault(zip* archive) {
    zip_error_t* error = zip_get_error(archive);
    if (zip_error_system_type(error) == ZIP_ET_SYS) {
        return io_fault(zip_error_code_system(error));
    }
    return package_fault(PackageFault::message, zip_error_strerror(error));
}


void sync_folder(const std::filesystem::path& folder) {
    if (const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The source's safe file name, when an entry name can hold it.
std::string media_file_name(const std::filesystem::path& source) {
    std::string name = safe_file_name(source.string());
    if (!check_package_entry_name(name)) {
        return "file";
    }
    return name;
}

}  // namespace

std::string created_text() {
    const auto now = std::chrono::system_clock::now();
    const auto since = now.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    const int64_t nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count();
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    std::tm parts{};
    gmtime_r(&t, &parts);
    if (parts.tm_year + 1900 > 9999) {
        return {};
    }
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    std::string out = text;
    if (nanoseconds != 0) {
        std::string fraction = std::to_string(1'000'000'000 + nanoseconds).substr(1);
        while (fraction.ends_with('0')) {
            fraction.pop_back();
        }
        out += "." + fraction;
    }
    return out + "Z";
}

std::expected<std::string, int> hash_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(errno);
    }
    auto sum = hash_open_file(fd);
    ::close(fd);
    return sum;
}

std::expected<std::string, int> hash_open_file(int fd) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr);
    std::vector<char> buffer(entry_piece);
    while (true) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(errno);
        }
        if (got == 0) {
            break;
        }
        EVP_DigestUpdate(digest.get(), buffer.data(), static_cast<size_t>(got));
    }
    std::array<uint8_t, 32> sum{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(digest.get(), sum.data(), &length);
    return hex_lower(sum);
}

std::expected<PackageWriter, PackageError> PackageWriter::create(
    const std::filesystem::path& destination, PackageType kind, std::string app) {
    if (!destination.has_filename()) {
        return std::unexpected(package_fault(PackageFault::message, "the export needs a file name"));
    }
    const std::filesystem::path folder =
        destination.has_parent_path() ? destination.parent_path() : std::filesystem::path(".");
    const int64_t nanoseconds = std::max<int64_t>(
        0, std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
               .count());
    PackageWriter writer;
    int fd = -1;
    for (int64_t attempt = 0; fd < 0; ++attempt) {
        writer.temporary_ = folder / ("." + destination.filename().string() + ".part-" +
                                      std::to_string(::getpid()) + "-" +
                                      std::to_string(nanoseconds + attempt));
        fd = ::open(writer.temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0644);
        if (fd < 0 && (errno != EEXIST || attempt >= 100)) {
            return std::unexpected(io_fault(errno));
        }
    }
    ::close(fd);
    int code = 0;
    writer.archive_ = zip_open(writer.temporary_.c_str(), ZIP_TRUNCATE, &code);
    if (writer.archive_ == nullptr) {
        ::unlink(writer.temporary_.c_str());
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        PackageError out = zip_error_system_type(&error) == ZIP_ET_SYS
                               ? io_fault(zip_error_code_system(&error))
                               : package_fault(PackageFault::message, zip_error_strerror(&error));
        zip_error_fini(&error);
        return std::unexpected(std::move(out));
    }
    writer.destination_ = destination;
    writer.kind_ = kind;
    writer.app_ = std::move(app);
    return writer;
}

PackageWriter::PackageWriter(PackageWriter&& other) noexcept
    : destination_(std::move(other.destination_)),
      temporary_(std::move(other.temporary_)),
      kind_(other.kind_),
      app_(std::move(other.app_)),
      archive_(std::exchange(other.archive_, nullptr)),
      finished_(std::exchange(other.finished_, true)),
      forbidden_(std::move(other.forbidden_)),
      names_(std::move(other.names_)),
      lower_names_(std::move(other.lower_names_)),
      total_(other.total_),
      contents_(std::move(other.contents_)),
      held_(std::move(other.held_)),
      media_by_content_(std::move(other.media_by_content_)),
      media_by_source_(std::move(other.media_by_source_)) {}

PackageWriter::~PackageWriter() {
    if (archive_ != nullptr) {
        zip_discard(archive_);
    }
    if (!finished_ && !temporary_.empty()) {
        ::unlink(temporary_.c_str());
    }
}

void add_saved_keys(std::span<const std::string> keys, PackageWriter& writer) {
    std::vector<std::string> kept;
    for (const std::string& key : keys) {
        const std::string_view trimmed = trim_white_space(key);
        if (trimmed.size() >= 8) {
            kept.emplace_back(trimmed);
        }
    }
    writer.forbid_texts(std::move(kept));
}

void PackageWriter::forbid_texts(std::vector<std::string> texts) {
    for (std::string& text : texts) {
        forbidden_.push_back(std::move(text));
    }
}

std::expected<void, PackageError> PackageWriter::check_entry(std::string_view name, uint64_t size) {
    TRY(check_package_entry_name(name));
    const std::string text(name);
    if (name == manifest_entry || name == signature_entry || name == countersignature_entry) {
        return std::unexpected(
            package_fault(PackageFault::message, text + " is written by the bundle itself"));
    }
    if (!names_.insert(text).second) {
        return std::unexpected(package_fault(PackageFault::message, text + " is in the bundle twice"));
    }
    lower_names_.insert(to_lower(text));
    const KindLimits limits = kind_limits(kind_);
    const std::string word(kind_word(kind_));
    if (size > limits.largest_file) {
        return std::unexpected(
            package_fault(PackageFault::too_large, text + " is larger than a " + word + " may hold"));
    }
    total_ += size;
    if (total_ > limits.largest_total || names_.size() + 1 > limits.most_files) {
        return std::unexpected(package_fault(PackageFault::too_large, "more than a " + word + " may hold"));
    }
    return {};
}

std::expected<void, PackageError> PackageWriter::scan(std::string_view name,
                                                      std::string_view bytes) const {
    for (const std::string& text : forbidden_) {
        if (!text.empty() && bytes.find(text) != std::string_view::npos) {
            return std::unexpected(
                package_fault(PackageFault::secret_in_export, "found in " + std::string(name)));
        }
    }
    return {};
}

std::expected<void, PackageError> PackageWriter::add_source(std::string_view name,
                                                            zip_source_t* source) {
    if (source == nullptr) {
        return std::unexpected(archive_fault(archive_));
    }
    const zip_int64_t index = zip_file_add(archive_, std::string(name).c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return std::unexpected(archive_fault(archive_));
    }
    const auto at = static_cast<zip_uint64_t>(index);
    const bool deflated = is_compressed_extension(name);
    if (zip_set_file_compression(archive_, at, deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                 deflated ? 6 : 0) != 0 ||
        zip_file_set_dostime(archive_, at, 0, 0x0021, 0) != 0 ||
        zip_file_set_external_attributes(archive_, at, 0, ZIP_OPSYS_UNIX, 0100644u << 16) != 0) {
        return std::unexpected(archive_fault(archive_));
    }
    return {};
}

std::expected<Entry, PackageError> PackageWriter::add_bytes(std::string_view name, std::string bytes) {
    TRY(scan(name, bytes));
    TRY(check_entry(name, bytes.size()));
    Entry entry{std::string(name), sha256_hex(bytes), bytes.size()};
    held_.push_back(std::make_unique<std::string>(std::move(bytes)));
    const std::string& held = *held_.back();
    TRY(add_source(name, zip_source_buffer(archive_, held.data(), held.size(), 0)));
    contents_.push_back(entry);
    return entry;
}

std::expected<Entry, PackageError> PackageWriter::add_file(std::string_view name,
                                                           const std::filesystem::path& source) {
    struct stat info;
    if (::stat(source.c_str(), &info) != 0) {
        return std::unexpected(io_fault(errno));
    }
    TRY(check_entry(name, static_cast<uint64_t>(info.st_size)));
    // Read whole here, so the entry holds the bytes the digest was taken of.
    std::string bytes;
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::unexpected(io_fault(errno));
    }
    std::vector<char> buffer(entry_piece);
    while (true) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int code = errno;
            ::close(fd);
            return std::unexpected(io_fault(code));
        }
        if (got == 0) {
            break;
        }
        bytes.append(buffer.data(), static_cast<size_t>(got));
    }
    ::close(fd);
    if (bytes.size() != static_cast<uint64_t>(info.st_size)) {
        return std::unexpected(package_fault(
            PackageFault::message, source.string() + " changed while it was being exported"));
    }
    Entry entry{std::string(name), sha256_hex(bytes), bytes.size()};
    held_.push_back(std::make_unique<std::string>(std::move(bytes)));
    const std::string& held = *held_.back();
    TRY(add_source(name, zip_source_buffer(archive_, held.data(), held.size(), 0)));
    contents_.push_back(entry);
    return entry;
}

std::expected<std::variant<std::string, LeftOutReason>, PackageError> PackageWriter::add_media(
    const std::filesystem::path& source) {
    using Out = std::variant<std::string, LeftOutReason>;
    struct stat info;
    if (::lstat(source.c_str(), &info) != 0) {
        return Out(errno == EACCES ? LeftOutReason::unreadable : LeftOutReason::missing);
    }
    if (!S_ISREG(info.st_mode)) {
        return Out(LeftOutReason::missing);
    }
    if (static_cast<uint64_t>(info.st_size) > largest_media) {
        return Out(LeftOutReason::too_large);
    }
    std::error_code failed;
    std::filesystem::path canonical = std::filesystem::canonical(source, failed);
    const std::string by_source = failed ? source.string() : canonical.string();
    if (auto known = media_by_source_.find(by_source); known != media_by_source_.end()) {
        return Out(known->second);
    }
    auto digest = hash_file(source);
    if (!digest) {
        if (digest.error() == EACCES) {
            return Out(LeftOutReason::unreadable);
        }
        return std::unexpected(io_fault(digest.error()));
    }
    if (auto known = media_by_content_.find(*digest); known != media_by_content_.end()) {
        media_by_source_.emplace(by_source, known->second);
        return Out(known->second);
    }
    const std::string file_name = media_file_name(source);
    size_t digits = 16;
    std::string name = "media/" + digest->substr(0, digits) + "/" + file_name;
    while (lower_names_.contains(to_lower(name)) && digits < 64) {
        digits += 8;
        name = "media/" + digest->substr(0, digits) + "/" + file_name;
    }
    const Entry entry = TRY(add_file(name, source));
    if (entry.sha256 != *digest) {
        return std::unexpected(package_fault(
            PackageFault::message, source.string() + " changed while it was being exported"));
    }
    media_by_content_.emplace(*digest, name);
    media_by_source_.emplace(by_source, name);
    return Out(name);
}

std::expected<WrittenPackage, PackageError> PackageWriter::finish(const PackageInfo& info) {
    const std::string main_file(main_document_of(kind_));
    if (!names_.contains(main_file)) {
        return std::unexpected(package_fault(
            PackageFault::message, "a " + std::string(kind_word(kind_)) + " needs its " + main_file));
    }
    Manifest manifest;
    manifest.type = kind_;
    manifest.format = 1;
    manifest.created = created_text();
    manifest.app = app_;
    manifest.name = info.name;
    if (info.description &&
        info.description->find_first_not_of(" \t\r\n") != std::string::npos) {
        manifest.description = info.description;
    }
    if (names_.contains("preview.png")) {
        manifest.thumbnail = "preview.png";
    }
    manifest.based_on = info.based_on;
    manifest.contents = contents_;
    manifest.left_out = info.left_out;
    manifest.folders = info.folders;
    auto text = write_manifest_text(manifest);
    if (!text) {
        return std::unexpected(package_fault(PackageFault::message, text.error().message));
    }
    TRY(scan(manifest_entry, *text));
    held_.push_back(std::make_unique<std::string>(std::move(*text)));
    const std::string& held = *held_.back();
    TRY(add_source(manifest_entry, zip_source_buffer(archive_, held.data(), held.size(), 0)));
    if (zip_close(archive_) != 0) {
        return std::unexpected(archive_fault(archive_));
    }
    archive_ = nullptr;
    const int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int code = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        return std::unexpected(io_fault(code));
    }
    ::close(fd);
    const std::filesystem::path folder = temporary_.parent_path();
    if (::rename(temporary_.c_str(), destination_.c_str()) != 0) {
        return std::unexpected(io_fault(errno));
    }
    finished_ = true;
    sync_folder(folder);
    struct stat written;
    if (::stat(destination_.c_str(), &written) != 0) {
        return std::unexpected(io_fault(errno));
    }
    return WrittenPackage{destination_, static_cast<uint64_t>(written.st_size), std::move(manifest)};
}

}  // namespace tandra::bundle
