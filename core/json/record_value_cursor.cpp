#include "json/record_value_cursor.h"

#include "base/error.h"

namespace tandra::json {

Read<size_t> ValueCursor::read_unit_object(Words words) const {
    TRY(ctx_->enter());
    const Object& members = *value_->if_object();
    if (members.size() != 1) {
        Found map;
        map.kind = Found::Kind::map;
        return std::unexpected(bad_value_error(map, "map with a single key"));
    }
    const auto& [name, member] = *members.begin();
    size_t index = TRY(match_word(*this, name, words));
    if (!member.is_null()) {
        return std::unexpected(wrong_kind_error(ctx_->adjust(Found::of(member)), "unit"));
    }
    ctx_->leave();
    return index;
}

Read<TaggedSplit> ValueCursor::split_tagged(std::string_view tag, Words words, Hold& hold,
                                            std::string_view family) const {
    hold.key = tag;
    hold.exclusion = KeyExclusion{std::span(&hold.key, 1), nullptr};
    const Value* tag_value = nullptr;
    uint32_t skip = 0;
    if (value_->is_object()) {
        TRY(ctx_->enter());
        tag_value = value_->find(tag);
        if (tag_value == nullptr) {
            return std::unexpected(missing_member_error(tag));
        }
    } else if (const Array* elements = value_->if_array()) {
        TRY(ctx_->enter());
        if (elements->empty()) {
            return std::unexpected(missing_member_error(tag));
        }
        tag_value = &elements->front();
        skip = 1;
    } else {
        return std::unexpected(wrong_kind(Display{Display::Kind::internal, family, {}}.text()));
    }
    ValueCursor tag_cursor(*tag_value, *ctx_);
    size_t index = TRY(read_tag_word(tag_cursor, words));
    BufferedCursor whole(*value_, *ctx_);
    return TaggedSplit{index, skip == 0 ? whole.view(&hold.exclusion, 0) : whole.view(nullptr, 1)};
}

}  // namespace tandra::json
