#include "clock/renderer/gpu_usage_report.h"

#include <algorithm>
#include <optional>
#include <span>

#include "sysmon/gpu_usage/usage_keys.h"

namespace tandra {
namespace {

using gpu_usage::card_usage_keys;
using gpu_usage::normal_usage_key;

json::Value usage_record(const CardUsage& usage) {
    json::Value list = card_usages_to_json({usage});
    const json::Array* records = list.if_array();
    return records && !records->empty() ? records->front() : json::Value(json::Object{});
}

bool has_key(std::span<const std::string> keys, const std::string& key) {
    return std::ranges::find(keys, key) != keys.end();
}

// The first entry, in sample order, whose key is one of `keys`.
const CardUsage* find_usage(std::span<const CardUsage> usage, std::span<const std::string> keys) {
    for (const CardUsage& entry : usage) {
        if (has_key(keys, normal_usage_key(entry.key))) {
            return &entry;
        }
    }
    return nullptr;
}

std::string text_member(const json::Value& record, std::string_view key) {
    const json::Value* found = record.find(key);
    const std::string* text = found ? found->if_string() : nullptr;
    return text ? *text : std::string();
}

struct EncodingCard {
    json::Value record;
    std::string label;
    std::vector<std::string> keys;  // the keys the card answers to, for its system name
};

}  // namespace

bool usage_is_empty(const CardUsage& usage) {
    return usage.render_percent == 0 && !usage.video_percent && !usage.encode_percent &&
           usage.engines.empty() && !usage.whole_percent && !usage.top_other;
}

json::Value gpu_usage_report(const GpuUsageInputs& inputs, clock::ClockShared* renderer) {
    json::Object report = inputs.base;
    std::optional<clock::DrawingAdapter> drawing;
    if (renderer) {
        drawing = *renderer->adapter.lenient();
    }
    const std::vector<CardUsage>& usage = inputs.usage;
    const CardUsage* drawing_usage =
        drawing ? find_usage(usage, std::vector<std::string>{drawing->device_key}) : nullptr;
    std::optional<std::string> drawing_usage_key;
    if (drawing_usage) {
        drawing_usage_key = drawing_usage->key;
    }

    const std::vector<std::string> labels = card_labels(inputs.cards);
    const auto label_of = [&](const gpu::AdapterId& card) -> std::optional<std::string> {
        for (size_t i = 0; i < inputs.cards.size(); ++i) {
            if (gpu::same_adapter(inputs.cards[i].id, card)) {
                return labels[i];
            }
        }
        return std::nullopt;
    };

    json::Object cards_use;
    for (const ReportCard& card : inputs.cards) {
        if (const CardUsage* entry = find_usage(usage, card_usage_keys(card.id))) {
            cards_use.insert_or_assign(gpu::card_key(card.id), usage_record(*entry));
        }
    }
    report.insert_or_assign("cards_use", std::move(cards_use));

    if (drawing) {
        if (drawing_usage) {
            report.insert_or_assign("gpu", usage_record(*drawing_usage));
        }
        std::string label = drawing->name;
        for (size_t i = 0; i < inputs.cards.size(); ++i) {
            if (gpu::card_key(inputs.cards[i].id) == drawing->device_key) {
                label = labels[i];
                break;
            }
        }
        report.insert_or_assign("gpu_label", std::move(label));
    }
    if (!drawing_usage_key) {
        if (const auto gpu = report.find("gpu"); gpu != report.end()) {
            if (const json::Value* key = gpu->second.find("key"); key && key->if_string()) {
                drawing_usage_key = *key->if_string();
            }
        }
    }

    // First choice: a card with a hardware encoder open, other than the drawing card.
    std::optional<EncodingCard> encoding;
    for (const gpu::AdapterId& card : inputs.running_encoder_cards) {
        if (drawing && gpu::card_key(card) == drawing->device_key) {
            continue;
        }
        const std::string label = label_of(card).value_or(card.name);
        const CardUsage* entry = find_usage(usage, card_usage_keys(card));
        if (entry == nullptr) {
            encoding = EncodingCard{json::Object{}, label, card_usage_keys(card)};
            break;
        }
        if (!usage_is_empty(*entry)) {
            encoding = EncodingCard{usage_record(*entry), label, {normal_usage_key(entry->key)}};
            break;
        }
    }
    // Second choice: the busiest encode engine of the other cards; the later one of equals.
    if (!encoding) {
        const CardUsage* best = nullptr;
        for (const CardUsage& entry : usage) {
            if (drawing_usage_key && entry.key == *drawing_usage_key) {
                continue;
            }
            if (entry.encode_percent && *entry.encode_percent > 0 &&
                (best == nullptr || *entry.encode_percent >= *best->encode_percent)) {
                best = &entry;
            }
        }
        if (best && !usage_is_empty(*best)) {
            encoding = EncodingCard{
                usage_record(*best), best->name.value_or(""), {normal_usage_key(best->key)}};
        }
    }
    if (encoding) {
        json::Value record = std::move(encoding->record);
        json::Object* fields = record.if_object();
        std::string name = text_member(record, "name");
        if (name.empty()) {
            name = encoding->label;
        }
        if (name.empty()) {
            for (const gpu::AdapterId& adapter : inputs.system_adapters) {
                const std::vector<std::string> keys = card_usage_keys(adapter);
                if (std::ranges::any_of(encoding->keys, [&](const std::string& key) {
                        return has_key(keys, key);
                    })) {
                    name = adapter.name;
                    break;
                }
            }
        }
        fields->insert_or_assign("name", name);
        std::string label = name;
        if (const json::Value* key = record.find("key"); key && key->if_string()) {
            const std::string wanted = normal_usage_key(*key->if_string());
            for (size_t i = 0; i < inputs.cards.size(); ++i) {
                if (has_key(card_usage_keys(inputs.cards[i].id), wanted)) {
                    label = labels[i];
                    break;
                }
            }
        }
        fields->insert_or_assign("label", std::move(label));
        report.insert_or_assign("encode_gpu", std::move(record));
    }
    return json::Value(std::move(report));
}

}  // namespace tandra
