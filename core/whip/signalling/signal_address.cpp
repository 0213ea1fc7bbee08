#include "whip/signalling/signal_address.h"

#include <curl/curl.h>

#include <memory>

namespace tandra::whip {
namespace {

struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::string lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string url_part(CURLU* url, CURLUPart part, unsigned flags) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, flags) != CURLUE_OK || text == nullptr)
        return {};
    std::string copy(text);
    curl_free(text);
    return copy;
}

}  // namespace

std::string resolve_location(std::string_view base, std::string_view location) {
    if (location.starts_with("http://") || location.starts_with("https://")) {
        return std::string(location);
    }
    const size_t scheme_end = base.find("://");
    const std::string_view scheme =
        scheme_end == std::string_view::npos ? std::string_view{} : base.substr(0, scheme_end);
    if (location.starts_with("//")) {
        return std::string(scheme) + "://" + std::string(location.substr(2));
    }
    const size_t cut = base.find_first_of("?#");
    if (cut != std::string_view::npos)
        base = base.substr(0, cut);
    const size_t authority_start = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
    const size_t authority_end = base.find('/', authority_start);
    if (location.starts_with("/")) {
        return std::string(base.substr(0, authority_end)) + std::string(location);
    }
    if (authority_end == std::string_view::npos) {
        return std::string(base) + "/" + std::string(location);
    }
    const size_t last_slash = base.rfind('/');
    return std::string(base.substr(0, last_slash + 1)) + std::string(location);
}

std::string address_origin(std::string_view address) {
    std::unique_ptr<CURLU, UrlFree> url(curl_url());
    if (!url)
        return {};
    const std::string text(address);
    if (curl_url_set(url.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK)
        return {};
    const std::string scheme = lower(url_part(url.get(), CURLUPART_SCHEME, 0));
    if (scheme != "http" && scheme != "https")
        return {};
    const std::string host = lower(url_part(url.get(), CURLUPART_HOST, 0));
    const std::string port = url_part(url.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    if (host.empty())
        return {};
    return scheme + "://" + host + ":" + port;
}

bool same_origin(std::string_view a, std::string_view b) {
    const std::string first = address_origin(a);
    return !first.empty() && first == address_origin(b);
}

std::string address_scheme(std::string_view address) {
    const size_t end = address.find("://");
    return end == std::string_view::npos ? std::string{}
                                         : lower(std::string(address.substr(0, end)));
}

}  // namespace tandra::whip
