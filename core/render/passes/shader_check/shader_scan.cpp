#include "render/passes/shader_check/shader_scan.h"

#include <array>
#include <charconv>
#include <vector>

#include <fmt/format.h>

namespace tandra::render {
namespace {

constexpr std::string_view declared_reason =
    "Studio gives a shader its pictures and settings; it can't declare its own";
constexpr std::string_view loop_reason =
    "a shader can't loop without a fixed count (use a for loop)";
constexpr std::string_view for_reason =
    "a for loop needs a count the shader states, of at most 1024 (for (var i = 0; i < 16; i++))";
constexpr std::string_view size_reason = "a shader's text is at most 256 KiB";

struct Token {
    std::string_view text;
    std::string_view reason;
    bool whole_word;
};

constexpr std::array<Token, 11> forbidden = {{
    {"@group", declared_reason, false},
    {"@binding", declared_reason, false},
    {"@vertex", declared_reason, false},
    {"@fragment", declared_reason, false},
    {"@compute", declared_reason, false},
    {"var<storage", declared_reason, false},
    {"var<uniform", declared_reason, false},
    {"var<workgroup", declared_reason, false},
    {"textureStore", declared_reason, false},
    {"loop", loop_reason, true},
    {"while", loop_reason, true},
}};

// Letters and digits of any script and "_"; every byte of a multi-byte character counts.
bool word_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           u >= 0x80;
}

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool has_word(std::string_view code, std::string_view word) {
    for (size_t at = code.find(word); at != std::string_view::npos; at = code.find(word, at + 1)) {
        const size_t after = at + word.size();
        if ((at == 0 || !word_char(code[at - 1])) &&
            (after >= code.size() || !word_char(code[after]))) {
            return true;
        }
    }
    return false;
}

std::string refusal(size_t line, std::string_view token, std::string_view reason) {
    return fmt::format("line {}: `{}` isn't allowed: {}", line, token, reason);
}

// The lines of the text, "\r" before "\n" dropped, each cut at its first "//".
std::vector<std::string_view> code_parts(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r' && next <= text.size() && end < text.size()) {
            line.remove_suffix(1);
        }
        if (const size_t comment = line.find("//"); comment != std::string_view::npos) {
            line = line.substr(0, comment);
        }
        lines.push_back(line);
        start = next;
    }
    return lines;
}

// The text as the compiler reads it: comments (nested block comments too) become blanks, line
// breaks stay, so a declaration can't hide behind blanks or comments between its tokens.
std::string without_comments(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i + 1 < out.size();) {
        if (out[i] == '/' && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') {
                out[i++] = ' ';
            }
        } else if (out[i] == '/' && out[i + 1] == '*') {
            int depth = 0;
            while (i < out.size()) {
                if (i + 1 < out.size() && out[i] == '/' && out[i + 1] == '*') {
                    ++depth;
                    out[i] = out[i + 1] = ' ';
                    i += 2;
                } else if (i + 1 < out.size() && out[i] == '*' && out[i + 1] == '/') {
                    --depth;
                    out[i] = out[i + 1] = ' ';
                    i += 2;
                    if (depth == 0) {
                        break;
                    }
                } else {
                    if (out[i] != '\n') {
                        out[i] = ' ';
                    }
                    ++i;
                }
            }
        } else {
            ++i;
        }
    }
    return out;
}

class Reader {
  public:
    explicit Reader(std::string_view code) : code_(code) {}

    size_t line_of(size_t at) const {
        size_t line = 1;
        for (size_t i = 0; i < at && i < code_.size(); ++i) {
            line += code_[i] == '\n';
        }
        return line;
    }
    size_t skip_blanks(size_t at) const {
        while (at < code_.size() && blank(code_[at])) {
            ++at;
        }
        return at;
    }
    std::string_view word_at(size_t at) const {
        size_t end = at;
        while (end < code_.size() && word_char(code_[end])) {
            ++end;
        }
        return code_.substr(at, end - at);
    }
    // Every start of `word` as a whole word.
    std::vector<size_t> words(std::string_view word) const {
        std::vector<size_t> found;
        for (size_t at = code_.find(word); at != std::string_view::npos;
             at = code_.find(word, at + 1)) {
            const size_t after = at + word.size();
            if ((at == 0 || !word_char(code_[at - 1])) &&
                (after >= code_.size() || !word_char(code_[after]))) {
                found.push_back(at);
            }
        }
        return found;
    }
    // The position after the bracket that closes the one at `open`, or npos.
    size_t after_closing(size_t open, char opening, char closing) const {
        int depth = 0;
        for (size_t i = open; i < code_.size(); ++i) {
            if (code_[i] == opening) {
                ++depth;
            } else if (code_[i] == closing && --depth == 0) {
                return i + 1;
            }
        }
        return std::string_view::npos;
    }
    std::string_view code() const { return code_; }

