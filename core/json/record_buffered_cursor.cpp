#include "json/record_buffered_cursor.h"

#include <optional>

#include "base/error.h"

namespace tandra::json {

namespace {

Found found_map() {
    Found f;
    f.kind = Found::Kind::map;
    return f;
}

}  // namespace

BufferedCursor BufferedCursor::view(const KeyExclusion* exclusion, uint32_t skip) const {
    BufferedCursor v = *this;
    v.exclusion_ = exclusion;
    v.skip_ = skip;
    v.view_ = true;
    return v;
}

Shape BufferedCursor::shape() const {
    return value_ != nullptr ? shape_of(*value_) : shape_of(*content_);
}

ReadError BufferedCursor::wrong_kind(std::string_view expected) const {
    Found f = value_ != nullptr ? Found::of(*value_) : found_of(*content_);
    return wrong_kind_error(ctx_->adjust_buffered(f), expected);
}

Read<bool> BufferedCursor::read_bool() const {
    return value_ != nullptr ? std::get<bool>(value_->data) : std::get<bool>(content_->data);
}

Read<Number> BufferedCursor::read_number() const {
    return value_ != nullptr ? number_of(*value_) : number_of(*content_);
}

Read<std::string_view> BufferedCursor::read_string() const {
    return std::string_view(value_ != nullptr ? std::get<std::string>(value_->data)
                                              : std::get<std::string>(content_->data));
}

Read<Value> BufferedCursor::read_raw() const {
    return value_ != nullptr ? copy_value(*value_, *ctx_) : content_to_value(*content_, *ctx_);
}

Read<bool> BufferedCursor::ArrayIn::next() {
    if (next_ < size_) {
        ++next_;
        return true;
    }
    if (counted_) {
        ctx_->leave();
        counted_ = false;
    }
    return false;
}

BufferedCursor BufferedCursor::ArrayIn::element() const {
    return values_ != nullptr ? BufferedCursor(values_[next_ - 1], *ctx_)
                              : BufferedCursor(contents_[next_ - 1], *ctx_);
}

ReadError BufferedCursor::ArrayIn::too_long(size_t wanted) const {
    return short_array_error(size_, elements_in_sequence(wanted));
}

Read<BufferedCursor::ArrayIn> BufferedCursor::begin_array() const {
    ArrayIn a;
    a.ctx_ = ctx_;
    if (!view_) {
        TRY(ctx_->enter());
        a.counted_ = true;
    }
    if (value_ != nullptr) {
        const Array& elements = std::get<Array>(value_->data);
        a.values_ = elements.data() + skip_;
        a.size_ = elements.size() - skip_;
    } else {
        const Content::Array& elements = std::get<Content::Array>(content_->data);
        a.contents_ = elements.data() + skip_;
        a.size_ = elements.size() - skip_;
    }
    return a;
}

Read<bool> BufferedCursor::ObjectIn::next() {
    if (over_value_) {
        if (started_) {
            ++it_;
        }
        started_ = true;
        while (it_ != end_ && exclusion_ != nullptr && exclusion_->excludes(it_->first)) {
            ++it_;
        }
        if (it_ != end_) {
            return true;
        }
    } else {
        if (started_) {
            ++index_;
        }
        started_ = true;
        while (index_ < size_ && exclusion_ != nullptr &&
               exclusion_->excludes(members_[index_].key)) {
            ++index_;
        }
        if (index_ < size_) {
            return true;
        }
    }
    if (counted_) {
        ctx_->leave();
        counted_ = false;
    }
    return false;
}

std::string_view BufferedCursor::ObjectIn::key() const {
    return over_value_ ? std::string_view(it_->first) : std::string_view(members_[index_].key);
}

BufferedCursor BufferedCursor::ObjectIn::value() const {
    return over_value_ ? BufferedCursor(it_->second, *ctx_)
                       : BufferedCursor(members_[index_].value, *ctx_);
}

Read<BufferedCursor::ObjectIn> BufferedCursor::begin_object() const {
    ObjectIn o;
    o.ctx_ = ctx_;
    o.exclusion_ = exclusion_;
    if (!view_) {
        TRY(ctx_->enter());
        o.counted_ = true;
    }
    if (value_ != nullptr) {
        const Object& members = std::get<Object>(value_->data);
        o.over_value_ = true;
        o.it_ = members.begin();
        o.end_ = members.end();
    } else {
        const Content::Object& members = std::get<Content::Object>(content_->data);
        o.members_ = members.data();
        o.size_ = members.size();
    }
    return o;
}

Read<size_t> BufferedCursor::read_unit_object(Words words) const {
    TRY(ctx_->enter());
    std::string_view name;
    Found member;
    bool member_is_unit = false;
    size_t count = 0;
    if (value_ != nullptr) {
        const Object& members = std::get<Object>(value_->data);
        count = members.size();
        if (count == 1) {
            name = members.begin()->first;
            const Value& v = members.begin()->second;
            const Object* inner = v.if_object();
            member_is_unit = v.is_null() || (inner != nullptr && inner->empty());
            member = Found::of(v);
        }
    } else {
        const Content::Object& members = std::get<Content::Object>(content_->data);
        count = members.size();
        if (count == 1) {
            name = members.front().key;
            const Content& v = members.front().value;
            const auto* inner = std::get_if<Content::Object>(&v.data);
            member_is_unit = shape_of(v) == Shape::null || (inner != nullptr && inner->empty());
            member = found_of(v);
        }
    }
    if (count != 1) {
        return std::unexpected(bad_value_error(found_map(), "map with a single key"));
    }
    size_t index = TRY(match_word(*this, name, words));
    if (!member_is_unit) {
        return std::unexpected(wrong_kind_error(ctx_->adjust_buffered(member), "unit"));
    }
    ctx_->leave();
    return index;
}

Read<TaggedSplit> BufferedCursor::split_tagged(std::string_view tag, Words words, Hold& hold,
                                               std::string_view family) const {
    hold.key = tag;
    hold.exclusion = KeyExclusion{std::span(&hold.key, 1), exclusion_};
    Shape s = shape();
    if (s != Shape::object && s != Shape::array) {
        return std::unexpected(wrong_kind(Display{Display::Kind::internal, family, {}}.text()));
    }
    // The tag and the body share one container: one level for both, given back by end_tagged.
    if (!view_) {
        TRY(ctx_->enter());
    }
    BufferedCursor inside = view(exclusion_, skip_);
    if (s == Shape::object) {
        ObjectIn members = TRY(inside.begin_object());
        std::optional<size_t> index;
        while (TRY(members.next())) {
            if (members.key() != tag) {
                continue;
            }
            if (index) {
                return std::unexpected(duplicate_member_error(tag));
            }
            BufferedCursor v = members.value();
            index = TRY(read_tag_word(v, words));
        }
        if (!index) {
            return std::unexpected(missing_member_error(tag));
        }
        return TaggedSplit{*index, view(&hold.exclusion, 0)};
    }
    ArrayIn elements = TRY(inside.begin_array());
    if (!TRY(elements.next())) {
        return std::unexpected(missing_member_error(tag));
    }
    BufferedCursor first = elements.element();
    size_t index = TRY(read_tag_word(first, words));
    return TaggedSplit{index, view(nullptr, skip_ + 1)};
}

void BufferedCursor::end_tagged() const {
    if (!view_) {
        ctx_->leave();
    }
}

BufferedCursor BufferedCursor::leftovers(Hold& hold, Words own_keys) const {
    hold.exclusion = KeyExclusion{own_keys, exclusion_};
    return view(&hold.exclusion, 0);
}

}  // namespace tandra::json
