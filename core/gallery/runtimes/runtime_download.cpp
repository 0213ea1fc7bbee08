#include "gallery/runtimes/runtime_download.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "base/test_hooks.h"
#include "bundle/records/hardware/runtime_downloads.h"
#include "gallery/runtimes/runtime_unpack.h"

namespace tandra {
namespace {

constexpr long connect_limit_ms = 20000;
constexpr std::chrono::seconds head_limit{60};

std::string download_system_text(int error) {
    return std::error_code(error, std::generic_category()).message();
}

std::string ascii_lower_text(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// A "content-length" value that counts: visible ASCII and tabs, and trimmed, an optional '+'
// and decimal digits that fit in 64 bits.
std::optional<uint64_t> content_length_value(std::string_view value) {
    for (const char c : value) {
        if (!(c == '\t' || (c >= 0x20 && c < 0x7f))) {
            return std::nullopt;
        }
    }
    const size_t first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
    if (value.starts_with('+')) {
        value.remove_prefix(1);
    }
    if (value.empty() || value.front() < '0' || value.front() > '9') {
        return std::nullopt;
    }
    uint64_t number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size()) {
        return std::nullopt;
    }
    return number;
}

struct Transfer {
    CURL* curl = nullptr;
    const bundle::Package* package = nullptr;
    RuntimeProgress* progress = nullptr;
    int fd = -1;
    EVP_MD_CTX* digest = nullptr;
    uint64_t received = 0;
    std::optional<uint64_t> content_length;
    bool head_done = false;
    std::chrono::steady_clock::time_point started;
    std::optional<GalleryError> stop;  // why a callback ended the transfer
};

long status_of(CURL* curl) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    return status;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    while (line.ends_with('\n') || line.ends_with('\r')) {
        line.remove_suffix(1);
    }
    if (line.starts_with("HTTP/")) {
        t->content_length.reset();  // a new answer (after a redirect)
        return n;
    }
    if (line.empty()) {
        if (status_of(t->curl) != 200) {
            return n;
        }
        t->head_done = true;
        const uint64_t declared = t->package->bytes;
        if (t->content_length) {
            if (declared != 0 && *t->content_length != declared) {
                t->stop = GalleryWrongSize{declared, *t->content_length};
                return 0;
            }
            if (declared == 0) {
                t->progress->total += *t->content_length;
            }
        }
        return n;
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos &&
        ascii_lower_text(line.substr(0, colon)) == "content-length") {
        t->content_length = content_length_value(line.substr(colon + 1));
    }
    return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (status_of(t->curl) != 200) {
        return n;
    }
    if (t->progress->cancelled.load()) {
        t->stop = GalleryCancelled{};
        return CURL_WRITEFUNC_ERROR;
    }
    const uint64_t declared = t->package->bytes;
    if (declared != 0 && t->received + n > declared) {
        // The body is read through a limit of one byte past the declared size.
        t->stop = GalleryWrongSize{declared, declared + 1};
        return CURL_WRITEFUNC_ERROR;
    }
    t->received += n;
    for (size_t at = 0; at < n;) {
        const ssize_t put = ::write(t->fd, data + at, n - at);
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            t->stop = runtime_save_error(download_system_text(errno));
            return CURL_WRITEFUNC_ERROR;
        }
        at += static_cast<size_t>(put);
    }
    EVP_DigestUpdate(t->digest, data, n);
    t->progress->done += n;
    return n;
}

// Called about once a second even while nothing arrives: a cancel, or a head that never comes.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->progress->cancelled.load()) {
        t->stop = GalleryCancelled{};
        return 1;
    }
    if (!t->head_done && std::chrono::steady_clock::now() - t->started > head_limit) {
        t->stop = GalleryUnreachable{"timeout: the answer's head didn't come"};
        return 1;
    }
    return 0;
}

std::string digest_hex(EVP_MD_CTX* digest) {
    unsigned char bytes[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(digest, bytes, &length);
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        text += fmt::format("{:02x}", bytes[i]);
    }
    return text;
}

}  // namespace

void RuntimeProgress::set_phase(std::string phase, std::string package) {
    {
        std::lock_guard lock(phase_lock_);
        phase_ = std::move(phase);
    }
    std::lock_guard lock(package_lock_);
    package_ = std::move(package);
}

json::Value RuntimeProgress::to_json() const {
    json::Object out;
    out.emplace("done", done.load());
    out.emplace("total", total.load());
    {
        std::lock_guard lock(phase_lock_);
        out.emplace("phase", phase_);
    }
    {
        std::lock_guard lock(package_lock_);
        out.emplace("package", package_);
    }
    out.emplace("cancelled", cancelled.load());
    return json::Value(std::move(out));
}

bool is_allowed_runtime_address(std::string_view url) {
    return bundle::is_allowed_download_url(url) || bundle::is_test_runtime_address(url);
}

std::expected<void, GalleryError> download_runtime_package(const bundle::Package& package,
                                                           const std::filesystem::path& target,
                                                           const std::string& user_agent,
                                                           RuntimeProgress& progress) {
    if (!is_allowed_runtime_address(package.url)) {
        return std::unexpected(GalleryNotHttps{package.url});
    }
    progress.set_phase("downloading", package.name + " " + package.version);
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return std::unexpected(runtime_save_error(download_system_text(errno)));
    }
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   curl_easy_cleanup);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(),
                                                                         EVP_MD_CTX_free);
    if (!curl || !digest) {
        ::close(fd);
        return std::unexpected(GalleryUnreachable{"io: the HTTP client couldn't start"});
    }
    EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr);
    Transfer t;
    t.curl = curl.get();
    t.package = &package;
    t.progress = &progress;
    t.fd = fd;
    t.digest = digest.get();
    t.started = std::chrono::steady_clock::now();
    char error_text[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, package.url.c_str());
    // Plain http only reaches the tests' stand-in on this machine, which the address check allows.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connect_limit_ms);
    if (!user_agent.empty()) {
        curl_easy_setopt(c, CURLOPT_USERAGENT, user_agent.c_str());
    }
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
    const CURLcode code = curl_easy_perform(c);
    auto finish = [&](std::expected<void, GalleryError> result) {
        ::close(fd);
        return result;
    };
    if (t.stop) {
        return finish(std::unexpected(std::move(*t.stop)));
    }
    if (code != CURLE_OK) {
        return finish(std::unexpected(GalleryUnreachable{
            error_text[0] != '\0' ? std::string(error_text) : curl_easy_strerror(code)}));
    }
    const long status = status_of(c);
    if (status >= 400 && status <= 599) {
        return finish(std::unexpected(GalleryUnreachable{fmt::format("http status: {}", status)}));
    }
    if (status != 200) {
        return finish(std::unexpected(GalleryStatus{static_cast<uint16_t>(status)}));
    }
    if (::fsync(fd) != 0) {
        return finish(std::unexpected(runtime_save_error(download_system_text(errno))));
    }
    if (package.bytes != 0 && t.received != package.bytes) {
        return finish(std::unexpected(GalleryWrongSize{package.bytes, t.received}));
    }
    std::string got = digest_hex(digest.get());
    if (got != ascii_lower_text(package.sha256)) {
        return finish(
            std::unexpected(GalleryChecksumMismatch{ascii_lower_text(package.sha256), got}));
    }
    return finish({});
}

}  // namespace tandra
