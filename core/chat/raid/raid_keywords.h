#pragma once
// The keywords of a stream title or name, by which raid matching compares two streams: runs of
// letters and digits, lower-cased, without one-letter words (digits excepted) and without the
// words every stream title has ("live", "stream", "twitch", ...).

#include <string>
#include <string_view>
#include <vector>

namespace tandra::chat {

// In text order; a word that occurs twice is given twice.
std::vector<std::string> keywords_of(std::string_view text);

}  // namespace tandra::chat
