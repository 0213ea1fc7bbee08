// Copying a layer's style or transform for the clipboard, and planning their paste onto other
// layers. Each reads the latest published snapshot and changes nothing: a copy answers the
// clipboard record, a plan the commands the front end then sends as one transaction.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "answers/replies/written_document.h"
#include "base/error.h"
#include "ffi/arguments/record_argument.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/plan_answer.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/value.h"
#include "json/write.h"
#include "model/collection/model_handle.h"
#include "model/edit/layers/layer_style.h"
#include "model/edit/layers/layer_transform_plans.h"
#include "model/state/model_state.h"

namespace tandra {
namespace {

// The clipboard record under its one member, written as a generic value.
char* copy_answer(std::string_view member, const Result<Style>& style) {
    if (!style) {
        return error_reply(style.error().message);
    }
    json::Object answer;
    answer.emplace(std::string(member), written_document(*style, "a copied style"));
    return value_to_c_string(json::Value(std::move(answer)));
}

std::string part_word(StylePart part) {
    Result<std::string> text = json::to_compact(part);
    // The compact form is the quoted word.
    return text && text->size() >= 2 ? text->substr(1, text->size() - 2) : std::string();
}

// {"applied": [[layer id, [part names]]], "skipped": [{"item", "reason"}]}
char* paste_answer(const PastePlan& plan) {
    json::Array applied;
    for (const StyleApplied& layer : plan.applied) {
        json::Array parts;
        for (StylePart part : layer.parts) {
            parts.emplace_back(part_word(part));
        }
        applied.emplace_back(json::Array{id_json(layer.item), json::Value(std::move(parts))});
    }
    json::Array skipped;
    for (const StyleSkipped& layer : plan.skipped) {
        json::Object entry;
        entry.emplace("item", id_json(layer.item));
        entry.emplace("reason", layer.reason);
        skipped.emplace_back(std::move(entry));
    }
    json::Object report;
    report.emplace("applied", std::move(applied));
    report.emplace("skipped", std::move(skipped));
    return reply_to_c_string(plan_answer(plan.commands, std::move(report)));
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_layer_style_copy(TandraCore* core, const char* layer_id, const char* parts_json) {
    return guarded_entry("core_layer_style_copy", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core_text);
        }
        std::optional<Uuid> layer = id_argument(layer_id);
        if (!layer) {
            return error_reply("bad layer id");
        }
        std::optional<std::vector<StylePart>> parts =
            record_argument<std::vector<StylePart>>(parts_json);
        if (!parts) {
            return error_reply("bad style parts");
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        return copy_answer("style", copy_layer_style(*snapshot, *layer, *parts));
    });
}

char* core_layer_transform_copy(TandraCore* core, const char* layer_id) {
    return guarded_entry("core_layer_transform_copy", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core_text);
        }
        std::optional<Uuid> layer = id_argument(layer_id);
        if (!layer) {
            return error_reply("bad layer id");
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        return copy_answer("transform", copy_layer_style(*snapshot, *layer,
                                                         {StylePart::transform, StylePart::crop}));
    });
}

char* core_layer_style_paste_plan(TandraCore* core, const char* style_json,
                                  const char* layers_json) {
    return guarded_entry("core_layer_style_paste_plan", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core_text);
        }
        std::optional<Style> style = record_argument<Style>(style_json);
        if (!style) {
            return error_reply("bad style");
        }
        std::optional<std::vector<Uuid>> layers = id_list_argument(layers_json);
        if (!layers) {
            return error_reply("bad layer list");
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        return paste_answer(paste_layer_style(*snapshot, *style, *layers));
    });
}

char* core_layer_transform_paste_plan(TandraCore* core, const char* transform_json,
                                      const char* layers_json) {
    return guarded_entry("core_layer_transform_paste_plan", [&]() -> char* {
        if (core == nullptr) {
            return error_reply(null_core_text);
        }
        std::optional<Style> transform = record_argument<Style>(transform_json);
        if (!transform) {
            return error_reply("bad transform");
        }
        std::optional<std::vector<Uuid>> layers = id_list_argument(layers_json);
        if (!layers) {
            return error_reply("bad layer list");
        }
        std::shared_ptr<const ModelState> snapshot = model_snapshot(*core->model);
        return paste_answer(plan_set_transform(*snapshot, *transform, *layers));
    });
}

}  // extern "C"
