#include "render/lettering/text/vars/text_vars.h"

#include <array>

#include "automation/stream_info/stream_info.h"
#include "automation/variables/session_variables.h"
#include "model/records/values/property_bag.h"
#include "model/sources/timer.h"
#include "model/text_tokens/text_tokens_clock.h"
#include "render/passes/filter_keys/siphash13.h"

namespace tandra::render {
namespace {

constexpr std::chrono::nanoseconds snapshot_lifetime = std::chrono::milliseconds(250);

bool has_brace(std::string_view text) {
    return text.find_first_of("{}") != std::string_view::npos;
}

// The process's readers: the studio's stream information, the reported scene name and the
// session variables where no reader of its own is given, always the variables' locale, and a
// revision that also moves with the stream information's and the variables' own.
TextVarInputs process_inputs(TextVarInputs readers) {
    TextVarInputs inputs = std::move(readers);
    if (!inputs.stream_info) {
        inputs.stream_info = [] {
            stream_automation::StreamInfo info = current_stream_info();
            return StreamInfoTexts{std::move(info.title), std::move(info.category.name),
                                   std::move(info.tags)};
        };
    }
    if (!inputs.scene_name)
        inputs.scene_name = [] { return current_scene_name(); };
    if (!inputs.variables)
        inputs.variables = [] { return variables_snapshot(); };
    inputs.locale = [] { return current_locale(); };
    inputs.revision = [own = std::move(inputs.revision)] {
        return variables_revision() + stream_info_revision() + (own ? own() : 0);
    };
    return inputs;
}

struct ProcessCache {
    std::mutex lock;  // "process vars": held only to take or replace the cache
    std::shared_ptr<TextVarsCache> cache =
        std::make_shared<TextVarsCache>(process_inputs({}), system_clock());
};
ProcessCache& process_slot() {
    static ProcessCache slot;
    return slot;
}
std::shared_ptr<TextVarsCache> process_cache() {
    ProcessCache& slot = process_slot();
    std::lock_guard guard(slot.lock);
    return slot.cache;
}

thread_local std::shared_ptr<const TextVars> installed_vars;
thread_local std::optional<int64_t> pinned_frame_ms;

// Starts as the digest of a project without token texts: such a project was never drawn
// differently, so it is not taken as changed before its first frame.
std::atomic<uint64_t>& drawn_fingerprint() {
    static std::atomic<uint64_t> fingerprint{siphash13({})};
    return fingerprint;
}

std::string shown_text(const Source& source) {
    if (source.type_id == "tandra.timer") {
        return timer_text_at(source.props, text_vars_now_ms());
    }
    if (const auto* value = property_if<ValueKind::text>(source.props, "text")) {
        return value->text;
    }
    return {};
}

}  // namespace

TextVarsCache::TextVarsCache(TextVarInputs inputs, const Clock& clock)
    : inputs_(std::move(inputs)), clock_(clock) {}

std::shared_ptr<const TextVars> TextVarsCache::current() {
    std::lock_guard guard(lock_);
    // Read before building: an input changing during the build moves the revision past it and
    // the next call builds again.
    const uint64_t revision = inputs_.revision ? inputs_.revision() : 0;
    if (cached_) {
        const std::chrono::nanoseconds now = clock_.monotonic_ns();
        const std::chrono::nanoseconds age =
            now > built_at_ ? now - built_at_ : std::chrono::nanoseconds{0};
        if (age < snapshot_lifetime && revision == revision_) {
            return cached_;
        }
    }
    auto vars = std::make_shared<TextVars>();
    if (inputs_.stream_info) {
        StreamInfoTexts info = inputs_.stream_info();
        vars->title = std::move(info.title);
        vars->category = std::move(info.category);
        vars->tags = std::move(info.tags);
    }
    vars->now = local_now(clock_);
    vars->locale = inputs_.locale ? inputs_.locale() : std::string("en_US");
    if (inputs_.scene_name) {
        vars->scene = inputs_.scene_name();
    }
    if (inputs_.variables) {
        vars->variables = inputs_.variables();
    }
    cached_ = std::move(vars);
    built_at_ = clock_.monotonic_ns();
    revision_ = revision;
    return cached_;
}

void TextVarsCache::clear() {
    std::lock_guard guard(lock_);
    cached_.reset();
}

std::shared_ptr<const TextVars> current_text_vars() {
    if (installed_vars) {
        return installed_vars;
    }
    return process_cache()->current();
}

void set_text_locale(std::string_view locale) {
    set_variable_locale(locale);
    process_cache()->clear();
}

void set_text_var_readers(TextVarInputs readers, const Clock& clock) {
    auto cache = std::make_shared<TextVarsCache>(process_inputs(std::move(readers)), clock);
    ProcessCache& slot = process_slot();
    std::lock_guard guard(slot.lock);
    slot.cache = std::move(cache);
}

int64_t text_vars_now_ms() {
    if (pinned_frame_ms) {
        return *pinned_frame_ms;
    }
    return system_clock().unix_ms();
}

TextFrame::TextFrame(std::shared_ptr<const TextVars> vars, int64_t frame_ms)
    : previous_vars_(swap_text_vars(std::move(vars))), previous_ms_(pinned_frame_ms) {
    pinned_frame_ms = frame_ms;
}

TextFrame::~TextFrame() {
    install_text_vars(std::move(previous_vars_));
    pinned_frame_ms = previous_ms_;
}

TextFrame enter_text_frame(std::shared_ptr<const TextVars> vars, int64_t frame_ms) {
    return TextFrame(std::move(vars), frame_ms);
}

void install_text_vars(std::shared_ptr<const TextVars> vars) {
    installed_vars = std::move(vars);
}

std::shared_ptr<const TextVars> swap_text_vars(std::shared_ptr<const TextVars> vars) {
    std::shared_ptr<const TextVars> before = std::move(installed_vars);
    installed_vars = std::move(vars);
    return before;
}

std::string expand_text_tokens_now(std::string_view text) {
    if (!has_brace(text)) {
        return std::string(text);
    }
    return expand_time_tokens(text, *current_text_vars());
}

std::string source_text_now(const Source& source) {
    return expand_text_tokens_now(shown_text(source));
}

uint64_t text_vars_fingerprint(const ModelState& state) {
    std::vector<uint8_t> fed;
    std::shared_ptr<const TextVars> vars;  // fetched once, at the first text that needs it
    auto feed = [&](const Uuid& id, std::string_view text) {
        fed.insert(fed.end(), id.bytes.begin(), id.bytes.end());
        fed.insert(fed.end(), text.begin(), text.end());
        fed.push_back(0xFF);
    };
    for (const auto& [id, source] : state.sources) {
        if (source->type_id == "tandra.timer") {
            feed(id, source_text_now(*source));
            continue;
        }
        if (source->type_id != "tandra.text") {
            continue;
        }
        const auto* value = property_if<ValueKind::text>(source->props, "text");
        if (value == nullptr || !has_brace(value->text)) {
            continue;
        }
        if (!vars) {
            vars = current_text_vars();
        }
        feed(id, expand_time_tokens(value->text, *vars));
    }
    return siphash13(fed);
}

bool text_vars_changed(const ModelState& state) {
    return text_vars_fingerprint(state) != drawn_fingerprint().load(std::memory_order_relaxed);
}

void remember_drawn_fingerprint(uint64_t fingerprint) {
    drawn_fingerprint().store(fingerprint, std::memory_order_relaxed);
}

}  // namespace tandra::render
