#include "clock/renderer/graphics_cards_report.h"

#include <algorithm>

#include "clock/delivery/output_activity.h"
#include "gpu/cards/card_match.h"

namespace tandra {
namespace {

json::Value texts(const std::vector<std::string>& items) {
    json::Array array;
    for (const std::string& item : items) {
        array.emplace_back(item);
    }
    return array;
}

std::vector<gpu::AdapterId> ids_of(std::span<const ReportCard> cards) {
    std::vector<gpu::AdapterId> ids;
    for (const ReportCard& card : cards) {
        ids.push_back(card.id);
    }
    return ids;
}

// {"here", "key", "name"} of a chosen card against the cards there now.
json::Value resolved_card(const gpu::AdapterId& chosen, std::span<const gpu::AdapterId> listed) {
    const gpu::CardMatch match = gpu::find_chosen_card(chosen, listed);
    const bool here = match.kind != gpu::CardMatch::Kind::NotFound;
    const gpu::AdapterId& card = here ? listed[match.index] : chosen;
    json::Object object;
    object.emplace("here", here);
    object.emplace("key", gpu::card_key(card));
    object.emplace("name", card.name);
    return object;
}

json::Value stalled_record(const Stalled& stall) {
    json::Object object;
    object.emplace("card", stall.card);
    object.emplace("driver", stall.driver);
    object.emplace("encoder", stall.encoder);
    object.emplace("pci", stall.pci ? json::Value(*stall.pci) : json::Value(nullptr));
    object.emplace("when", stall.when);
    object.emplace("why", stall.why);
    return object;
}

}  // namespace

std::vector<std::string> card_labels(std::span<const ReportCard> cards) {
    auto count_of = [&](auto same) {
        return [&, same](size_t i) {
            return std::ranges::count_if(cards,
                                         [&](const ReportCard& c) { return same(c, cards[i]); });
        };
    };
    const auto same_name = count_of([](const ReportCard& a, const ReportCard& b) {
        return gpu::same_card_name(a.id.name, b.id.name);
    });
    std::vector<std::string> labels;
    for (size_t i = 0; i < cards.size(); ++i) {
        labels.push_back(same_name(i) > 1 ? gpu::card_label(cards[i].id) : cards[i].id.name);
    }
    // Cards that still read the same (same name and no slot or LUID to tell them apart) are
    // numbered in inventory order.
    const std::vector<std::string> plain = labels;
    for (size_t i = 0; i < plain.size(); ++i) {
        const auto same = [&](const std::string& other) {
            return gpu::same_card_name(other, plain[i]);
        };
        if (std::ranges::count_if(plain, same) > 1) {
            const auto before = std::ranges::count_if(plain.begin(), plain.begin() + i, same);
            labels[i] += " #" + std::to_string(before + 1);
        }
    }
    return labels;
}

json::Value graphics_cards_state(const CardsReportInputs& inputs, clock::ClockShared* renderer) {
    std::optional<clock::DrawingAdapter> drawing;
    std::optional<std::string> fallback;
    bool draw_pending = false;
    bool on_air = false;
    if (renderer) {
        // Read through a mark a failed holder left: the adapter is a plain copy either way.
        drawing = *renderer->adapter.lenient();
        fallback = *renderer->adapter_fallback.lenient();
        draw_pending = renderer->card_change_requested.load();
        on_air = clock::outputs_on(*renderer);
    }
    const std::vector<ReportCard>& cards = inputs.inventory.cards;
    const std::vector<gpu::AdapterId> listed = ids_of(cards);
    const std::vector<std::string> labels = card_labels(cards);

    json::Array card_records;
    for (size_t i = 0; i < cards.size(); ++i) {
        const ReportCard& card = cards[i];
        json::Object record;
        record.emplace("label", labels[i]);
        record.emplace("name", card.id.name);
        record.emplace("vendor_name", gpu::vendor_display_name(card.id));
        record.emplace("kind", card.kind);
        record.emplace("backend", card.backend);
        record.emplace("memory", card.memory);
        record.emplace("memory_unknown", card.memory_unknown ? json::Value(*card.memory_unknown)
                                                             : json::Value(nullptr));
        record.emplace("driver", card.driver);
        record.emplace("monitors", texts(card.monitors));
        record.emplace("encoder", card.encoder ? json::Value(*card.encoder) : json::Value(nullptr));
        record.emplace("drawing", drawing && drawing->device_key == gpu::card_key(card.id));
        record.emplace(
            "encoding",
            std::ranges::any_of(inputs.running_encoder_cards, [&](const gpu::AdapterId& running) {
                return gpu::same_adapter(running, card.id);
            }));
        card_records.emplace_back(std::move(record));
    }

    json::Object draw;
    draw.emplace("draw_on", inputs.choice.draw ? resolved_card(*inputs.choice.draw, listed)
                                               : json::Value("auto"));
    json::Value encode_on = "auto";
    if (std::holds_alternative<gpu::EncodeSoftware>(inputs.choice.encode)) {
        encode_on = "software";
    } else if (const auto* card = std::get_if<gpu::AdapterId>(&inputs.choice.encode)) {
        encode_on = resolved_card(*card, listed);
    }
    draw.emplace("encode_on", std::move(encode_on));

    json::Value drawing_value = nullptr;
    if (drawing) {
        json::Object object;
        object.emplace("fallback", fallback ? json::Value(*fallback) : json::Value(nullptr));
        object.emplace("key", drawing->device_key);
        object.emplace("name", drawing->name);
        drawing_value = std::move(object);
    }

    json::Array stalled;
    for (const Stalled& stall : inputs.stalled) {
        stalled.push_back(stalled_record(stall));
    }

    json::Object report;
    report.emplace("cards", std::move(card_records));
    report.emplace("choice", gpu::gpu_choice_to_json(inputs.choice));
    report.emplace("draw", std::move(draw));
    report.emplace("drawing", std::move(drawing_value));
    report.emplace("draw_pending", draw_pending);
    report.emplace("on_air", on_air);
    report.emplace("monitors_unplaced", texts(inputs.inventory.unplaced_monitors));
    report.emplace("monitors_known", true);
    report.emplace("stalled_encoders", std::move(stalled));
    return report;
}

}  // namespace tandra
