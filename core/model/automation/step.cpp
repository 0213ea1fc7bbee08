#include "model/automation/step.h"

#include <array>
#include <string>
#include <utility>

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

json::Read<Step> read_step(const json::Value& value) {
    KnownStep known = TRY(json::read_value<KnownStep>(value));
    return widen_known<Step>(std::move(known));
}

json::Read<Step> deserialize_step(const json::Value& value) {
    if (!TRY(entry_kind_known<KnownStep>(value))) {
        return Step(StepUnknown{value});
    }
    return read_step(value);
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
namespace {

template <typename Write>
Result<void> with_step_members(const tandra::Step& v, Write&& write) {
    return tandra::with_kind_record<tandra::known_step_kinds>(tandra::as_step_variant(v),
                                                              std::forward<Write>(write));
}

}  // namespace

Result<void> Codec<tandra::Step>::write_compact(CompactWriter& w, const tandra::Step& v) {
    return tandra::write_kind_entry_compact<tandra::StepUnknown>(
        w, tandra::as_step_variant(v), tandra::step_tag(v),
        [&](auto&& write) { return with_step_members(v, write); });
}

Result<Value> Codec<tandra::Step>::write_document(DocWriter& w, const tandra::Step& v) {
    return tandra::write_kind_entry_document<tandra::StepUnknown>(
        w, tandra::as_step_variant(v), tandra::step_tag(v),
        [&](auto&& write) { return with_step_members(v, write); });
}

}  // namespace tandra::json
