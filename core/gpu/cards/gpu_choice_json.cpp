#include <fmt/format.h>

#include "base/unicode.h"
#include "gpu/cards/gpu_choice.h"
#include "json/read_error.h"
#include "json/record.h"
#include "json/write.h"

namespace tandra::gpu {

// The card object as requests send it; written by hand below, in key order.
constexpr auto describe(json::As<AdapterId>) {
    return json::record("AdapterId", json::required("name", &AdapterId::name),
                        json::defaulted("vendor", &AdapterId::vendor),
                        json::defaulted("device", &AdapterId::device),
                        json::optional_defaulted("pci", &AdapterId::pci),
                        json::optional_defaulted("luid", &AdapterId::luid));
}

Result<AdapterId> adapter_id_from_json(const json::Value& value, std::string_view what) {
    auto read = json::read_value<AdapterId>(value);
    if (!read) {
        return fail(fmt::format("{}: {}", what, read.error().text()));
    }
    AdapterId id = std::move(*read);
    if (trim_white_space(id.name).empty() && !id.pci && !id.luid) {
        return fail(fmt::format("{}: a card needs its name, PCI slot or LUID", what));
    }
    if (id.pci) {
        id.pci = normalize_pci_slot(*id.pci);  // a text that is no PCI location is dropped
    }
    return id;
}

json::Value adapter_id_to_json(const AdapterId& id) {
    json::Object object;
    object.emplace("name", id.name);
    object.emplace("vendor", id.vendor);
    object.emplace("device", id.device);
    if (id.pci) {
        object.emplace("pci", *id.pci);
    }
    if (id.luid) {
        object.emplace("luid", *id.luid);
    }
    return object;
}

json::Value gpu_choice_to_json(const GpuChoice& choice) {
    json::Object object;
    object.emplace("draw", choice.draw ? adapter_id_to_json(*choice.draw) : json::Value("auto"));
    json::Value encode;
    if (std::holds_alternative<EncodeAutomatic>(choice.encode)) {
        encode = "auto";
    } else if (std::holds_alternative<EncodeSoftware>(choice.encode)) {
        encode = "software";
    } else {
        encode = adapter_id_to_json(std::get<AdapterId>(choice.encode));
    }
    object.emplace("encode", std::move(encode));
    return object;
}

namespace {

bool is_word(const json::Value& value, std::string_view word) {
    const auto* text = std::get_if<std::string>(&value.data);
    return text && *text == word;
}

}  // namespace

Result<GpuChoice> apply_gpu_choice_json(const json::Value& request, GpuChoice base) {
    const auto* object = std::get_if<json::Object>(&request.data);
    if (!object) {
        // A choice is an object, as the reader of any record says.
        return fail(json::wrong_kind_error(json::Found::of(request), "a map").text());
    }
    GpuChoice changed = base;
    if (auto draw = object->find("draw"); draw != object->end()) {
        const json::Value& value = draw->second;
        if (value.is_object()) {
            changed.draw = TRY(adapter_id_from_json(value, "draw"));
        } else if (is_word(value, "auto")) {
            changed.draw = std::nullopt;
        } else if (!value.is_null()) {
            return fail(fmt::format("draw: \"auto\" or a card, not {}",
                                    json::to_compact_text(value)));
        }
    }
    if (auto encode = object->find("encode"); encode != object->end()) {
        const json::Value& value = encode->second;
        if (value.is_object()) {
            changed.encode = TRY(adapter_id_from_json(value, "encode"));
        } else if (is_word(value, "auto")) {
            changed.encode = EncodeAutomatic{};
        } else if (is_word(value, "software") || is_word(value, "x264")) {
            changed.encode = EncodeSoftware{};
        } else if (!value.is_null()) {
            return fail(fmt::format("encode: \"auto\", \"software\" or a card, not {}",
                                    json::to_compact_text(value)));
        }
    }
    return changed;
}

}  // namespace tandra::gpu
