#include "chat/web/web_utilities.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <mutex>

#include "base/ascii.h"
#include "base/percent_encoding.h"
#include "base/unicode.h"

namespace tandra::chat {

void ensure_tls_provider() {
    static std::once_flag once;
    std::call_once(once, [] { OPENSSL_init_ssl(0, nullptr); });
}

std::string percent_encode(std::string_view text) { return percent_encoded(text); }


std::string form_decode(std::string_view bytes) {
    return form_decoded(bytes);
}

std::string base64url_encode(std::span<const uint8_t> bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) {
            out.push_back(alphabet[(group >> shift) & 63]);
        }
    }
    if (bytes.size() - i == 1) {
        const uint32_t group = bytes[i] << 16;
        out.push_back(alphabet[(group >> 18) & 63]);
        out.push_back(alphabet[(group >> 12) & 63]);
    } else if (bytes.size() - i == 2) {
        const uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8;
        out.push_back(alphabet[(group >> 18) & 63]);
        out.push_back(alphabet[(group >> 12) & 63]);
        out.push_back(alphabet[(group >> 6) & 63]);
    }
    return out;
}

Result<std::vector<uint8_t>> random_bytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t filled = 0; filled < count;) {
        const ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return fail(std::string(no_random_number));
        }
        filled += static_cast<size_t>(got);
    }
    return bytes;
}

Result<PkceAndState> new_pkce_and_state() {
    PkceAndState made;
    made.verifier = base64url_encode(TRY(random_bytes(32)));
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    if (EVP_Digest(made.verifier.data(), made.verifier.size(), digest, &size, EVP_sha256(),
                   nullptr) != 1) {
        return fail("the SHA-256 digest failed");
    }
    made.challenge = base64url_encode(std::span<const uint8_t>(digest, size));
    made.state = base64url_encode(TRY(random_bytes(16)));
    return made;
}

namespace {

// Days from 1970-01-01 to the date (proleptic Gregorian).
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::optional<int64_t> parse_rfc3339_ms(std::string_view t) {
    size_t at = 0;
    const auto number = [&](size_t digits) -> std::optional<int> {
        if (at + digits > t.size()) {
            return std::nullopt;
        }
        int value = 0;
        for (size_t i = 0; i < digits; ++i) {
            if (!is_ascii_digit(t[at + i])) {
                return std::nullopt;
            }
            value = value * 10 + (t[at + i] - '0');
        }
        at += digits;
        return value;
    };
    const auto expect = [&](auto accept) {
        if (at < t.size() && accept(t[at])) {
            ++at;
            return true;
        }
        return false;
    };
    const auto is = [](char wanted) { return [wanted](char c) { return c == wanted; }; };
    const auto year = number(4);
    if (!year || !expect(is('-'))) return std::nullopt;
    const auto month = number(2);
    if (!month || !expect(is('-'))) return std::nullopt;
    const auto day = number(2);
    if (!day || !expect([](char c) { return c == 'T' || c == 't' || c == ' '; })) {
        return std::nullopt;
    }
    const auto hour = number(2);
    if (!hour || !expect(is(':'))) return std::nullopt;
    const auto minute = number(2);
    if (!minute || !expect(is(':'))) return std::nullopt;
    const auto second = number(2);
    if (!second) return std::nullopt;
    static constexpr int month_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (*month < 1 || *month > 12 || *day < 1 ||
        *day > month_days[*month - 1] + (*month == 2 && leap(*year) ? 1 : 0) || *hour > 23 ||
        *minute > 59 || *second > 60) {
        return std::nullopt;
    }
    int64_t millis = 0;
    if (at < t.size() && t[at] == '.') {
        ++at;
        int digits = 0;
        while (at < t.size() && is_ascii_digit(t[at])) {
            if (digits < 3) {
                millis = millis * 10 + (t[at] - '0');
            }
            ++digits;
            ++at;
        }
        if (digits == 0) return std::nullopt;
        for (int i = digits; i < 3; ++i) {
            millis *= 10;
        }
    }
    int64_t offset_minutes = 0;
    if (expect([](char c) { return c == 'Z' || c == 'z'; })) {
    } else if (at < t.size() && (t[at] == '+' || t[at] == '-')) {
        const int sign = t[at] == '-' ? -1 : 1;
        ++at;
        const auto oh = number(2);
        if (!oh || !expect(is(':'))) return std::nullopt;
        const auto om = number(2);
        if (!om || *oh > 23 || *om > 59) return std::nullopt;
        offset_minutes = sign * (*oh * 60 + *om);
    } else {
        return std::nullopt;
    }
    if (at != t.size()) return std::nullopt;
    const int64_t seconds = days_from_civil(*year, static_cast<unsigned>(*month),
                                            static_cast<unsigned>(*day)) *
                                86400 +
                            *hour * 3600 + *minute * 60 + std::min(*second, 59) -
                            offset_minutes * 60;
    return seconds * 1000 + millis;
}

const json::Value* json_at(const json::Value& value, std::string_view pointer) {
    const json::Value* at = &value;
    while (!pointer.empty()) {
        if (pointer.front() != '/') {
            return nullptr;
        }
        pointer.remove_prefix(1);
        const size_t end = pointer.find('/');
        std::string token(pointer.substr(0, end));
        pointer = end == std::string_view::npos ? std::string_view() : pointer.substr(end);
        for (size_t i = 0; (i = token.find('~', i)) != std::string::npos; ++i) {
            if (i + 1 < token.size() && token[i + 1] == '1') {
                token.replace(i, 2, "/");
            } else if (i + 1 < token.size() && token[i + 1] == '0') {
                token.replace(i, 2, "~");
            }
        }
        if (at->is_object()) {
            at = at->find(token);
        } else if (const json::Array* items = at->if_array()) {
            size_t index = 0;
            if (token.empty() || (token.size() > 1 && token[0] == '0')) return nullptr;
            for (char c : token) {
                if (!is_ascii_digit(c) || index > (SIZE_MAX - 9) / 10) return nullptr;
                index = index * 10 + static_cast<size_t>(c - '0');
            }
            at = index < items->size() ? &(*items)[index] : nullptr;
        } else {
            return nullptr;
        }
        if (at == nullptr) {
            return nullptr;
        }
    }
    return at;
}

const std::string* json_text_at(const json::Value& value, std::string_view pointer) {
    const json::Value* at = json_at(value, pointer);
    return at != nullptr ? at->if_string() : nullptr;
}

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace tandra::chat
