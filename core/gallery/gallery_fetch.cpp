#include "gallery/gallery_fetch.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

#include <fmt/format.h>

#include "gallery/gallery_index_rules.h"

namespace tandra {
namespace {

constexpr long connect_limit_ms = 15000;
constexpr std::chrono::milliseconds whole_request_limit{120000};

struct Body {
    CURL* curl = nullptr;
    uint64_t limit = 0;
    std::string bytes;
    bool over_limit = false;
};

size_t keep_body(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const size_t n = size * count;
    long status = 0;
    curl_easy_getinfo(body->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        return n;  // a redirect's or a failure's body is not kept
    }
    if (body->bytes.size() + n > body->limit) {
        body->over_limit = true;
        return CURL_WRITEFUNC_ERROR;
    }
    body->bytes.append(data, n);
    return n;
}

struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct HeadersFree {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

std::string agent_failure(CURL* curl, CURLcode code, const char* error_text) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "host not found";
        case CURLE_COULDNT_CONNECT:
            return "connection failed";
        case CURLE_OPERATION_TIMEDOUT: {
            curl_off_t connected = 0;
            curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
            return connected == 0 ? "timeout: connect" : "timeout: global";
        }
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return std::string("io: ") +
                   (error_text[0] != '\0' ? error_text : curl_easy_strerror(code));
        default:
            return error_text[0] != '\0' ? std::string(error_text) : curl_easy_strerror(code);
    }
}

bool is_plain_http(std::string_view address) {
    return address.starts_with("http://");
}

std::string system_message(int error) {
    return std::error_code(error, std::generic_category()).message();
}

GalleryError cache_io(int error) {
    return GalleryIo{"Couldn't save to the gallery's cache: " + system_message(error)};
}

class Sha256 {
  public:
    Sha256() : context_(EVP_MD_CTX_new()) { EVP_DigestInit_ex(context_, EVP_sha256(), nullptr); }
    ~Sha256() { EVP_MD_CTX_free(context_); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void add(std::string_view bytes) { EVP_DigestUpdate(context_, bytes.data(), bytes.size()); }
    std::string hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(context_, digest, &length);
        static constexpr char digits[] = "0123456789abcdef";
        std::string text;
        for (unsigned int i = 0; i < length; ++i) {
            text.push_back(digits[digest[i] >> 4]);
            text.push_back(digits[digest[i] & 15]);
        }
        return text;
    }

  private:
    EVP_MD_CTX* context_;
};

// The digest of an existing regular file of exactly `size` bytes, read in 64 KiB pieces; none
// when it is missing, of another length or unreadable.
std::optional<std::string> cached_file_digest(const std::filesystem::path& path, uint64_t size) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) != size || error) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    Sha256 digest;
    std::string piece(65536, '\0');
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        digest.add(std::string_view(piece.data(), static_cast<size_t>(in.gcount())));
    }
    if (in.bad()) {
        return std::nullopt;
    }
    return digest.hex();
}

}  // namespace

bool may_follow_gallery_redirect(std::string_view from, std::string_view to) {
    if (to.starts_with("https://")) {
        return true;
    }
    return is_plain_http(from) && is_allowed_gallery_address(from) &&
           is_allowed_gallery_address(to);
}

std::expected<std::string, GalleryError> gallery_fetch(const GalleryClient& client,
                                                       std::string_view address, uint64_t limit) {
    if (!is_allowed_gallery_address(address)) {
        return std::unexpected(GalleryNotHttps{std::string(address)});
    }
    const std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        return std::unexpected(GalleryUnreachable{"io: the HTTP client couldn't start"});
    }
    CURL* c = curl.get();
    const std::unique_ptr<curl_slist, HeadersFree> headers(
        curl_slist_append(nullptr, "Cache-Control: no-cache"));
    Body body{c, limit, {}, false};
    char error_text[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);  // each redirect is checked below
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connect_limit_ms);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    if (!client.user_agent().empty()) {
        curl_easy_setopt(c, CURLOPT_USERAGENT, client.user_agent().c_str());
    }
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, keep_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);

    const auto deadline = std::chrono::steady_clock::now() + whole_request_limit;
    std::string current(address);
    for (int redirects = 0;; ++redirects) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::unexpected(GalleryUnreachable{"timeout: global"});
        }
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
        curl_easy_setopt(c, CURLOPT_URL, current.c_str());
        body.bytes.clear();
        error_text[0] = '\0';
        const CURLcode code = curl_easy_perform(c);
        if (body.over_limit) {
            return std::unexpected(GalleryWrongSize{limit - 1, limit});
        }
        if (code != CURLE_OK) {
            return std::unexpected(GalleryUnreachable{agent_failure(c, code, error_text)});
        }
        long status = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 400 && status <= 599) {
            return std::unexpected(GalleryUnreachable{fmt::format("http status: {}", status)});
        }
        const char* location = nullptr;
        curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location);
        if (status >= 300 && status <= 399 && location != nullptr) {
            if (redirects >= gallery_redirect_limit) {
                return std::unexpected(GalleryUnreachable{"too many redirects"});
            }
            if (!may_follow_gallery_redirect(current, location)) {
                return std::unexpected(GalleryNotHttps{location});
            }
            current = location;
            continue;
        }
        if (status != 200) {
            return std::unexpected(GalleryStatus{static_cast<uint16_t>(status)});
        }
        return std::move(body.bytes);
    }
}

