#include "media/proxies/proxy_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <fmt/format.h>
#include <openssl/evp.h>

#include "media/proxy_files.h"

namespace tandra {
namespace {

constexpr uint64_t whole_limit = 25165824;  // 24 MiB
constexpr uint64_t end_bytes = 8388608;     // 8 MiB at each end
constexpr uint64_t sample_bytes = 524288;   // 512 KiB
constexpr uint64_t samples = 16;

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

void add_number(EVP_MD_CTX& digest, uint64_t value) {
    std::array<uint8_t, 8> bytes{};
    for (size_t i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    EVP_DigestUpdate(&digest, bytes.data(), bytes.size());
}

std::error_code last_error() { return {errno, std::system_category()}; }

// The offset, then exactly `length` bytes from it; a short read is an error.
std::error_code add_range(EVP_MD_CTX& digest, int fd, uint64_t offset, uint64_t length) {
    add_number(digest, offset);
    std::vector<uint8_t> buffer(std::min<uint64_t>(length, 1 << 20));
    while (length > 0) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(length, buffer.size()));
        const ssize_t got = ::pread(fd, buffer.data(), want, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got < 0 ? last_error() : std::make_error_code(std::errc::io_error);
        }
        EVP_DigestUpdate(&digest, buffer.data(), static_cast<size_t>(got));
        offset += static_cast<uint64_t>(got);
        length -= static_cast<uint64_t>(got);
    }
    return {};
}

}  // namespace

std::expected<std::string, std::error_code> proxy_file_key(const std::filesystem::path& clip) {
    Descriptor file{::open(clip.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        return std::unexpected(last_error());
    }
    struct stat facts {};
    if (::fstat(file.fd, &facts) != 0) {
        return std::unexpected(last_error());
    }
    if (!S_ISREG(facts.st_mode)) {
        return std::unexpected(std::make_error_code(std::errc::invalid_argument));
    }
    const auto length = static_cast<uint64_t>(facts.st_size);
    std::unique_ptr<EVP_MD_CTX, DigestFree> digest(EVP_MD_CTX_new());
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) {
        return std::unexpected(std::make_error_code(std::errc::not_enough_memory));
    }
    static constexpr char label[] = "tandra clip wall proxy key 1";
    EVP_DigestUpdate(digest.get(), label, sizeof label);  // with its zero byte
    add_number(*digest, length);
    std::error_code error;
    if (length <= whole_limit) {
        error = add_range(*digest, file.fd, 0, length);
    } else {
        error = add_range(*digest, file.fd, 0, end_bytes);
        for (uint64_t i = 0; !error && i < samples; ++i) {
            const uint64_t offset = end_bytes + i * (length - 17301504) / 15;
            error = add_range(*digest, file.fd, offset, sample_bytes);
        }
        if (!error) {
            error = add_range(*digest, file.fd, length - end_bytes, end_bytes);
        }
    }
    if (error) {
        return std::unexpected(error);
    }
    std::array<uint8_t, EVP_MAX_MD_SIZE> sum{};
    unsigned int sum_length = 0;
    EVP_DigestFinal_ex(digest.get(), sum.data(), &sum_length);
    std::string key;
    for (size_t i = 0; i < 12; ++i) {
        key += fmt::format("{:02x}", sum[i]);
    }
    return key + "-" + std::to_string(length);
}

uint64_t trim_proxy_folder(const std::filesystem::path& folder, uint64_t limit,
                           const std::filesystem::path& keep) {
    std::error_code error;
    std::filesystem::directory_iterator listing(folder, error);
    if (error) {
        return 0;
    }
    std::vector<ProxyFile> files = list_mkv_files(std::move(listing));
    uint64_t total = 0;
    for (const ProxyFile& file : files) {
        total += file.size;
    }
    std::stable_sort(files.begin(), files.end(), [](const ProxyFile& a, const ProxyFile& b) {
        if (a.modified != b.modified) return a.modified < b.modified;
        if (a.size != b.size) return a.size < b.size;
        return a.path < b.path;
    });
    uint64_t removed = 0;
    for (const ProxyFile& file : files) {
        if (total <= limit) {
            break;
        }
        if (file.path == keep) {
            continue;
        }
        if (std::filesystem::remove(file.path, error) && !error) {
            removed += file.size;
            total -= file.size;
        }
    }
    return removed;
}

}  // namespace tandra
