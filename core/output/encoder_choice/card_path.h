#pragma once
// Whether an encoder takes its pictures on the graphics card or through memory: the switches in
// the environment that turn the card's path off or force it, and their log texts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandra::output {

// Process-wide: while set to `All`, every encoder is asked to take its pictures on the card.
enum class CardInputState : uint8_t { None, All };
void set_card_input_state(CardInputState state);
CardInputState card_input_state();

// Whether the encoder takes its pictures on the card (VA-API surfaces uploaded once, the lower
// qualities scaled there) when its caller wants pictures on the card. True for every encoder
// while the state is `All`; otherwise only for "h264_vaapi" and "h264_amf", unless TANDRA_AMF_GPU
// is "0", "no", "off" or "false" (trimmed, in any letter case), which sends the pictures through
// memory. Read on every call.
bool card_path_wanted(std::string_view encoder);

// "TANDRA_AMF_GPU=\"value\"" (quotes, backslashes and control characters escaped), or
// "TANDRA_AMF_GPU unset" (also when the value isn't UTF-8).
std::string amf_gpu_setting_text();

// TANDRA_VAAPI_ZERO_COPY: 0 automatic (unset or any other value), 1 off ("0", "false", "off",
// "copy"), 2 forced ("1", "true", "yes", "force"), trimmed, in any letter case.
enum class ZeroCopySetting : uint8_t { Automatic = 0, Off = 1, Forced = 2 };
ZeroCopySetting zero_copy_setting_of(std::optional<std::string_view> value);
// The process's setting, read once.
ZeroCopySetting zero_copy_setting();

// Why the renderer's pictures can't go to this encoder on the card without a copy: the setting
// turns it off ("TANDRA_VAAPI_ZERO_COPY=0 asks for it"), the encoder is not VA-API's, or, for
// VA-API's, the renderer's GL back end, which shares no surfaces with it (`gl_refusal`). Forcing
// it changes nothing: the pictures are copied through memory.
inline constexpr std::string_view gl_refusal =
    "the renderer draws with OpenGL, whose pictures can't be handed to VA-API without a copy";
std::optional<std::string> zero_copy_refusal(ZeroCopySetting setting, std::string_view encoder);

}  // namespace tandra::output