std::filesystem::path cache_temporary_path(const std::filesystem::path& target) {
    std::filesystem::path temporary = target;
    temporary.replace_extension("part");
    return temporary;
}

std::expected<void, GalleryError> save_to_cache(const std::filesystem::path& target,
                                                std::string_view bytes) {
    std::error_code error;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), error);
        if (error) {
            return std::unexpected(cache_io(error.value()));
        }
    }
    const std::filesystem::path temporary = cache_temporary_path(target);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(cache_io(errno));
    }
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int failure = errno;
            ::close(fd);
            return std::unexpected(cache_io(failure));
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        const int failure = errno;
        ::close(fd);
        return std::unexpected(cache_io(failure));
    }
    if (::close(fd) != 0) {
        return std::unexpected(cache_io(errno));
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return std::unexpected(cache_io(errno));
    }
    return {};
}

std::string gallery_sha256_hex(std::string_view bytes) {
    Sha256 digest;
    digest.add(bytes);
    return digest.hex();
}

std::expected<std::filesystem::path, GalleryError> fetch_asset(const GalleryClient& client,
                                                               const Asset& asset,
                                                               const std::filesystem::path& target,
                                                               uint64_t limit) {
    if (cached_file_digest(target, asset.size) == asset.sha256) {
        return target;
    }
    if (asset.size > limit) {
        return std::unexpected(GalleryWrongSize{limit, asset.size});
    }
    auto body = gallery_fetch(client, asset.url, asset.size + 1);
    if (!body) {
        return std::unexpected(std::move(body.error()));
    }
    if (body->size() != asset.size) {
        return std::unexpected(GalleryWrongSize{asset.size, body->size()});
    }
    std::string digest = gallery_sha256_hex(*body);
    if (digest != asset.sha256) {
        return std::unexpected(GalleryChecksumMismatch{asset.sha256, std::move(digest)});
    }
    if (auto saved = save_to_cache(target, *body); !saved) {
        return std::unexpected(std::move(saved.error()));
    }
    return target;
}

std::expected<std::filesystem::path, GalleryError> fetch_artwork(const GalleryClient& client,
                                                                 const Asset& asset) {
    const std::string name = download_file_name(asset.url);
    std::string extension = "bin";
    if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot + 1 < name.size()) {
        std::string after = name.substr(dot + 1);
        for (char& ch : after) {
            if (ch >= 'A' && ch <= 'Z') {
                ch = static_cast<char>(ch - 'A' + 'a');
            }
        }
        if (after == "png" || after == "jpg" || after == "jpeg" || after == "webp") {
            extension = after;
        }
    }
    return fetch_asset(client, asset,
                       client.cache_folder() / "assets" / (asset.sha256 + "." + extension),
                       gallery_artwork_limit);
}

std::string download_file_name(std::string_view address) {
    address = address.substr(0, address.find_first_of("?#"));
    if (const size_t slash = address.rfind('/'); slash != std::string_view::npos) {
        address.remove_prefix(slash + 1);
    }
    std::string name;
    for (size_t i = 0; i < address.size(); ++i) {
        const auto ch = static_cast<unsigned char>(address[i]);
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
            ch == '-' || ch == '.' || ch == '_') {
            name.push_back(static_cast<char>(ch));
        } else if (ch < 0x80 || (ch & 0xC0) != 0x80) {
            name.push_back('_');  // one for an ASCII character or the lead byte of a sequence
        }
    }
    const size_t first = name.find_first_not_of('.');
    name = first == std::string::npos ? std::string() : name.substr(first);
    return name.empty() ? "download" : name;
}

}  // namespace tandra
