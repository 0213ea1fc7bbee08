#include "answers/replies/log_names.h"

#include <cstddef>
#include <string_view>

#include <fmt/format.h>

#include "base/unicode.h"

namespace tandra {
namespace {

// Characters a terminal or a log reader would not show as themselves.
bool prints(char32_t c) {
    if (c < 0x20 || (c >= 0x7f && c < 0xa0)) {
        return false;
    }
    switch (c) {
        case 0x00ad:  // soft hyphen
        case 0x061c:  // Arabic letter mark
        case 0x180e:
        case 0x2028:  // line separator
        case 0x2029:  // paragraph separator
        case 0xfeff:
            return false;
        default:
            break;
    }
    // Zero-width and bidirectional controls, which can make a line read differently.
    if ((c >= 0x200b && c <= 0x200f) || (c >= 0x202a && c <= 0x202e) ||
        (c >= 0x2060 && c <= 0x206f) || (c >= 0xfff9 && c <= 0xfffb)) {
        return false;
    }
    return true;
}

// Length of the well-formed UTF-8 sequence at `pos`, or 0 when the byte there starts none.
size_t well_formed_length(std::string_view text, size_t pos) {
    size_t next = pos;
    std::optional<char32_t> c = decode_utf8_at(text, next);
    if (!c) {
        return 0;
    }
    if (*c != replacement_character) {
        return next - pos;
    }
    // U+FFFD is either written as itself (EF BF BD) or the decoder's stand-in for bad bytes.
    return text.substr(pos, next - pos) == "\xEF\xBF\xBD" ? next - pos : 0;
}

}  // namespace

void append_preview_target_log_name(std::string& out, const PreviewTarget& target) {
    switch (target.kind) {
        case PreviewTarget::Kind::main:
            out += "Main";
            return;
        case PreviewTarget::Kind::vertical:
            out += "Vertical";
            return;
        case PreviewTarget::Kind::studio:
            out += "Studio";
            return;
        case PreviewTarget::Kind::projector:
            out += "Projector(";
            out += std::to_string(target.projector);
            out += ')';
            return;
    }
}

void append_broadcast_end_log_name(std::string& out, BroadcastEnd end) {
    switch (end) {
        case BroadcastEnd::completed:
            out += "Completed";
            return;
        case BroadcastEnd::deleted:
            out += "Deleted";
            return;
        case BroadcastEnd::already_over:
            out += "AlreadyOver";
            return;
    }
}

void append_loaded_from_log_name(std::string& out, const LoadedFrom& from) {
    if (std::holds_alternative<LoadedFromPrimary>(from)) {
        out += "Primary";
    } else if (std::holds_alternative<LoadedFromBackup>(from)) {
        out += "Backup";
    } else {
        out += "Autosave(";
        append_quoted_path(out, std::get<LoadedFromAutosave>(from).path);
        out += ')';
    }
}

void append_optional_path_log_name(std::string& out,
                                   const std::optional<std::filesystem::path>& path) {
    if (!path) {
        out += "None";
        return;
    }
    out += "Some(";
    append_quoted_path(out, *path);
    out += ')';
}

void append_quoted_path(std::string& out, const std::filesystem::path& path) {
    const std::string_view bytes = path.native();
    out += '"';
    size_t pos = 0;
    while (pos < bytes.size()) {
        const size_t length = well_formed_length(bytes, pos);
        if (length == 0) {
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(bytes[pos]));
            ++pos;
            continue;
        }
        size_t next = pos;
        const char32_t c = *decode_utf8_at(bytes, next);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case 0:
                out += "\\0";
                break;
            default:
                if (prints(c)) {
                    out.append(bytes.substr(pos, length));
                } else {
                    out += fmt::format("\\u{{{:x}}}", static_cast<uint32_t>(c));
                }
        }
        pos += length;
    }
    out += '"';
}

}  // namespace tandra
