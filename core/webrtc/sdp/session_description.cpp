#include "webrtc/sdp/session_description.h"

#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include "webrtc/sdp/text_fields.h"

namespace tandra::webrtc {

namespace {

using sdp_text::number;

const SdpAttribute* find_in(const std::vector<SdpAttribute>& attributes, std::string_view name) {
    const auto found = std::ranges::find(attributes, name, &SdpAttribute::name);
    return found == attributes.end() ? nullptr : &*found;
}

std::vector<std::string_view> values_in(const std::vector<SdpAttribute>& attributes,
                                        std::string_view name) {
    std::vector<std::string_view> result;
    for (const SdpAttribute& attribute : attributes) {
        if (attribute.name == name) {
            result.emplace_back(attribute.value ? std::string_view(*attribute.value) : "");
        }
    }
    return result;
}

// RFC 8866 token-char.
bool is_token_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u == 0x21 || (u >= 0x23 && u <= 0x27) || u == 0x2A || u == 0x2B || u == 0x2D ||
           u == 0x2E || (u >= 0x30 && u <= 0x39) || (u >= 0x41 && u <= 0x5A) ||
           (u >= 0x5E && u <= 0x7E);
}

bool is_token(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, is_token_char);
}

// Fields separated by single spaces, none empty.
std::optional<std::vector<std::string_view>> fields(std::string_view text) {
    std::vector<std::string_view> result;
    size_t start = 0;
    while (true) {
        const size_t space = text.find(' ', start);
        const std::string_view field = text.substr(start, space - start);
        if (field.empty()) {
            return std::nullopt;
        }
        result.push_back(field);
        if (space == std::string_view::npos) {
            return result;
        }
        start = space + 1;
    }
}

Result<SdpConnection> read_connection(std::string_view value) {
    const auto parts = fields(value);
    if (!parts || parts->size() != 3 || (*parts)[0] != "IN" ||
        ((*parts)[1] != "IP4" && (*parts)[1] != "IP6")) {
        return fail(fmt::format("the connection \"{}\" isn't \"IN IP4|IP6 <address>\"", value));
    }
    return SdpConnection{std::string((*parts)[1]), std::string((*parts)[2])};
}

Result<void> check_bandwidth(std::string_view value) {
    const size_t colon = value.find(':');
    if (colon == std::string_view::npos || !is_token(value.substr(0, colon)) ||
        !number<uint64_t>(value.substr(colon + 1))) {
        return fail(fmt::format("the bandwidth \"{}\" isn't \"<type>:<number>\"", value));
    }
    return {};
}

Result<SdpAttribute> read_attribute(std::string_view value) {
    const size_t colon = value.find(':');
    const std::string_view name = value.substr(0, colon);
    if (!is_token(name)) {
        return fail(fmt::format("the attribute \"{}\" has no valid name", value));
    }
    SdpAttribute attribute{std::string(name), std::nullopt};
    if (colon != std::string_view::npos) {
        attribute.value = std::string(value.substr(colon + 1));
    }
    return attribute;
}

// proto = token *("/" token)
bool is_protocol(std::string_view text) {
    return std::ranges::all_of(sdp_text::split(text, '/'), is_token);
}

Result<SdpMedia> read_media(std::string_view value, size_t line) {
    const auto parts = fields(value);
    if (!parts || parts->size() < 4 || !is_token((*parts)[0]) || !is_protocol((*parts)[2])) {
        return fail(
            fmt::format("the media line \"{}\" isn't \"<media> <port> <proto> <fmt> ...\"", value));
    }
    SdpMedia media;
    media.media = std::string((*parts)[0]);
    std::string_view port = (*parts)[1];
    if (const size_t slash = port.find('/'); slash != std::string_view::npos) {
        if (!number<uint16_t>(port.substr(slash + 1))) {
            return fail(fmt::format("the media line \"{}\" has a bad port count", value));
        }
        port = port.substr(0, slash);
    }
    const auto port_number = number<uint16_t>(port);
    if (!port_number) {
        return fail(fmt::format("the media line \"{}\" has a bad port", value));
    }
    media.port = *port_number;
    media.protocol = std::string((*parts)[2]);
    for (size_t i = 3; i < parts->size(); ++i) {
        if (!is_token((*parts)[i])) {
            return fail(fmt::format("the media line \"{}\" has a bad format", value));
        }
        media.formats.emplace_back((*parts)[i]);
    }
    media.line = line;
    return media;
}

// The place of each line type in the grammar's order; a type may repeat where the grammar lets it.
int session_rank(char type) {
    switch (type) {
        case 'i':
            return 1;
        case 'u':
            return 2;
        case 'e':
            return 3;
        case 'p':
            return 4;
        case 'c':
            return 5;
        case 'b':
            return 6;
        case 't':
            return 7;
        case 'r':
            return 7;  // t and r lines alternate
        case 'z':
            return 8;
        case 'k':
            return 9;
        case 'a':
            return 10;
        default:
            return -1;
    }
}

int media_rank(char type) {
    switch (type) {
        case 'i':
            return 1;
        case 'c':
            return 2;
        case 'b':
            return 3;
        case 'k':
            return 4;
        case 'a':
            return 5;
        default:
            return -1;
    }
}

bool repeats(char type) {
    return type == 'e' || type == 'p' || type == 'c' || type == 'b' || type == 't' || type == 'r' ||
           type == 'a';
}

