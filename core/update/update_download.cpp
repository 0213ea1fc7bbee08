#include "update/update_download.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/error.h"
#include "net/http_get/http_get.h"
#include "net/http_post/web_address.h"
#include "update/release_checks.h"

namespace tandra::update {
namespace {

using namespace update_errors;
namespace fs = std::filesystem;

constexpr size_t chunk_size = 65536;
constexpr std::chrono::milliseconds progress_interval{100};
constexpr long quiet_limit_s = 60;

std::error_code system_error_now() {
    return std::error_code(errno, std::generic_category());
}

class Sha256 {
  public:
    Sha256() : context_(EVP_MD_CTX_new()) { restart(); }
    ~Sha256() { EVP_MD_CTX_free(context_); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void restart() { EVP_DigestInit_ex(context_, EVP_sha256(), nullptr); }
    void add(const void* bytes, size_t size) { EVP_DigestUpdate(context_, bytes, size); }
    std::array<uint8_t, 32> finish() {
        std::array<uint8_t, 32> digest{};
        unsigned int length = 0;
        EVP_DigestFinal_ex(context_, digest.data(), &length);
        return digest;
    }

  private:
    EVP_MD_CTX* context_;
};

class OpenFile {
  public:
    explicit OpenFile(int fd) : fd_(fd) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { close(); }
    int get() const { return fd_; }
    int close() {
        const int result = fd_ >= 0 ? ::close(fd_) : 0;
        fd_ = -1;
        return result;
    }

  private:
    int fd_ = -1;
};

// Feeds the file's bytes from its start into the digest; the read's error otherwise.
std::expected<void, std::error_code> hash_descriptor(int fd, Sha256& digest) {
    std::vector<char> chunk(chunk_size);
    off_t at = 0;
    while (true) {
        const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), at);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(system_error_now());
        }
        if (n == 0) {
            return {};
        }
        digest.add(chunk.data(), static_cast<size_t>(n));
        at += n;
    }
}

std::expected<void, std::error_code> write_chunk(int fd, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t wrote = ::write(fd, data + done, size - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(system_error_now());
        }
        if (wrote == 0) {
            return std::unexpected(std::make_error_code(std::errc::io_error));
        }
        done += static_cast<size_t>(wrote);
    }
    return {};
}

bool is_folder_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '+' || c == '-' || c == '.';
}

}  // namespace

std::optional<fs::path> version_folder(const fs::path& cache_folder, std::string_view version) {
    std::string name;
    for (size_t i = 0; i < version.size(); ++i) {
        const auto ch = static_cast<unsigned char>(version[i]);
        if (ch < 0x80 && is_folder_character(static_cast<char>(ch))) {
            name.push_back(static_cast<char>(ch));
        } else if (ch < 0x80 || (ch & 0xC0) != 0x80) {
            name.push_back('_');  // one for an ASCII character or the lead byte of a sequence
        }
    }
    const size_t first = name.find_first_not_of('.');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    return cache_folder / name.substr(first);
}

std::expected<std::array<uint8_t, 32>, std::error_code> file_sha256(const fs::path& path) {
    OpenFile file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        return std::unexpected(system_error_now());
    }
    Sha256 digest;
    TRY(hash_descriptor(file.get(), digest));
    return digest.finish();
}

std::optional<fs::path> appimage_path() {
    const char* image = std::getenv("APPIMAGE");
    if (image == nullptr || *image == '\0') {
        return std::nullopt;
    }
    std::error_code error;
    const fs::file_status status = fs::status(image, error);
    if (error || !fs::exists(status) || fs::is_directory(status)) {
        return std::nullopt;
    }
    return fs::path(image);
}

void purge_download_folder(const UpdateConfig& config, const std::optional<std::string>& keep) {
    std::optional<fs::path> kept;
    if (keep) {
        kept = version_folder(config.cache_folder, *keep);
        if (!kept) {
            return;  // a version that names no folder of its own keeps nothing apart
        }
    }
    std::error_code error;
    fs::directory_iterator entries(config.cache_folder, error);
    if (error) {
        return;
    }
    std::vector<fs::path> doomed;
    for (const fs::directory_entry& entry : entries) {
        std::error_code looked;
        const fs::file_status status = entry.symlink_status(looked);
        if (looked) {
            continue;
        }
        if (fs::is_symlink(status)) {
            doomed.push_back(entry.path());  // the link itself, never what it points at
        } else if (fs::is_directory(status) &&
                   !(kept && entry.path().filename() == kept->filename())) {
            doomed.push_back(entry.path());
        }
    }
    for (const fs::path& path : doomed) {
        std::error_code ignored;
        fs::remove_all(path, ignored);  // removes links inside as links
    }
}

