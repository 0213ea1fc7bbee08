#include "model/rules/step_operations.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "base/overloaded.h"
#include "base/unicode.h"
#include "model/rules/condition_facts.h"

namespace tandra {
namespace {

const StepVariant& variant_of(const Step& step) {
    return step;
}

size_t step_depth(const Step& step) {
    return std::visit(Overloaded{
                          [](const StepRepeat& s) { return 1 + step_list_depth(s.steps); },
                          [](const StepWhile& s) { return 1 + step_list_depth(s.steps); },
                          [](const StepFor& s) { return 1 + step_depth(*s.action); },
                          [](const StepLabel& s) { return 1 + step_depth(*s.action); },
                          [](const StepIf& s) {
                              return 1 + std::max(step_list_depth(s.then),
                                                  step_list_depth(s.otherwise));
                          },
                          [](const auto&) -> size_t { return 0; },
                      },
                      variant_of(step));
}

void add_shot_id(const Shot& shot, std::vector<Uuid>& ids) {
    std::visit(Overloaded{
                   [&](const ShotScene& s) { ids.push_back(s.scene); },
                   [&](const ShotSource& s) { ids.push_back(s.source); },
                   [&](const ShotCaptures& s) {
                       if (s.scene) {
                           ids.push_back(*s.scene);
                       }
                   },
                   [](const ShotProgram&) {},
               },
               shot);
}

void add_if(const std::optional<Uuid>& id, std::vector<Uuid>& ids) {
    if (id) {
        ids.push_back(*id);
    }
}

}  // namespace

namespace {

void flatten_step(const Step& step, std::vector<const Step*>& out) {
    out.push_back(&step);
    std::visit(Overloaded{
                   [&](const StepRepeat& s) { flatten_steps(s.steps, out); },
                   [&](const StepWhile& s) { flatten_steps(s.steps, out); },
                   [&](const StepFor& s) { flatten_step(*s.action, out); },
                   [&](const StepLabel& s) { flatten_step(*s.action, out); },
                   [&](const StepIf& s) {
                       flatten_steps(s.then, out);
                       flatten_steps(s.otherwise, out);
                   },
                   [](const auto&) {},
               },
               variant_of(step));
}

}  // namespace

void flatten_steps(const std::vector<Step>& steps, std::vector<const Step*>& out) {
    for (const Step& step : steps) {
        flatten_step(step, out);
    }
}

size_t step_list_depth(const std::vector<Step>& steps) {
    size_t depth = 0;
    for (const Step& step : steps) {
        depth = std::max(depth, step_depth(step));
    }
    return depth;
}

std::vector<Uuid> step_node_ids(const Step& step) {
    std::vector<Uuid> ids;
    std::visit(Overloaded{
                   [&](const StepMoveToFraming& s) {
                       ids = {s.item, s.framing};
                   },
                   [&](const StepSetItemVisible& s) { ids = {s.item}; },
                   [&](const StepToggleItem& s) { ids = {s.item}; },
                   [&](const StepRestartItem& s) { ids = {s.item}; },
                   [&](const StepSetFilterEnabled& s) { ids = {s.filter}; },
                   [&](const StepFadeFilter& s) { ids = {s.filter}; },
                   [&](const StepToggleFilter& s) { ids = {s.filter}; },
                   [&](const StepReplayFilter& s) { ids = {s.filter}; },
                   [&](const StepRewindFilter& s) { ids = {s.filter}; },
                   [&](const StepSwitchScene& s) { ids = {s.scene}; },
                   [&](const StepShowInMirror& s) {
                       ids = {s.mirror};
                       add_if(s.source, ids);
                   },
                   [&](const StepSetText& s) { ids = {s.source}; },
                   [&](const StepSetMuted& s) { ids = {s.source}; },
                   [&](const StepSetVolume& s) { ids = {s.source}; },
                   [&](const StepRestartMedia& s) { ids = {s.source}; },
                   [&](const StepSetPluginSetting& s) { ids = {s.source}; },
                   [&](const StepTriggerPluginAction& s) { ids = {s.source}; },
                   [&](const StepTimer& s) { ids = {s.source}; },
                   [&](const StepNeonSign& s) { ids = {s.source}; },
                   [&](const StepNeonBurst& s) { ids = {s.source}; },
                   [&](const StepNeonColors& s) { ids = {s.source}; },
                   [&](const StepScreenshot& s) { add_shot_id(s.of, ids); },
                   [&](const StepFreezeStill& s) {
                       add_shot_id(s.of, ids);
                       std::visit(Overloaded{
                                      [&](const StillIntoSource& i) { ids.push_back(i.source); },
                                      [&](const StillIntoNewLayer& i) { add_if(i.scene, ids); },
                                  },
                                  s.into);
                   },
                   [&](const StepWaitTransition& s) { add_if(s.item, ids); },
                   [&](const StepWaitUntil& s) { ids = condition_node_ids(s.when); },
                   [&](const StepWhile& s) { ids = condition_node_ids(s.when); },
                   [&](const StepIf& s) { ids = condition_node_ids(s.when); },
                   [&](const StepClipWall& s) {
                       ids = {s.source};
                       if (const auto* swap = std::get_if<wall_ops::Swap>(&s.op)) {
                           add_if(swap->show, ids);
                       }
                   },
                   [&](const StepClipWallPick& s) {
                       ids = {s.source};
                       add_if(s.scene, ids);
                   },
                   [&](const StepFreeze& s) {
                       add_if(s.node, ids);
                       add_if(s.wall, ids);
                   },
                   [](const auto&) {},
               },
               variant_of(step));
    return ids;
}

size_t common_prefix_chars(std::string_view a, std::string_view b) {
    size_t pa = 0;
    size_t pb = 0;
    size_t count = 0;
    while (true) {
        std::optional<char32_t> ca = decode_utf8_at(a, pa);
        std::optional<char32_t> cb = decode_utf8_at(b, pb);
        if (!ca || !cb || *ca != *cb) {
            return count;
        }
        ++count;
    }
}

namespace {

// The first `n` scalar values of `text`.
std::string first_chars(std::string_view text, size_t n) {
    size_t pos = 0;
    for (size_t i = 0; i < n && decode_utf8_at(text, pos); ++i) {
    }
    return std::string(text.substr(0, pos));
}

}  // namespace

TypingFrame typing_text_at(std::string_view before, std::string_view after, size_t step) {
    const size_t n_old = count_scalars(before);
    const size_t n_new = count_scalars(after);
    const size_t prefix = common_prefix_chars(before, after);
    const size_t deletions = n_old - prefix;
    const size_t total = deletions + (n_new - prefix);
    const size_t k = std::min(step, total);
    if (k <= deletions) {
        return {first_chars(before, n_old - k), total};
    }
    return {first_chars(after, prefix + (k - deletions)), total};
}

TimerOp scale_timer_ms(const TimerOp& op, bool per_amount, std::optional<double> amount) {
    const bool has_ms = std::holds_alternative<TimerAdd>(op) ||
                        std::holds_alternative<TimerRemove>(op) ||
                        std::holds_alternative<TimerSet>(op);
    if (!per_amount || !has_ms) {
        return op;
    }
    double factor = 1;
    if (amount && *amount == 0) {
        factor = 0;
    } else if (amount && std::isfinite(*amount) && *amount > 0) {
        factor = *amount;
    }
    constexpr double limit = 36'000'000'000.0;
    const double product = static_cast<double>(timer_op_ms(op)) * factor;
    // NaN fails both comparisons and stays 0.
    double scaled = 0;
    if (product > 0) {
        scaled = std::min(std::round(product), limit);
    }
    TimerOp out = op;
    std::visit(
        [&](auto& o) {
            if constexpr (requires { o.ms; }) {
                o.ms = static_cast<int64_t>(scaled);
            }
        },
        out);
    return out;
}

bool is_valid_variable_name(std::string_view name) {
    if (name.empty() || trim_white_space(name).size() != name.size()) {
        return false;
    }
    if (count_scalars(name) > 64) {
        return false;
    }
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(name, pos)) {
        const bool ascii_alnum =
            (*c >= U'0' && *c <= U'9') || (*c >= U'a' && *c <= U'z') || (*c >= U'A' && *c <= U'Z');
        const bool mark = *c == U' ' || *c == U'-' || *c == U'.' || *c == U':' || *c == U'_';
        if (!ascii_alnum && !mark && !is_alphabetic(*c) && !is_number(*c)) {
            return false;
        }
    }
    return true;
}

}  // namespace tandra
