#include "automation/engine/runs/run_values.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <mutex>

#include <re2/re2.h>

#include "automation/engine/engine_state.h"
#include "automation/variables/session_variables.h"

namespace tandra {

namespace {

std::string unavailable(std::string_view name) {
    return "the value \"" + std::string(name) + "\" is unavailable";
}

ValueResult checked(LogicValue value) {
    if (const double* number = std::get_if<double>(&value); number && !std::isfinite(*number)) {
        return std::unexpected("a number must be finite");
    }
    if (const std::string* text = std::get_if<std::string>(&value);
        text && text->size() > most_text_bytes) {
        return std::unexpected("text holds at most 4096 bytes");
    }
    return value;
}

// 2^64 as a double: durations must stay below it.
constexpr double duration_limit = 18446744073709551616.0;

ValueResult combine(Arithmetic op, const LogicValue& left, const LogicValue& right) {
    const double* a = std::get_if<double>(&left);
    const double* b = std::get_if<double>(&right);
    if (a && b) {
        double result = 0;
        switch (op) {
            case Arithmetic::add: result = *a + *b; break;
            case Arithmetic::subtract: result = *a - *b; break;
            case Arithmetic::multiply: result = *a * *b; break;
            case Arithmetic::divide:
                if (*b == 0) {
                    return std::unexpected("cannot divide by zero");
                }
                result = *a / *b;
                break;
        }
        if (!std::isfinite(result)) {
            return std::unexpected("arithmetic produced a number that is too large");
        }
        return result;
    }
    const LogicDuration* da = std::get_if<LogicDuration>(&left);
    const LogicDuration* db = std::get_if<LogicDuration>(&right);
    if (da && db) {
        if (op != Arithmetic::add && op != Arithmetic::subtract) {
            return std::unexpected("durations can be added or subtracted");
        }
        uint64_t out = 0;
        const bool overflow = op == Arithmetic::add ? __builtin_add_overflow(da->ms, db->ms, &out)
                                                    : __builtin_sub_overflow(da->ms, db->ms, &out);
        if (overflow) {
            return std::unexpected("the duration is negative or too large");
        }
        return LogicDuration{out};
    }
    if (da && b && (op == Arithmetic::multiply || op == Arithmetic::divide)) {
        if (op == Arithmetic::divide && *b == 0) {
            return std::unexpected("cannot divide by zero");
        }
        const double ms = op == Arithmetic::multiply ? static_cast<double>(da->ms) * *b
                                                     : static_cast<double>(da->ms) / *b;
        // Never cast a value out of range: NaN, infinities, negatives and fractions are refused.
        if (!std::isfinite(ms) || ms < 0 || ms >= duration_limit || std::trunc(ms) != ms) {
            return std::unexpected("a duration needs a whole, nonnegative number of milliseconds");
        }
        return LogicDuration{static_cast<uint64_t>(ms)};
    }
    return std::unexpected("arithmetic needs two numbers, or compatible durations");
}

std::shared_ptr<const RE2> cached_pattern(const std::string& pattern) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const RE2>, std::less<>> cache;
    std::lock_guard guard(lock);
    if (auto found = cache.find(pattern); found != cache.end()) {
        return found->second;
    }
    RE2::Options options;
    options.set_max_mem(1 << 20);
    options.set_log_errors(false);
    auto compiled = std::make_shared<const RE2>(pattern, options);
    if (cache.size() >= 256) {
        cache.clear();  // bounded: a run that makes patterns from chat cannot grow it
    }
    cache.emplace(pattern, compiled);
    return compiled;
}

// A decimal number with an optional sign, as a whole text (no spaces).
std::optional<double> parse_number(std::string_view text) {
    if (text.starts_with('+') && text.size() > 1 && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);  // from_chars takes only a minus
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string number_text(double number) {
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    if (error != std::errc()) {
        return "null";
    }
    return std::string(buffer, end);
}

std::string logic_value_text(const LogicValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, double>) {
                return number_text(v);
            } else if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<V, bool>) {
                return v ? "true" : "false";
            } else {
                return std::to_string(v.ms) + " ms";
            }
        },
        value);
}

ValueResult evaluate_expression(const Expression& expression, const LogicValues& variables,
                                size_t level) {
    if (level > most_nesting) {
        return std::unexpected("expressions can nest at most 8 levels");
    }
    if (const auto* literal = std::get_if<ExpressionLiteral>(&expression)) {
        return checked(literal->value);
    }
    if (const auto* reference = std::get_if<ExpressionReference>(&expression)) {
        auto found = variables.find(reference->name);
        if (found == variables.end()) {
            return std::unexpected(unavailable(reference->name));
        }
        return checked(found->second);
    }
    if (const auto* text = std::get_if<ExpressionTemplate>(&expression)) {
        auto rendered = render_expression_template(text->text, variables);
        if (!rendered) {
            return std::unexpected(std::move(rendered).error());
        }
        return checked(LogicValue(std::move(*rendered)));
    }
    const auto& arithmetic = std::get<ExpressionArithmetic>(expression);
    auto left = evaluate_expression(*arithmetic.left, variables, level + 1);
    if (!left) {
        return left;
    }
    auto right = evaluate_expression(*arithmetic.right, variables, level + 1);
    if (!right) {
        return right;
    }
    auto combined = combine(arithmetic.op, *left, *right);
    if (!combined) {
        return combined;
    }
    return checked(std::move(*combined));
}

