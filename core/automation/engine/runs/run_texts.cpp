#include <cmath>

#include "automation/engine/runs/run_values.h"
#include "automation/variables/variable_context.h"
#include "base/unicode.h"
#include "model/text_tokens/text_tokens.h"

namespace tandra {

namespace {

TokenContext token_context(const FireContext& fire) {
    VariableContext studio = variable_context();
    TokenContext context;
    context.locale = std::move(studio.locale);
    context.category = std::move(studio.category);
    context.title = std::move(studio.title);
    context.tags = std::move(studio.tags);
    context.scene = std::move(studio.scene);
    context.random = std::move(studio.random);
    for (auto& [name, value] : studio.variables) {
        context.variables[name] = std::move(value);
    }
    for (const auto& [name, value] : fire.trigger_fields) {
        context.variables[name] = value;
    }
    context.now = studio.now;
    return context;
}

bool names_a_run_family(std::string_view name) {
    return name.starts_with("var.") || name.starts_with("local.") || name.starts_with("steps.");
}

std::string tile_refusal(uint64_t step, std::string_view name) {
    return "step " + std::to_string(step) + ": " + std::string(name) + " isn't a tile number";
}

}  // namespace

std::expected<std::string, std::string> render_run_text(EngineState& engine,
                                                        std::string_view text,
                                                        const FireContext& fire,
                                                        const RunState& run) {
    const LogicValues values = run_variables(engine, fire, run);
    TokenContext context = token_context(fire);
    std::string out;
    uint64_t counter = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find('{', at);
        if (open == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, open - at));
        if (open + 1 < text.size() && text[open + 1] == '{') {
            out.append("{{");  // left for the token expansion to read
            at = open + 2;
            continue;
        }
        const size_t stop = text.find_first_of("\n{}", open + 1);
        if (stop == std::string_view::npos || text[stop] != '}') {
            out += '{';
            at = open + 1;
            continue;
        }
        const std::string name(text.substr(open + 1, stop - open - 1));
        if (auto found = values.find(name); found != values.end()) {
            std::string generated;
            do {
                generated = "__run_value_" + std::to_string(++counter);
            } while (context.variables.contains(generated));
            context.variables[generated] = logic_value_text(found->second);
            out += "{var:" + generated + "}";
        } else if (names_a_run_family(name)) {
            return std::unexpected("the value \"" + name + "\" is unavailable");
        } else {
            out.append(text.substr(open, stop - open + 1));
        }
        at = stop + 1;
    }
    return expand_time_tokens(out, context);
}

std::expected<uint32_t, std::string> tile_number_from(EngineState& engine, std::string_view name,
                                                      uint64_t step, const FireContext& fire,
                                                      const RunState& run) {
    const LogicValues values = run_variables(engine, fire, run);
    auto found = values.find(std::string(name));
    if (found == values.end()) {
        return std::unexpected("step " + std::to_string(step) + ": nothing is called " +
                               std::string(name) + " (a pick step's label, then .tile)");
    }
    if (const double* number = std::get_if<double>(&found->second)) {
        if (std::isfinite(*number) && *number >= 1 && std::trunc(*number) == *number) {
            return *number >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(*number);
        }
        return std::unexpected(tile_refusal(step, name));
    }
    if (const std::string* text = std::get_if<std::string>(&found->second)) {
        std::string_view digits = trim_white_space(*text);
        if (digits.starts_with('+')) {
            digits.remove_prefix(1);
        }
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::unexpected(tile_refusal(step, name));
        }
        uint64_t value = 0;
        for (char c : digits) {
            value = value * 10 + static_cast<uint64_t>(c - '0');
            if (value > 4294967295u) {
                return std::unexpected(tile_refusal(step, name));
            }
        }
        if (value == 0) {
            return std::unexpected(tile_refusal(step, name));
        }
        return static_cast<uint32_t>(value);
    }
    return std::unexpected(tile_refusal(step, name));
}

}  // namespace tandra
