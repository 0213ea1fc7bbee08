#include "gpu/cards/gpu_choice.h"

#include <cstdio>
#include <mutex>
#include <shared_mutex>

#include <fmt/format.h>

namespace tandra::gpu {

namespace {

std::shared_mutex choice_lock;
GpuChoice current_choice;

std::shared_mutex automatic_lock;
std::optional<AdapterId> automatic_record;

}  // namespace

std::optional<AdapterId> encode_card_setting() {
    std::shared_lock lock(choice_lock);
    if (const auto* card = std::get_if<AdapterId>(&current_choice.encode)) {
        return *card;
    }
    return std::nullopt;
}

std::optional<AdapterId> automatic_card() {
    std::shared_lock lock(automatic_lock);
    return automatic_record;
}

void record_automatic_card(std::optional<AdapterId> card) {
    std::unique_lock lock(automatic_lock);
    automatic_record = std::move(card);
}

GpuChoice gpu_choice() {
    std::shared_lock lock(choice_lock);
    return current_choice;
}

ChoiceChanges set_gpu_choice(GpuChoice choice) {
    std::unique_lock lock(choice_lock);
    // Field-by-field equality of the cards: a card that moved slot is a change.
    ChoiceChanges changes{current_choice.draw != choice.draw,
                          current_choice.encode != choice.encode};
    if (changes.draw || changes.encode) {
        std::string line =
            fmt::format("[gpu] graphics card choice: draw scenes on {}, encode on {}\n",
                        draw_label(choice), encode_label(choice.encode));
        std::fputs(line.c_str(), stderr);
    }
    current_choice = std::move(choice);
    return changes;
}

std::string draw_label(const GpuChoice& choice) {
    return choice.draw ? card_label(*choice.draw) : "Automatic";
}

std::string encode_label(const EncodeCard& encode) {
    if (std::holds_alternative<EncodeAutomatic>(encode)) {
        return "Automatic";
    }
    if (std::holds_alternative<EncodeSoftware>(encode)) {
        return "Software (x264)";
    }
    return card_label(std::get<AdapterId>(encode));
}

}  // namespace tandra::gpu
