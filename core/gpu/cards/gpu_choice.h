#pragma once
// The user's choice of the card that draws and the card that encodes: one process-wide value,
// its JSON form in both directions, and the labels of its change log line.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/error.h"
#include "gpu/cards/adapter_id.h"
#include "json/value.h"

namespace tandra::gpu {

struct EncodeAutomatic {
    friend bool operator==(const EncodeAutomatic&, const EncodeAutomatic&) = default;
};
struct EncodeSoftware {
    friend bool operator==(const EncodeSoftware&, const EncodeSoftware&) = default;
};
using EncodeCard = std::variant<EncodeAutomatic, EncodeSoftware, AdapterId>;

struct GpuChoice {
    std::optional<AdapterId> draw;  // none: Automatic
    EncodeCard encode = EncodeAutomatic{};

    friend bool operator==(const GpuChoice&, const GpuChoice&) = default;
};

struct ChoiceChanges {
    bool draw = false;
    bool encode = false;
};

// A copy of the current choice (Automatic for both until the first set_gpu_choice).
GpuChoice gpu_choice();
// The card chosen to encode on, or none when the choice is Automatic or software only.
std::optional<AdapterId> encode_card_setting();

// The card the renderer last drew on for Automatic, as it recorded it; none before.
std::optional<AdapterId> automatic_card();
void record_automatic_card(std::optional<AdapterId> card);

// Stores `choice`; writes "[gpu] graphics card choice: …" to standard error when either part
// changed.
ChoiceChanges set_gpu_choice(GpuChoice choice);

// `base` changed by the members `request` names, or the first error; nothing is stored. A request
// that is not an object is refused with the reader's "invalid type: ..., expected a map".
Result<GpuChoice> apply_gpu_choice_json(const json::Value& request, GpuChoice base);
json::Value gpu_choice_to_json(const GpuChoice& choice);
// `what` ("draw" or "encode") begins the error texts.
Result<AdapterId> adapter_id_from_json(const json::Value& value, std::string_view what);
json::Value adapter_id_to_json(const AdapterId& id);

// "Automatic" or the card's label.
std::string draw_label(const GpuChoice& choice);
// "Automatic", "Software (x264)" or the card's label.
std::string encode_label(const EncodeCard& encode);

}  // namespace tandra::gpu
