#include "model/text_tokens/shot_file_names.h"

#include <variant>

#include "base/unicode.h"
#include "model/text_tokens/text_tokens.h"

namespace tandra {
namespace {

constexpr size_t longest_stem = 150;  // Unicode scalar values

bool refused_in_file_names(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == U'"' || c == U'*' || c == U'/' ||
           c == U':' || c == U'<' || c == U'>' || c == U'?' || c == U'\\' || c == U'|';
}

std::string sanitized(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        append_utf8(out, refused_in_file_names(*c) ? U'_' : *c);
    }
    return out;
}

std::string_view without_trailing_dots(std::string_view text) {
    while (!text.empty() && text.back() == '.') {
        text.remove_suffix(1);
    }
    return text;
}

std::string_view without_leading_dots(std::string_view text) {
    while (!text.empty() && text.front() == '.') {
        text.remove_prefix(1);
    }
    return text;
}

std::string_view first_scalars(std::string_view text, size_t count) {
    size_t pos = 0;
    for (size_t n = 0; n < count && decode_utf8_at(text, pos); ++n) {
    }
    return text.substr(0, pos);
}

// Sanitized, without blanks and dots at its ends, and cut to the longest stem.
std::string tidied(std::string_view text) {
    const std::string clean = sanitized(text);
    std::string_view t = trim_white_space(clean);
    t = trim_white_space(without_leading_dots(without_trailing_dots(t)));
    t = trim_white_space(first_scalars(t, longest_stem));
    return std::string(t);
}

void replace_all(std::string& text, std::string_view token, std::string_view by) {
    for (size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + by.size())) {
        text.replace(at, token.size(), by);
    }
}

std::string expanded(std::string_view text, const LocalTime& moment) {
    TokenContext context;
    context.now = moment;
    return expand_time_tokens(text, context);
}

std::string date_form(std::string_view word, const ShotNameContext& context) {
    return std::string(word) + " " + context.date + " " + context.time;
}

}  // namespace

std::string shot_file_stem(std::string_view word, const ShotName& name,
                           const ShotNameContext& context) {
    std::string raw;
    if (std::holds_alternative<ShotNameDate>(name)) {
        raw = date_form(word, context);
    } else if (std::holds_alternative<ShotNameRandom>(name)) {
        raw = std::string(word) + " " + context.random;
    } else {
        raw = std::get<ShotNamePattern>(name).pattern;
        replace_all(raw, "{date}", context.date);
        replace_all(raw, "{time}", context.time);
        replace_all(raw, "{what}", context.what);
        replace_all(raw, "{title}", context.title);
        replace_all(raw, "{category}", context.category);
        replace_all(raw, "{random}", context.random);
        raw = expanded(raw, context.moment);
    }
    std::string stem = tidied(raw);
    return stem.empty() ? date_form(word, context) : stem;
}

std::string shot_file_name(const ShotName& name, const ShotNameContext& context) {
    std::string stem = shot_file_stem("Screenshot", name, context);
    if (std::holds_alternative<ShotNamePattern>(name)) {
        return stem;
    }
    std::string with_what = tidied(stem + " " + context.what);
    return with_what.empty() ? stem : with_what;
}

std::string expand_folder_tokens(std::string_view folder, const LocalTime& moment) {
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t cut = folder.find_first_of("/\\", start);
        const std::string_view segment =
            folder.substr(start, cut == std::string_view::npos ? std::string_view::npos
                                                               : cut - start);
        const std::string filled = expanded(segment, moment);
        if (filled == segment) {
            out += segment;
        } else {
            const std::string clean = sanitized(filled);
            out += without_trailing_dots(trim_white_space(clean));
        }
        if (cut == std::string_view::npos) {
            return out;
        }
        out += folder[cut];
        start = cut + 1;
    }
}

}  // namespace tandra
