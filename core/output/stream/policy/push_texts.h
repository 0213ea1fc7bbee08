#pragma once
// The plain texts a push shows for its failures (stored in the sink's status exactly as they
// are), and the stages of a connection attempt with their phrases and words.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tandra::output::stream {

inline constexpr std::string_view refused_text =
    "the server refused the stream; check the stream key, password and permission to publish";
inline constexpr std::string_view invalid_text =
    "the stream address or connection settings are invalid";
inline constexpr std::string_view unsendable_text =
    "the stream could not be sent with these connection and encoder settings";
inline constexpr std::string_view answer_text = "the server took the connection but didn't answer";
inline constexpr std::string_view secure_text =
    "the secure connection (TLS) never finished; something on this computer or network may be "
    "blocking secure streaming connections (a VPN, or antivirus HTTPS scanning)";
inline constexpr std::string_view reach_text =
    "the server couldn't be reached; something on this computer or network may be blocking "
    "streaming connections (a firewall or VPN)";
inline constexpr std::string_view lookup_text =
    "the server's address couldn't be found; check this computer's internet connection";
inline constexpr std::string_view never_returned_text = "the connection attempts never returned";
inline constexpr std::string_view unreachable_text =
    "the destination is unreachable; trying to reconnect";
inline constexpr std::string_view lost_text = "the connection was lost; trying to reconnect";
inline constexpr std::string_view window_ended_text =
    "the reconnect window ended before the destination recovered";
// Shown while a connection too slow for the sound alone makes the push leave sound out.
inline constexpr std::string_view sound_left_out_text =
    "the connection is too slow even for the sound; some of the sound is left out";

// 0 "looking up the server's address", 1 "connecting (TCP)", 2 "in the secure handshake (TLS)",
// 3 "in the RTMP handshake (the server hasn't answered)", 4 "waiting for the server to take the
// stream", 5 (and above) "sending the stream's first data".
std::string_view stage_phrase(uint8_t stage);

// "lookup", "reach", "secure", or "answer" for stages 3 and above.
std::string_view stage_word(uint8_t stage);

// The user text of a stage word: lookup, reach and secure their own, any other the answer text.
std::string_view stage_word_text(std::string_view word);

}  // namespace tandra::output::stream
