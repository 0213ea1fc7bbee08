#include "json/record_text_cursor.h"

#include <optional>
#include <string>

#include "base/error.h"

namespace tandra::json {

Shape TextCursor::shape() {
    switch (reader_->peek()) {
        case Next::null:
            return Shape::null;
        case Next::boolean:
            return Shape::boolean;
        case Next::number:
            return Shape::number;
        case Next::string:
            return Shape::string;
        case Next::array:
            return Shape::array;
        case Next::object:
            return Shape::object;
        case Next::end:
        case Next::invalid:
            break;
    }
    return Shape::other;
}

ReadError TextCursor::wrong_kind(std::string_view expected) {
    auto found = reader_->describe_next();
    if (!found) {
        return std::move(found).error();
    }
    return reader_->locate(wrong_kind_error(ctx_->adjust(*found), expected));
}

ReadError TextCursor::at_next(std::string message) {
    // The reader counts a byte it looked at but did not take as read, so its column is 1-based.
    const bool at_end = reader_->peek() == Next::end;
    ReadError e = reader_->error(std::move(message));
    if (!at_end) {
        ++e.column;
    }
    return e;
}

ReadError TextCursor::ArrayIn::too_long(size_t) const {
    auto rest = reader_->finish();
    return rest ? reader_->error("trailing characters") : std::move(rest).error();
}

Read<bool> TextCursor::ObjectIn::next() {
    auto key = TRY(reader_->next_key());
    if (!key) {
        return false;
    }
    key_ = *key;
    return true;
}

Read<void> TextCursor::ObjectIn::keep(Hold& hold) {
    if (!std::holds_alternative<Content::Object>(hold.content.data)) {
        hold.content.data = Content::Object{};
    }
    std::string name(key_);
    Content value = TRY(buffer_text_value(*reader_));
    std::get<Content::Object>(hold.content.data)
        .push_back(ContentMember{std::move(name), std::move(value)});
    return {};
}

Read<BufferedCursor> TextCursor::ObjectIn::hold_value(Hold& hold) {
    hold.content = TRY(buffer_text_value(*reader_));
    return BufferedCursor(hold.content, *ctx_);
}

ReadError TextCursor::not_unit_name() {
    if (ctx_->options.unit_on_text == UnitOnText::expected_value && reader_->peek() != Next::end) {
        return at_next("expected value");
    }
    return wrong_kind("variant identifier");
}

Read<size_t> TextCursor::read_unit_object(Words words) {
    TRY(reader_->begin_object());
    auto key = TRY(reader_->next_key());
    if (!key) {
        return std::unexpected(reader_->error("expected value"));
    }
    size_t index = TRY(match_word(*this, *key, words));
    if (reader_->peek() != Next::null) {
        return std::unexpected(wrong_kind("unit"));
    }
    TRY(reader_->read_null());
    if (reader_->peek_byte() == '}') {
        TRY(reader_->next_key());
        return index;
    }
    if (reader_->peek() == Next::end) {
        return std::unexpected(reader_->error("EOF while parsing an object"));
    }
    return std::unexpected(at_next("expected value"));
}

Read<TaggedSplit> TextCursor::split_tagged(std::string_view tag, Words words, Hold& hold,
                                           std::string_view family) {
    Next next = reader_->peek();
    if (next == Next::object) {
        TRY(reader_->begin_object());
        Content::Object members;
        std::optional<size_t> index;
        while (auto key = TRY(reader_->next_key())) {
            if (*key == tag) {
                if (index) {
                    return std::unexpected(fail(duplicate_member_error(tag)));
                }
                index = TRY(read_tag_word(*this, words));
                continue;
            }
            std::string name(*key);
            Content value = TRY(buffer_text_value(*reader_));
            members.push_back(ContentMember{std::move(name), std::move(value)});
        }
        if (!index) {
            return std::unexpected(fail(missing_member_error(tag)));
        }
        hold.content.data = std::move(members);
        return TaggedSplit{*index, BufferedCursor(hold.content, *ctx_).view(nullptr, 0)};
    }
    if (next == Next::array) {
        TRY(reader_->begin_array());
        if (!TRY(reader_->array_has_next())) {
            return std::unexpected(fail(missing_member_error(tag)));
        }
        size_t index = TRY(read_tag_word(*this, words));
        Content::Array rest;
        while (TRY(reader_->array_has_next())) {
            rest.push_back(TRY(buffer_text_value(*reader_)));
        }
        hold.content.data = std::move(rest);
        return TaggedSplit{index, BufferedCursor(hold.content, *ctx_).view(nullptr, 0)};
    }
    return std::unexpected(wrong_kind(Display{Display::Kind::internal, family, {}}.text()));
}

BufferedCursor TextCursor::leftovers(Hold& hold, Words) {
    if (!std::holds_alternative<Content::Object>(hold.content.data)) {
        hold.content.data = Content::Object{};
    }
    return BufferedCursor(hold.content, *ctx_).view(nullptr, 0);
}

}  // namespace tandra::json
