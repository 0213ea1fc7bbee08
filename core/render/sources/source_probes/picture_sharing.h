#pragma once
// The pieces between a picture-sharing source and its receiver: the directory of the apps that
// share their picture (fixed 256-byte slots, one name each), the sender a source connects to when
// it names none (the active sender when the directory lists it, else the first), and the
// receiver's errors with the texts a source's status shows. The directory is read through a seam:
// this system has no sender directory, so its reads find none and tests give their own.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tandra::render {

inline constexpr size_t sender_slot_bytes = 256;
inline constexpr size_t sender_slot_limit = 64;

struct SharingUnsupported {};
struct SenderNotSharing {
    std::string name;
};
struct NoSender {};
struct UnreadablePixelFormat {
    std::string name;
    uint32_t format = 0;
};
struct Direct3dFailure {
    std::string message;
};
using SharingError = std::variant<SharingUnsupported, SenderNotSharing, NoSender,
                                  UnreadablePixelFormat, Direct3dFailure>;

std::string sharing_error_text(const SharingError& error);

// The names in directory order, up to `slot_limit`; each ends at its slot's first zero byte (a
// slot without one is a whole 256-byte name) and the list at the first empty slot. Bad UTF-8
// reads as U+FFFD.
std::vector<std::string> parse_sender_names(std::span<const uint8_t> directory,
                                            size_t slot_limit = sender_slot_limit);

// Where the senders are listed: the directory's bytes and the active sender's name, each none
// when it doesn't exist.
struct SenderDirectory {
    std::function<std::optional<std::vector<uint8_t>>()> read_names;
    std::function<std::optional<std::string>()> read_active;
};
// This system's: no directory, no active sender.
SenderDirectory system_sender_directory();

std::expected<std::string, SharingError> choose_sender(const SenderDirectory& directory);
// The sender a source connects to: the name it gives, unchanged even when the directory doesn't
// list it; with none, the chosen one (or why there is none).
std::expected<std::string, SharingError> sender_to_open(const SenderDirectory& directory,
                                                        std::string_view named);

}  // namespace tandra::render
