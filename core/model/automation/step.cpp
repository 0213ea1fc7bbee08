#include "model/automation/step.h"

#include <array>
#include <string>
#include <utility>
#include <variant>

namespace tandra {

constexpr std::array<std::string_view, known_step_kinds> step_tags = json::variant_words<KnownStep>;

namespace {

const StepVariant& as_step_variant(const Step& step) {
    return step;
}

}  // namespace

std::string_view step_tag(const Step& step) {
    return kind_tag(step, step_tags);
}

json::Read<size_t> read_step_tag(const json::Value& tag) {
    return read_kind_tag(tag, step_tags);
}

// Read straight into the step: a known step made first and moved across would compile a move of
// every kind here.
json::Read<Step> read_step(const json::Value& value, int allowance) {
    Step out;
    TRY(json::read_nested_value_into<KnownStep>(value, out, allowance));
    return out;
}

json::Read<Step> deserialize_step(const json::Value& value, int allowance) {
    if (!TRY((entry_kind_known<KnownStep, Step>(value, allowance)))) {
        return Step(StepUnknown{value});
    }
    return read_step(value, allowance);
}

json::Read<std::vector<Step>> read_step_list(const json::Value& value) {
    return json::read_value<std::vector<Step>>(value);
}

Result<std::string> write_step(const Step& step) {
    return json::to_compact(step);
}

Result<json::Value> step_value(const Step& step) {
    return json::to_document(step);
}

}  // namespace tandra

namespace tandra::json {

// A known step is written through the known kinds' table ("kind" first, then the kind's
// members); an unknown one as the object it was read from.
Result<void> Codec<tandra::Step>::write_compact(CompactWriter& w, const tandra::Step& v) {
    if (const auto* unknown = std::get_if<tandra::StepUnknown>(&tandra::as_step_variant(v))) {
        return write_raw_compact(w, unknown->object);
    }
    return write_tagged_compact(w, &v, tagged_table<tandra::KnownStep, tandra::Step>);
}

Result<Value> Codec<tandra::Step>::write_document(DocWriter& w, const tandra::Step& v) {
    if (const auto* unknown = std::get_if<tandra::StepUnknown>(&tandra::as_step_variant(v))) {
        return write_raw_document(w, unknown->object);
    }
    return write_tagged_document(w, &v, tagged_table<tandra::KnownStep, tandra::Step>);
}

}  // namespace tandra::json
