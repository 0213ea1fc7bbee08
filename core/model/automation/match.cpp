#include "model/automation/match.h"

namespace tandra {

std::expected<size_t, json::ReadError> read_match_tag(const json::Value& kind) {
    // A document value has no buffered content, so the default rules refuse an index.
    json::ReadContext ctx{json::ReadOptions{}};
    json::ValueCursor in(kind, ctx);
    return json::read_tag_word(in, json::variant_words<Match>);
}

}  // namespace tandra