class Reader {
  public:
    Result<void> line(size_t number, char type, std::string_view value) {
        auto failed = [&](std::string text) {
            return fail(fmt::format("line {}: {}", number, text));
        };
        if (number == 1) {
            if (type != 'v' || value != "0") {
                return failed("a description begins with \"v=0\"");
            }
            return {};
        }
        if (number == 2) {
            if (type != 'o') {
                return failed("the second line must be the origin (\"o=\")");
            }
            const auto parts = fields(value);
            if (!parts || parts->size() != 6 || !number_field((*parts)[1]) ||
                !number_field((*parts)[2]) || (*parts)[3] != "IN" ||
                ((*parts)[4] != "IP4" && (*parts)[4] != "IP6")) {
                return failed(fmt::format(
                    "the origin \"{}\" isn't \"<user> <id> <version> IN IP4|IP6 <address>\"",
                    value));
            }
            description_.origin = std::string(value);
            return {};
        }
        if (number == 3) {
            if (type != 's' || value.empty()) {
                return failed("the third line must be the session name (\"s=\")");
            }
            description_.session_name = std::string(value);
            return {};
        }
        if (type == 'm') {
            if (!timing_seen_) {
                return failed("a media section before the timing (\"t=\") line");
            }
            auto media = read_media(value, number);
            if (!media) {
                return failed(media.error().message);
            }
            description_.media.push_back(std::move(*media));
            rank_ = 0;
            previous_ = 'm';
            return {};
        }
        const bool in_media = !description_.media.empty();
        const int rank = in_media ? media_rank(type) : session_rank(type);
        if (rank < 0) {
            return failed(fmt::format("\"{}=\" has no place {}", type,
                                      in_media ? "in a media section" : "in the session part"));
        }
        if (rank < rank_ || (type == previous_ && !repeats(type)) ||
            (rank == rank_ && type != previous_ && !(type == 't' || type == 'r'))) {
            return failed(fmt::format("\"{}=\" is out of order", type));
        }
        if (type == 'r' && previous_ != 't' && previous_ != 'r') {
            return failed("a repeat (\"r=\") line without its timing line");
        }
        rank_ = rank;
        previous_ = type;
        switch (type) {
            case 'c': {
                auto connection = read_connection(value);
                if (!connection) {
                    return failed(connection.error().message);
                }
                (in_media ? description_.media.back().connections : description_.connections)
                    .push_back(std::move(*connection));
                break;
            }
            case 'b':
                if (auto checked = check_bandwidth(value); !checked) {
                    return failed(checked.error().message);
                }
                break;
            case 't': {
                const auto parts = fields(value);
                if (!parts || parts->size() != 2 || !number_field((*parts)[0]) ||
                    !number_field((*parts)[1])) {
                    return failed(fmt::format("the timing \"{}\" isn't \"<start> <stop>\"", value));
                }
                timing_seen_ = true;
                break;
            }
            case 'a': {
                auto attribute = read_attribute(value);
                if (!attribute) {
                    return failed(attribute.error().message);
                }
                (in_media ? description_.media.back().attributes : description_.attributes)
                    .push_back(std::move(*attribute));
                break;
            }
            default:
                break;
        }
        return {};
    }

    Result<SessionDescription> finish(size_t lines) {
        if (lines < 3) {
            return fail("the description ends before its session name");
        }
        if (!timing_seen_) {
            return fail("the description has no timing (\"t=\") line");
        }
        return std::move(description_);
    }

  private:
    static bool number_field(std::string_view text) { return number<uint64_t>(text).has_value(); }

    SessionDescription description_;
    int rank_ = 0;
    char previous_ = 's';
    bool timing_seen_ = false;
};

}  // namespace

const SdpAttribute* SdpMedia::find(std::string_view name) const {
    return find_in(attributes, name);
}

std::vector<std::string_view> SdpMedia::values(std::string_view name) const {
    return values_in(attributes, name);
}

const SdpAttribute* SessionDescription::find(std::string_view name) const {
    return find_in(attributes, name);
}

std::vector<std::string_view> SessionDescription::values(std::string_view name) const {
    return values_in(attributes, name);
}

Result<SessionDescription> parse_sdp(std::string_view text) {
    if (text.size() > max_sdp_size) {
        return fail(fmt::format("the description is {} bytes, more than the {} KiB allowed",
                                text.size(), max_sdp_size / 1024));
    }
    Reader reader;
    size_t number = 0;
    size_t read = 0;
    size_t start = 0;
    size_t first_blank = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? end : end - start);
        start = end == std::string_view::npos ? text.size() : end + 1;
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        ++number;
        if (line.empty()) {
            if (first_blank == 0) {
                first_blank = number;  // allowed only at the end
            }
            continue;
        }
        if (first_blank != 0) {
            return fail(fmt::format("line {}: an empty line inside the description", first_blank));
        }
        ++read;
        if (line.size() < 2 || line[1] != '=' || line[0] < 'a' || line[0] > 'z') {
            return fail(fmt::format("line {}: \"{}\" isn't \"<letter>=<value>\"", number,
                                    line.substr(0, 40)));
        }
        if (std::ranges::any_of(line, [](char c) { return c == '\0' || c == '\r'; })) {
            return fail(fmt::format("line {}: a NUL or carriage return inside the line", number));
        }
        TRY(reader.line(number, line[0], line.substr(2)));
    }
    return reader.finish(read);
}

}  // namespace tandra::webrtc