  private:
    std::string_view code_;
};

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && blank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && blank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// A decimal integer literal with an optional i or u suffix.
std::optional<long long> integer(std::string_view s) {
    s = trimmed(s);
    if (!s.empty() && (s.back() == 'i' || s.back() == 'u')) {
        s.remove_suffix(1);
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || error != std::errc{} || end != s.data() + s.size() || value < -1000000 ||
        value > 1000000) {
        return std::nullopt;
    }
    return value;
}

// "var i = 0", "var i: i32 = 0" or "var i = 0u": the counter's name and start.
std::optional<std::pair<std::string_view, long long>> counter_start(std::string_view init) {
    init = trimmed(init);
    if (!init.starts_with("var") || init.size() < 4 || !blank(init[3])) {
        return std::nullopt;
    }
    init = trimmed(init.substr(3));
    size_t name_end = 0;
    while (name_end < init.size() && word_char(init[name_end])) {
        ++name_end;
    }
    const std::string_view name = init.substr(0, name_end);
    const size_t equals = init.find('=');
    if (name.empty() || equals == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view between = trimmed(init.substr(name_end, equals - name_end));
    if (!between.empty() && between != ": i32" && between != ": u32" && between != ":i32" &&
        between != ":u32") {
        return std::nullopt;
    }
    const std::optional<long long> start = integer(init.substr(equals + 1));
    if (!start) {
        return std::nullopt;
    }
    return std::pair(name, *start);
}

// "i < 16" or "i <= 15": one past the last count.
std::optional<long long> counter_end(std::string_view condition, std::string_view name) {
    condition = trimmed(condition);
    if (!condition.starts_with(name)) {
        return std::nullopt;
    }
    condition = trimmed(condition.substr(name.size()));
    if (condition.starts_with("<=")) {
        const auto bound = integer(condition.substr(2));
        return bound ? std::optional(*bound + 1) : std::nullopt;
    }
    if (condition.starts_with("<") && !condition.starts_with("<<")) {
        return integer(condition.substr(1));
    }
    return std::nullopt;
}

// "i++", "i += 2" or "i = i + 2": the step, at least 1.
std::optional<long long> counter_step(std::string_view update, std::string_view name) {
    update = trimmed(update);
    if (!update.starts_with(name)) {
        return std::nullopt;
    }
    update = trimmed(update.substr(name.size()));
    if (update == "++") {
        return 1;
    }
    std::optional<long long> step;
    if (update.starts_with("+=")) {
        step = integer(update.substr(2));
    } else if (update.starts_with("=") && !update.starts_with("==")) {
        std::string_view sum = trimmed(update.substr(1));
        if (sum.starts_with(name)) {
            sum = trimmed(sum.substr(name.size()));
            if (sum.starts_with("+")) {
                step = integer(sum.substr(1));
            }
        }
    }
    return step && *step >= 1 ? step : std::nullopt;
}

// The body changes the counter (an assignment, ++ or --, or its address taken).
bool body_changes(std::string_view body, std::string_view name) {
    const Reader reader(body);
    for (size_t at : reader.words(name)) {
        const size_t after = reader.skip_blanks(at + name.size());
        const std::string_view rest = body.substr(after);
        if ((rest.starts_with("=") && !rest.starts_with("==")) || rest.starts_with("++") ||
            rest.starts_with("--") ||
            (rest.size() >= 2 && rest[1] == '=' &&
             std::string_view("+-*/%&|^").find(rest[0]) != std::string_view::npos) ||
            rest.starts_with("<<=") || rest.starts_with(">>=")) {
            return true;
        }
        size_t before = at;
        while (before > 0 && blank(body[before - 1])) {
            --before;
        }
        if (before > 0 && body[before - 1] == '&' && (before < 2 || body[before - 2] != '&')) {
            return true;
        }
    }
    return false;
}

// Whether the for loop at `at` counts at most shader_loop_limit times.
bool bounded_for(const Reader& reader, size_t at) {
    const std::string_view code = reader.code();
    const size_t open = reader.skip_blanks(at + 3);
    if (open >= code.size() || code[open] != '(') {
        return false;
    }
    const size_t close = reader.after_closing(open, '(', ')');
    if (close == std::string_view::npos) {
        return false;
    }
    const std::string_view head = code.substr(open + 1, close - open - 2);
    const size_t first = head.find(';');
    const size_t second = first == std::string_view::npos ? first : head.find(';', first + 1);
    if (second == std::string_view::npos || head.find(';', second + 1) != std::string_view::npos) {
        return false;
    }
    const auto start = counter_start(head.substr(0, first));
    if (!start) {
        return false;
    }
    const auto end = counter_end(head.substr(first + 1, second - first - 1), start->first);
    const auto step = counter_step(head.substr(second + 1), start->first);
    if (!end || !step) {
        return false;
    }
    const long long span = *end - start->second;
    const long long count = span <= 0 ? 0 : (span + *step - 1) / *step;
    if (count > shader_loop_limit) {
        return false;
    }
    const size_t body_open = reader.skip_blanks(close);
    if (body_open >= code.size() || code[body_open] != '{') {
        return false;
    }
    const size_t body_close = reader.after_closing(body_open, '{', '}');
    const std::string_view body = code.substr(
        body_open, (body_close == std::string_view::npos ? code.size() : body_close) - body_open);
    return !body_changes(body, start->first);
}

// Declarations spelled with blanks or comments between their tokens ("@ group", "var <storage").
std::optional<std::string> spaced_declaration(const Reader& reader) {
    const std::string_view code = reader.code();
    struct Found {
        size_t at;
        std::string token;
    };
    std::optional<Found> first;
    auto keep = [&](size_t at, std::string token) {
        if (!first || at < first->at) {
            first = Found{at, std::move(token)};
        }
    };
    for (size_t at = code.find('@'); at != std::string_view::npos; at = code.find('@', at + 1)) {
        const std::string_view word = reader.word_at(reader.skip_blanks(at + 1));
        for (std::string_view stage : {"group", "binding", "vertex", "fragment", "compute"}) {
            if (word == stage) {
                keep(at, fmt::format("@{}", stage));
            }
        }
    }
    for (size_t at : reader.words("var")) {
        const size_t angle = reader.skip_blanks(at + 3);
        if (angle < code.size() && code[angle] == '<') {
            const std::string_view word = reader.word_at(reader.skip_blanks(angle + 1));
            for (std::string_view space : {"storage", "uniform", "workgroup"}) {
                if (word == space) {
                    keep(at, fmt::format("var<{}", space));
                }
            }
        }
    }
    if (!first) {
        return std::nullopt;
    }
    return refusal(reader.line_of(first->at), first->token, declared_reason);
}

}  // namespace