std::expected<bool, std::string> compare_values(const LogicValue& left, Compare op,
                                                const LogicValue& right) {
    if (left.index() != right.index()) {
        return std::unexpected("compare values of the same type");
    }
    if (op == Compare::contains || op == Compare::matches_regex) {
        const auto* a = std::get_if<std::string>(&left);
        const auto* b = std::get_if<std::string>(&right);
        if (!a || !b) {
            return std::unexpected("contains and regular expressions need text");
        }
        if (a->size() > most_text_bytes || b->size() > most_text_bytes) {
            return std::unexpected("matching text holds at most 4096 bytes");
        }
        if (op == Compare::contains) {
            return a->find(*b) != std::string::npos;
        }
        auto pattern = cached_pattern(*b);
        if (!pattern->ok()) {
            return std::unexpected("type a valid regular expression");
        }
        return RE2::PartialMatch(*a, *pattern);
    }
    if (const double* a = std::get_if<double>(&left)) {
        const double b = std::get<double>(right);
        if (!std::isfinite(*a) || !std::isfinite(b)) {
            return std::unexpected("a number must be finite");
        }
        switch (op) {
            case Compare::equals: return *a == b;
            case Compare::not_equals: return *a != b;
            case Compare::greater_than: return *a > b;
            default: return *a < b;
        }
    }
    if (op == Compare::equals) {
        return left == right;
    }
    if (op == Compare::not_equals) {
        return left != right;
    }
    const auto* a = std::get_if<LogicDuration>(&left);
    if (!a) {
        return std::unexpected("greater or less than needs numbers or durations");
    }
    const auto& b = std::get<LogicDuration>(right);
    return op == Compare::greater_than ? a->ms > b.ms : a->ms < b.ms;
}

std::expected<std::string, std::string> render_expression_template(std::string_view text,
                                                                   const LogicValues& variables) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
            out += '{';
            i += 2;
        } else if (c == '}' && i + 1 < text.size() && text[i + 1] == '}') {
            out += '}';
            i += 2;
        } else if (c == '}') {
            return std::unexpected("a closing brace needs an opening brace");
        } else if (c == '{') {
            const size_t close = text.find_first_of("{}", i + 1);
            if (close == std::string_view::npos || text[close] == '{') {
                return std::unexpected("close each template value with a brace");
            }
            const std::string_view name = text.substr(i + 1, close - i - 1);
            auto found = variables.find(std::string(name));
            if (found == variables.end()) {
                return std::unexpected(unavailable(name));
            }
            out += logic_value_text(found->second);
            i = close + 1;
        } else {
            out += c;
            ++i;
        }
        if (out.size() > most_text_bytes) {
            return std::unexpected("text holds at most 4096 bytes");
        }
    }
    return out;
}

LogicValues run_variables(EngineState& engine, const FireContext& fire, const RunState& run) {
    LogicValues map;
    for (const auto& [name, text] : fire.trigger_fields) {
        map[name] = text;
    }
    for (const char* numeric : {"trigger.amount", "chat.amount", "amount.value", "raid.viewers",
                                "audio.db", "trigger.value"}) {
        auto field = fire.trigger_fields.find(numeric);
        if (field == fire.trigger_fields.end()) {
            continue;
        }
        if (auto number = parse_number(field->second); number && std::isfinite(*number)) {
            map[numeric] = *number;
        }
    }
    constexpr std::string_view prefix = "trigger.";
    for (const auto& [name, text] : fire.trigger_fields) {
        if (name.size() >= prefix.size() && name.starts_with(prefix)) {
            LogicValue value = map[name];
            map[name.substr(prefix.size())] = std::move(value);
        }
    }
    for (const auto& [name, text] : variables_snapshot()) {
        map["var." + name] = text;
    }
    {
        auto session = engine.session_variables.strict();
        for (const auto& [name, value] : *session) {
            map["var." + name] = value;
        }
    }
    for (const auto& [name, value] : run.locals) {
        map["local." + name] = value;
    }
    for (const auto& [name, value] : run.outputs) {
        map[name] = value;
    }
    return map;
}

std::optional<double> trigger_amount(const std::map<std::string, std::string>& fields) {
    for (const char* name : {"amount.value", "trigger.amount"}) {
        auto field = fields.find(name);
        if (field == fields.end()) {
            continue;
        }
        if (auto number = parse_number(trimmed(field->second))) {
            return number;
        }
    }
    return std::nullopt;
}

}  // namespace tandra
