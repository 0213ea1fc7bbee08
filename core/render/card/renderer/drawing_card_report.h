#pragma once
// What the renderer says about the card it draws on: the card's short description, its kind and
// graphics API as people read them, the one standard-error line about the choice, and the notice
// for a chosen card that can't be used.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "gpu/cards/adapter_id.h"
#include "gpu/instance.h"

namespace tandra::render {

// The back end as the renderer's short description names it: "Vulkan", "Metal", "Dx12", "Gl",
// "BrowserWebGpu" or "Noop".
std::string_view backend_word(gpu::Backend backend);
// "integrated", "discrete", "virtual", "software" or "other", from the listing's kind word.
std::string_view kind_word_of(std::string_view listing_kind);
// "Direct3D 12", "Vulkan", "Metal", "OpenGL" or "other".
std::string_view api_name(gpu::Backend backend);

// Why Automatic drew on the card it did.
inline constexpr std::string_view automatic_reason =
    "the card the graphics API offers for high performance";

// A chosen card as people know it: its name, else its vendor and model.
std::string choice_display_name(const gpu::AdapterId& choice);

struct DrawingCard {
    std::string display_name;
    std::string kind;  // kind_word_of
    std::string api;   // api_name
};

// The one line: on Automatic, on the chosen card, or on Automatic because of `note`.
std::string drawing_line(const DrawingCard& card, bool chosen,
                         const std::optional<std::string>& note);

// "<name> isn't here (the cards here: a, b)", with "none" for an empty listing.
std::string missing_card_note(const gpu::AdapterId& choice, std::span<const std::string> listed);
// "<adapter> is here but its device wouldn't open (<error>)".
std::string closed_card_note(std::string_view adapter_name, std::string_view error);
// The notice's key ("draw:" and the choice's key) and message.
std::string choice_notice_key(const gpu::AdapterId& choice);
std::string choice_notice(std::string_view note, std::string_view drawing_card);

}  // namespace tandra::render