std::optional<std::string> scan_shader_text(std::string_view text, bool allow_loops) {
    if (text.size() > shader_text_limit) {
        return std::string(size_reason);
    }
    const std::vector<std::string_view> lines = code_parts(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        for (const Token& token : forbidden) {
            if (allow_loops && token.whole_word) {
                continue;
            }
            const bool found = token.whole_word
                                   ? has_word(lines[i], token.text)
                                   : lines[i].find(token.text) != std::string_view::npos;
            if (found) {
                return refusal(i + 1, token.text, token.reason);
            }
        }
    }
    const std::string code = without_comments(text);
    const Reader reader(code);
    if (auto spaced = spaced_declaration(reader)) {
        return spaced;
    }
    if (!allow_loops) {
        for (size_t at : reader.words("for")) {
            if (!bounded_for(reader, at)) {
                return refusal(reader.line_of(at), "for", for_reason);
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> missing_entry_function(ShaderKind kind, std::string_view text) {
    const std::string_view name = kind == ShaderKind::effect ? "effect" : "transition";
    const std::string entry = fmt::format("fn {}(", name);
    for (std::string_view line : code_parts(text)) {
        if (line.find(entry) != std::string_view::npos) {
            return std::nullopt;
        }
    }
    return fmt::format("a shader defines fn {}(uv: vec2<f32>) -> vec4<f32>", name);
}

}  // namespace tandra::render