std::expected<ReadyUpdate, UpdateError> download_update(const UpdateClient& client,
                                                        const UpdateOffer& offer,
                                                        const DownloadProgress& progress,
                                                        const std::atomic<bool>& cancel,
                                                        const UpdateClock& clock) {
    if (!offer.artifact) {
        return std::unexpected(PackageManager{});
    }
    const Artifact& artifact = *offer.artifact;
    const uint64_t size = artifact.size;
    if (!is_https_or_this_machine(artifact.url)) {
        return std::unexpected(NotHttps{artifact.url});
    }
    const auto expected_digest = read_sha256_text(artifact.sha256);
    if (!expected_digest) {
        return std::unexpected(Unusable{"bad sha256"});
    }
    const std::optional<fs::path> folder =
        version_folder(client.config.cache_folder, offer.version);
    if (!folder) {
        return std::unexpected(NotAVersion{offer.version});
    }
    std::error_code made;
    fs::create_directories(*folder, made);
    if (made) {
        return std::unexpected(save_failed_error(made));
    }
    const fs::path finished = *folder / artifact_file_name(artifact.url);
    const fs::path partial = finished.string() + ".part";
    const auto report = [&progress](uint64_t done, uint64_t total) {
        if (progress) {
            progress(done, total);
        }
    };

    std::error_code looked;
    const fs::file_status existing = fs::symlink_status(finished, looked);
    if (!looked && fs::exists(existing)) {
        if (fs::is_regular_file(existing) && fs::file_size(finished, looked) == size && !looked) {
            auto digest = file_sha256(finished);
            if (!digest) {
                return std::unexpected(save_failed_error(digest.error()));
            }
            if (*digest == *expected_digest) {
                report(size, size);
                return ReadyUpdate{finished, offer.version, artifact.sha256, size, true};
            }
        }
        std::error_code ignored;
        fs::remove(finished, ignored);
    }

    OpenFile file(::open(partial.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (file.get() < 0) {
        return std::unexpected(save_failed_error(system_error_now()));
    }
    struct stat facts {};
    if (::fstat(file.get(), &facts) != 0) {
        return std::unexpected(save_failed_error(system_error_now()));
    }
    Sha256 digest;
    uint64_t offset = static_cast<uint64_t>(facts.st_size);
    if (offset > size) {
        if (::ftruncate(file.get(), 0) != 0) {
            return std::unexpected(save_failed_error(system_error_now()));
        }
        offset = 0;
    } else if (offset > 0) {
        if (auto hashed = hash_descriptor(file.get(), digest); !hashed) {
            return std::unexpected(save_failed_error(hashed.error()));
        }
    }
    const auto drop_partial = [&file, &partial] {
        file.close();
        std::error_code ignored;
        fs::remove(partial, ignored);
    };

    if (offset < size) {
        std::optional<UpdateError> failure;
        auto last_report = clock.monotonic();
        HttpGet request;
        request.address = artifact.url;
        request.user_agent = client.config.user_agent;
        request.authorization = [&client](std::string_view to) {
            return update_auth_header(client, to);
        };
        request.range_from = offset;
        request.quiet_limit_s = quiet_limit_s;
        request.stop = &cancel;
        const bool internal = client.config.channel == "internal";
        HttpGetReceiver receiver{
            .status =
                [&](long status) {
                    if (status == 200 && offset > 0) {
                        // The server ignored the range: the whole file comes again.
                        if (::ftruncate(file.get(), 0) != 0) {
                            failure = save_failed_error(system_error_now());
                            return false;
                        }
                        digest.restart();
                        offset = 0;
                    } else if (status == 206 && offset == 0) {
                        failure = Status{206};
                        return false;
                    } else if (status != 200 && status != 206) {
                        if (status == 416) {
                            drop_partial();
                        }
                        failure = internal && (status == 401 || status == 403)
                                      ? UpdateError(NotAllowed{status == 403})
                                      : UpdateError(Status{static_cast<uint16_t>(status)});
                        return false;
                    }
                    if (::lseek(file.get(), static_cast<off_t>(offset), SEEK_SET) < 0) {
                        failure = save_failed_error(system_error_now());
                        return false;
                    }
                    report(offset, size);
                    last_report = clock.monotonic();
                    return true;
                },
            .body =
                [&](std::span<const char> chunk) {
                    if (cancel.load()) {
                        failure = Cancelled{};
                        return false;
                    }
                    if (offset + chunk.size() > size) {
                        drop_partial();
                        failure = WrongSize{size, offset + chunk.size()};
                        return false;
                    }
                    if (auto wrote = write_chunk(file.get(), chunk.data(), chunk.size()); !wrote) {
                        failure = save_failed_error(wrote.error());
                        return false;
                    }
                    digest.add(chunk.data(), chunk.size());
                    offset += chunk.size();
                    const auto now = clock.monotonic();
                    if (now - last_report >= progress_interval || offset == size) {
                        report(offset, size);
                        last_report = now;
                    }
                    return true;
                },
        };
        auto end = http_get(request, receiver);
        if (failure) {
            return std::unexpected(std::move(*failure));
        }
        if (!end) {
            if (cancel.load()) {
                return std::unexpected(Cancelled{});
            }
            if (end.error().message == http_get_cut_short) {
                return std::unexpected(Unreachable{"the download stopped at " +
                                                   std::to_string(offset) + " of " +
                                                   std::to_string(size) + " bytes"});
            }
            return std::unexpected(Unreachable{std::move(end.error().message)});
        }
        if (offset != size) {
            // The answer ended whole but short: the server's file is not the one announced,
            // and resuming would only fetch the same end again.
            drop_partial();
            return std::unexpected(WrongSize{size, offset});
        }
    }
    if (::fsync(file.get()) != 0) {
        return std::unexpected(save_failed_error(system_error_now()));
    }
    if (file.close() != 0) {
        return std::unexpected(save_failed_error(system_error_now()));
    }
    const std::array<uint8_t, 32> got = digest.finish();
    if (got != *expected_digest) {
        std::error_code ignored;
        fs::remove(partial, ignored);
        return std::unexpected(ChecksumMismatch{artifact.sha256, hex_lower(got)});
    }
    std::error_code renamed;
    fs::rename(partial, finished, renamed);
    if (renamed) {
        return std::unexpected(save_failed_error(renamed));
    }
    report(size, size);
    return ReadyUpdate{finished, offer.version, artifact.sha256, size, false};
}

}  // namespace tandra::update
