#include "model/step.h"

#include <string>
#include <type_traits>
#include <utility>

namespace tandra {
namespace {

const StepVariant& as_step_variant(const Step& step) {
    return step;
}

}  // namespace

std::string_view step_tag(const Step& step) {
    return step.index() < known_step_kinds ? step_tags[step.index()] : std::string_view();
}

json::Read<size_t> read_step_tag(const json::Value& tag) {
    const std::string* text = tag.if_string();
    if (text == nullptr) {
        return std::unexpected(json::wrong_kind_error(json::Found::of(tag), "variant identifier"));
    }
    std::optional<size_t> index = json::find_word(step_tags, *text);
    if (!index) {
        return std::unexpected(json::unknown_name_error(*text, step_tags));
    }
    return *index;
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

Result<void> Codec<tandra::Step>::write_compact(CompactWriter& w, const tandra::Step& v) {
    if (const auto* unknown = std::get_if<tandra::StepUnknown>(&tandra::as_step_variant(v))) {
        return write_raw_compact(w, unknown->object);
    }
    TRY(w.enter());
    w.out() += '{';
    bool first = true;
    write_key(w, "kind", first);
    append_string(w.out(), tandra::step_tag(v));
    Result<void> result;
    for_each_index<tandra::known_step_kinds>([&]<size_t I>(std::integral_constant<size_t, I>) {
        if (v.index() != I) {
            return true;
        }
        result = write_members_compact(w, std::get<I>(tandra::as_step_variant(v)), first);
        return false;
    });
    TRY(std::move(result));
    w.out() += '}';
    w.leave();
    return {};
}

Result<Value> Codec<tandra::Step>::write_document(DocWriter& w, const tandra::Step& v) {
    if (const auto* unknown = std::get_if<tandra::StepUnknown>(&tandra::as_step_variant(v))) {
        return write_raw_document(w, unknown->object);
    }
    TRY(w.enter());
    Object out;
    out.insert_or_assign("kind", Value(tandra::step_tag(v)));
    Result<void> result;
    for_each_index<tandra::known_step_kinds>([&]<size_t I>(std::integral_constant<size_t, I>) {
        if (v.index() != I) {
            return true;
        }
        result = write_members_document(w, std::get<I>(tandra::as_step_variant(v)), out);
        return false;
    });
    TRY(std::move(result));
    w.leave();
    return Value(std::move(out));
}

}  // namespace tandra::json
