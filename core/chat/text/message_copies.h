#pragma once
// One chat message sent to several platforms at once: the message is cut into words, each word
// classified (a plain word, an emote picked in the picker, a typed Kick emote code
// "[emote:ID:NAME]", a typed Orbisk shortcode ":name:"), and for every target platform each word
// is written the way that platform understands it or left out. A copy whose words were all left
// out is not sent and carries a note instead.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "answers/replies/chat_platform.h"
#include "chat/records/emote_picker_records.h"

namespace tandra::chat {

class ServiceEmoteStore;

// The emote names the copies may use, looked up in the process's emote registries.
struct CopyEmoteNames {
    // An emote of that name is among the emote sets held for the platform (Twitch, Kick,
    // YouTube).
    std::function<bool(ChatPlatform, std::string_view)> platform_emote;
    // The Orbisk service's own emote table knows the name.
    std::function<bool(std::string_view)> service_text;
    // How the Orbisk service writes an emote of its 7TV table: the name, the name between
    // colons, or nothing when the table does not hold it.
    std::function<std::optional<std::string>(std::string_view)> service_emote;
};

// Platform emotes from the emote-service sets of followed channels; the Orbisk tables empty.
CopyEmoteNames copy_emote_names(const ServiceEmoteStore& store);

namespace copy_tokens {
struct Plain {
    friend bool operator==(const Plain&, const Plain&) = default;
};
struct KickCode {
    std::string emote_id;  // ASCII digits
    std::string name;
    friend bool operator==(const KickCode&, const KickCode&) = default;
};
struct Shortcode {
    std::string name;  // between the colons
    friend bool operator==(const Shortcode&, const Shortcode&) = default;
};
}  // namespace copy_tokens

// A picked emote is the span the composer recorded for it (UTF-16 positions of the message; its
// source "7tv", "bttv", "ffz", "twitch", "kick", "youtube", "owncast" or "orbisk").
using CopyTokenKind =
    std::variant<copy_tokens::Plain, Inserted, copy_tokens::KickCode, copy_tokens::Shortcode>;

struct CopyToken {
    size_t byte_start = 0;
    size_t byte_end = 0;
    size_t utf16_start = 0;
    size_t utf16_end = 0;
    CopyTokenKind kind;
    friend bool operator==(const CopyToken&, const CopyToken&) = default;
};

// The words of the text (split at Unicode white space), classified.
std::vector<CopyToken> tokenize_for_copies(std::string_view text,
                                           const std::vector<Inserted>& picked,
                                           const CopyEmoteNames& names);
// One copy per target, in the targets' order.
std::vector<MessageCopy> render_copies(std::string_view text, const std::vector<CopyToken>& tokens,
                                       const std::vector<ChatPlatform>& targets,
                                       const CopyEmoteNames& names);
std::vector<MessageCopy> message_copies(std::string_view text, const std::vector<Inserted>& picked,
                                        const std::vector<ChatPlatform>& targets,
                                        const CopyEmoteNames& names);
// The word as the target writes it, or nothing when the target cannot show it.
std::optional<std::string> render_token_for(ChatPlatform target, const CopyTokenKind& kind,
                                            std::string_view word, const CopyEmoteNames& names);
std::optional<std::string> emote_text_for(ChatPlatform target, std::string_view name,
                                          const CopyEmoteNames& names);
// "7TV", "BTTV", "FFZ", "Twitch", "Kick", "Orbisk", "YouTube", "Owncast", "other"; empty for a
// plain word.
std::string_view emote_source_name(const CopyTokenKind& kind);
// The targets that can show the emote, and those that cannot, each in the targets' order.
std::pair<std::vector<ChatPlatform>, std::vector<ChatPlatform>> split_targets_for_emote(
    const CopyTokenKind& kind, std::string_view word, const std::vector<ChatPlatform>& targets,
    const CopyEmoteNames& names);
// "Left out on Twitch, Kick and YouTube"; none for no platform.
std::optional<std::string> left_out_notice(const std::vector<ChatPlatform>& platforms);

}  // namespace tandra::chat
