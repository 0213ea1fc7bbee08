#include "chat/text/query_pairs.h"

#include "base/percent_encoding.h"
#include "base/unicode.h"

namespace tandra::chat {

std::string decode_query_text(std::string_view text) {
    return form_decoded(text);
}

std::vector<QueryPair> query_pairs(std::string_view query) {
    std::vector<QueryPair> pairs;
    while (true) {
        const size_t amp = query.find('&');
        const std::string_view piece = query.substr(0, amp);
        if (!piece.empty()) {
            const size_t eq = piece.find('=');
            pairs.emplace_back(decode_query_text(piece.substr(0, eq)),
                               eq == std::string_view::npos
                                   ? std::string()
                                   : decode_query_text(piece.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) {
            return pairs;
        }
        query.remove_prefix(amp + 1);
    }
}

std::optional<std::string> nonempty_or_absent(std::optional<std::string> text) {
    if (text && text->empty()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace tandra::chat
