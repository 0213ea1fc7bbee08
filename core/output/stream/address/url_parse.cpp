#include "output/stream/address/url_parse.h"

#include <arpa/inet.h>

#include <array>
#include <vector>

namespace tandra::output::stream {
namespace {

struct Special {
    std::string_view scheme;
    std::optional<uint16_t> port;
};

constexpr std::array<Special, 6> special_schemes{
    {{"ftp", 21}, {"file", std::nullopt}, {"http", 80}, {"https", 443}, {"ws", 80}, {"wss", 443}}};

const Special* special_of(std::string_view scheme) {
    for (const Special& s : special_schemes) {
        if (s.scheme == scheme) {
            return &s;
        }
    }
    return nullptr;
}

bool is_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The input as the standard reads it: C0 controls and spaces cut from both ends, tabs and line
// breaks removed everywhere.
std::string clean_input(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= 0x20) {
        ++begin;
    }
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= 0x20) {
        --end;
    }
    std::string out;
    out.reserve(end - begin);
    for (size_t i = begin; i < end; ++i) {
        if (text[i] != '\t' && text[i] != '\n' && text[i] != '\r') {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool forbidden_host_code_point(char c) {
    switch (c) {
        case '\0':
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '#':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '|':
            return true;
        default:
            return false;
    }
}

bool forbidden_domain_code_point(char c) {
    const auto u = static_cast<unsigned char>(c);
    return forbidden_host_code_point(c) || u <= 0x1f || c == '%' || u == 0x7f;
}

int hex_value(char c) {
    if (is_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string percent_decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
            hex_value(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

bool valid_ipv6(std::string_view inner) {
    const std::string text(inner);
    std::array<unsigned char, 16> bytes{};
    return inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1;
}

// One IPv4 part: decimal, "0x" hexadecimal or leading-zero octal. None when not a number.
std::optional<uint64_t> ipv4_number(std::string_view part) {
    int radix = 10;
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        radix = 16;
        part.remove_prefix(2);
    } else if (part.size() >= 2 && part[0] == '0') {
        radix = 8;
        part.remove_prefix(1);
    }
    uint64_t value = 0;
    for (char c : part) {
        const int digit = hex_value(c);
        if (digit < 0 || digit >= radix)
            return std::nullopt;
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
        if (value > 0xffffffffULL * 256)
            return value;  // far too large already
    }
    return value;
}

// A special URL's domain that ends in a number must be a whole IPv4 address.
bool ipv4_if_numeric(std::string_view host) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = host.find('.', start);
        parts.push_back(
            host.substr(start, dot == std::string_view::npos ? host.npos : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    if (parts.size() > 1 && parts.back().empty()) {
        parts.pop_back();
    }
    const std::string_view last = parts.back();
    bool all_digits = !last.empty();
    for (char c : last)
        all_digits = all_digits && is_digit(c);
    const bool hex = last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
                     ipv4_number(last).has_value();
    if (!all_digits && !hex) {
        return true;  // a domain, not an address
    }
    if (parts.size() > 4)
        return false;
    for (size_t i = 0; i < parts.size(); ++i) {
        const auto n = parts[i].empty() ? std::nullopt : ipv4_number(parts[i]);
        if (!n)
            return false;
        if (i + 1 < parts.size()) {
            if (*n > 255)
                return false;
        } else if (*n >= (uint64_t{1} << (8 * (5 - parts.size())))) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> parse_host(std::string_view text, bool special) {
    if (!text.empty() && text.front() == '[') {
        if (text.back() != ']' || text.size() < 2 || !valid_ipv6(text.substr(1, text.size() - 2))) {
            return std::nullopt;
        }
        std::string out;
        for (char c : text)
            out.push_back(lower(c));
        return out;
    }
    if (!special) {
        for (char c : text) {
            if (forbidden_host_code_point(c))
                return std::nullopt;
        }
        return std::string(text);
    }
    std::string domain = percent_decode(text);
    for (char& c : domain) {
        if (forbidden_domain_code_point(c))
            return std::nullopt;
        c = lower(c);
    }
    if (domain.empty() || !ipv4_if_numeric(domain)) {
        return std::nullopt;
    }
    return domain;
}

bool is_single_dot(std::string_view s) {
    return s == "." || s == "%2e" || s == "%2E";
}
bool is_double_dot(std::string_view s) {
    if (s.size() == 2)
        return s == "..";
    if (s.size() == 4) {
        const std::string low{lower(s[0]), lower(s[1]), lower(s[2]), lower(s[3])};
        return low == ".%2e" || low == "%2e.";
    }
    if (s.size() == 6) {
        std::string low;
        for (char c : s)
            low.push_back(lower(c));
        return low == "%2e%2e";
    }
    return false;
}

std::string normalise_path(std::string_view path, bool special) {
    std::vector<std::string> segments;
    size_t i = 0;
    if (!path.empty() && (path[0] == '/' || (special && path[0] == '\\')))
        i = 1;
    while (i <= path.size()) {
        size_t end = i;
        while (end < path.size() && path[end] != '/' && !(special && path[end] == '\\'))
            ++end;
        const std::string_view segment = path.substr(i, end - i);
        const bool last = end >= path.size();
        if (is_double_dot(segment)) {
            if (!segments.empty())
                segments.pop_back();
            if (last)
                segments.emplace_back();
        } else if (is_single_dot(segment)) {
            if (last)
                segments.emplace_back();
        } else {
            segments.emplace_back(segment);
        }
        i = end + 1;
    }
    std::string out;
    for (const std::string& s : segments) {
        out += '/';
        out += s;
    }
    return out;
}

}  // namespace

std::optional<ParsedUrl> parse_url(std::string_view text) {
    const std::string input = clean_input(text);
    std::string_view rest = input;
    if (rest.empty() || !is_alpha(rest[0])) {
        return std::nullopt;
    }
    size_t colon = 1;
    while (colon < rest.size() &&
           (is_alpha(rest[colon]) || is_digit(rest[colon]) || rest[colon] == '+' ||
            rest[colon] == '-' || rest[colon] == '.')) {
        ++colon;
    }
    if (colon >= rest.size() || rest[colon] != ':') {
        return std::nullopt;
    }
    ParsedUrl url;
    for (char c : rest.substr(0, colon))
        url.scheme.push_back(lower(c));
    rest.remove_prefix(colon + 1);
    const Special* special = special_of(url.scheme);
    const bool is_file = url.scheme == "file";
    auto is_slash = [&](char c) { return c == '/' || (special && c == '\\'); };

    // Fragment and query come off the end first: they never hold an authority or a path.
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
        url.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    if (const size_t q = rest.find('?'); q != std::string_view::npos) {
        url.query = std::string(rest.substr(q + 1));
        rest = rest.substr(0, q);
    }

    bool has_authority = false;
    if (special && !is_file) {
        while (!rest.empty() && is_slash(rest[0]))
            rest.remove_prefix(1);
        has_authority = true;
    } else if (rest.size() >= 2 && is_slash(rest[0]) && is_slash(rest[1])) {
        rest.remove_prefix(2);
        has_authority = true;
    }

    if (has_authority) {
        size_t end = 0;
        while (end < rest.size() && !is_slash(rest[end]))
            ++end;
        std::string_view authority = rest.substr(0, end);
        rest.remove_prefix(end);
        if (is_file) {
            auto host =
                authority.empty() ? std::optional<std::string>("") : parse_host(authority, true);
            if (!host)
                return std::nullopt;
            url.host = *host == "localhost" ? std::string() : *host;
        } else {
            if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
                const std::string_view userinfo = authority.substr(0, at);
                const size_t split = userinfo.find(':');
                url.username = std::string(userinfo.substr(0, split));
                if (split != std::string_view::npos) {
                    url.password = std::string(userinfo.substr(split + 1));
                }
                authority.remove_prefix(at + 1);
                if (authority.empty())
                    return std::nullopt;
            }
            size_t port_mark = std::string_view::npos;
            bool in_brackets = false;
            for (size_t i = 0; i < authority.size(); ++i) {
                if (authority[i] == '[')
                    in_brackets = true;
                if (authority[i] == ']')
                    in_brackets = false;
                if (authority[i] == ':' && !in_brackets) {
                    port_mark = i;
                    break;
                }
            }
            const std::string_view host_text = authority.substr(0, port_mark);
            if (special && host_text.empty())
                return std::nullopt;
            auto host = host_text.empty() ? std::optional<std::string>("")
                                          : parse_host(host_text, special != nullptr);
            if (!host)
                return std::nullopt;
            url.host = std::move(*host);
            if (port_mark != std::string_view::npos) {
                const std::string_view port_text = authority.substr(port_mark + 1);
                uint32_t port = 0;
                for (char c : port_text) {
                    if (!is_digit(c))
                        return std::nullopt;
                    port = port * 10 + static_cast<uint32_t>(c - '0');
                    if (port > 65535)
                        return std::nullopt;
                }
                if (!port_text.empty() && !(special && special->port == port)) {
                    url.port = static_cast<uint16_t>(port);
                }
            }
        }
        url.path = (rest.empty() && !special) ? std::string() : normalise_path(rest, special);
    } else if (is_file) {
        url.host = std::string();
        url.path = normalise_path(rest, true);
    } else if (!rest.empty() && rest[0] == '/') {
        url.path = normalise_path(rest, false);
    } else {
        url.path = std::string(rest);  // an opaque path: "mailto:someone"
    }
    return url;
}

}  // namespace tandra::output::stream
