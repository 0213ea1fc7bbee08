#include "words/word_matching.h"

#include <re2/re2.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/unicode.h"

namespace tandra::words {

namespace {

// Groups nest at most this deep in a words pattern.
constexpr size_t pattern_nesting_limit = 250;

std::u32string scalars(std::string_view text) {
    std::u32string out;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        out.push_back(*c);
    }
    return out;
}

// The deepest nesting of groups, classes and escapes skipped.
size_t nesting_depth(std::string_view pattern) {
    size_t depth = 0;
    size_t deepest = 0;
    bool in_class = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '\\') {
            ++i;
        } else if (in_class) {
            in_class = c != ']';
        } else if (c == '[') {
            in_class = true;
            if (i + 1 < pattern.size() && pattern[i + 1] == ']') {
                ++i;  // a ']' first in a class is a member
            }
        } else if (c == '(') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ')' && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

struct Built {
    std::unique_ptr<RE2> expression;
    std::optional<std::string> error;
};

Built build(std::string_view pattern) {
    if (nesting_depth(pattern) > pattern_nesting_limit) {
        return {nullptr, "the pattern nests groups deeper than " +
                             std::to_string(pattern_nesting_limit)};
    }
    RE2::Options options;
    options.set_case_sensitive(false);
    options.set_log_errors(false);
    options.set_max_mem(static_cast<int64_t>(words_pattern_size_limit));
    auto expression = std::make_unique<RE2>(re2::StringPiece(pattern.data(), pattern.size()),
                                            options);
    if (expression->ok()) {
        return {std::move(expression), std::nullopt};
    }
    if (expression->error_code() == RE2::ErrorPatternTooLarge) {
        return {nullptr, "Compiled regex exceeds size limit of " +
                             std::to_string(words_pattern_size_limit) + " bytes."};
    }
    return {nullptr, expression->error()};
}

}  // namespace

std::string normalize_words(std::string_view text) {
    std::string out;
    std::string run;
    auto flush = [&] {
        if (run.empty()) {
            return;
        }
        if (!out.empty()) {
            out += ' ';
        }
        out += to_lower(run);
        run.clear();
    };
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        if (is_alphabetic(*c) || is_number(*c)) {
            append_utf8(run, *c);
        } else {
            flush();
        }
    }
    flush();
    return out;
}

size_t edit_distance(std::u32string_view a, std::u32string_view b) {
    std::vector<size_t> above(b.size() + 1);
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        above[j] = j;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        row[0] = i + 1;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = above[j - 1] + (a[i] == b[j - 1] ? 0 : 1);
            row[j] = std::min({above[j] + 1, row[j - 1] + 1, change});
        }
        std::swap(above, row);
    }
    return above[b.size()];
}

float score_words(std::string_view pattern, WordsMode mode, std::string_view text) {
    if (mode == WordsMode::regex) {
        const Built built = build(pattern);
        if (!built.expression) {
            return 0;
        }
        return RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *built.expression)
                   ? 1.0f
                   : 0.0f;
    }
    const std::u32string p = scalars(normalize_words(pattern));
    const std::u32string t = scalars(normalize_words(text));
    const size_t m = p.size();
    const size_t n = t.size();
    if (m == 0) {
        return 0;
    }
    if (mode == WordsMode::exact) {
        return 1.0f - static_cast<float>(edit_distance(p, t)) / static_cast<float>(std::max(m, n));
    }
    if (t.find(p) != std::u32string::npos) {
        return 1;
    }
    // Windows one shorter to one longer than the pattern, each scored against the pattern's
    // length, so that a misread letter inside a longer text still scores 1 - 1/m.
    float best = 0;
    for (size_t k = m >= 2 ? m - 1 : 1; k <= m + 1 && k <= n; ++k) {
        for (size_t i = 0; i + k <= n; ++i) {
            const float s = 1.0f - static_cast<float>(edit_distance(p, std::u32string_view(t).substr(i, k))) /
                                       static_cast<float>(m);
            best = std::max(best, s);
        }
    }
    return best;
}

std::optional<std::string> check_words_pattern(std::string_view pattern) {
    return build(pattern).error;
}

}  // namespace tandra::words
