#pragma once
// The cursor over a parsed value tree (a document): members in ascending byte order of their keys,
// no repeated key, no positions. A too long array gives "invalid length L, expected fewer elements
// in array"; a unit enumeration takes a string or {"name": null}.

#include <cstddef>
#include <string_view>

#include "json/read_error.h"
#include "json/record_buffered_cursor.h"
#include "json/record_context.h"
#include "json/record_words.h"
#include "json/value.h"

namespace tandra::json {

class ValueCursor {
  public:
    ValueCursor(const Value& value, ReadContext& ctx) : value_(&value), ctx_(&ctx) {}

    Shape shape() const { return shape_of(*value_); }
    ReadError wrong_kind(std::string_view expected) const {
        return wrong_kind_error(ctx_->adjust(Found::of(*value_)), expected);
    }
    ReadError fail(ReadError e) const { return e; }
    Found found(Found f) const { return f; }
    const ReadOptions& options() const { return ctx_->options; }
    int allowance() const { return ctx_->remaining; }
    bool tag_index_allowed() const { return ctx_->options.tag_index == TagIndex::always; }

    Read<void> read_null() const { return {}; }
    Read<bool> read_bool() const { return std::get<bool>(value_->data); }
    Read<Number> read_number() const { return number_of(*value_); }
    Read<std::string_view> read_string() const {
        return std::string_view(std::get<std::string>(value_->data));
    }
    Read<Value> read_raw() const { return copy_value(*value_, *ctx_); }

    class ArrayIn {
      public:
        Read<bool> next() {
            if (next_ < elements_->size()) {
                ++next_;
                return true;
            }
            ctx_->leave();
            return false;
        }
        ValueCursor element() const { return ValueCursor((*elements_)[next_ - 1], *ctx_); }
        ReadError too_long(size_t) const {
            return short_array_error(elements_->size(), "fewer elements in array");
        }

      private:
        friend class ValueCursor;
        const Array* elements_ = nullptr;
        size_t next_ = 0;
        ReadContext* ctx_ = nullptr;
    };
    Read<ArrayIn> begin_array() const {
        TRY(ctx_->enter());
        ArrayIn a;
        a.elements_ = value_->if_array();
        a.ctx_ = ctx_;
        return a;
    }

    class ObjectIn {
      public:
        Read<bool> next() {
            if (started_) {
                ++it_;
            }
            started_ = true;
            if (it_ != end_) {
                return true;
            }
            ctx_->leave();
            return false;
        }
        std::string_view key() const { return it_->first; }
        ValueCursor value() const { return ValueCursor(it_->second, *ctx_); }
        Read<void> skip() { return {}; }
        Read<void> keep(Hold&) { return {}; }
        // A value read later is read by the buffered rules, as if it had been held back.
        Read<BufferedCursor> hold_value(Hold&) const { return BufferedCursor(it_->second, *ctx_); }

      private:
        friend class ValueCursor;
        Object::const_iterator it_{};
        Object::const_iterator end_{};
        bool started_ = false;
        ReadContext* ctx_ = nullptr;
    };
    Read<ObjectIn> begin_object() const {
        TRY(ctx_->enter());
        ObjectIn o;
        o.it_ = value_->if_object()->begin();
        o.end_ = value_->if_object()->end();
        o.ctx_ = ctx_;
        return o;
    }

    ReadError not_unit_name() const { return wrong_kind("string or map"); }
    Read<size_t> read_unit_object(Words words) const;

    Read<TaggedSplit> split_tagged(std::string_view tag, Words words, Hold& hold,
                                   std::string_view family) const;
    void end_tagged() const { ctx_->leave(); }

    BufferedCursor leftovers(Hold& hold, Words own_keys) const {
        return BufferedCursor(*value_, *ctx_).leftovers(hold, own_keys);
    }

  private:
    const Value* value_;
    ReadContext* ctx_;
};

}  // namespace tandra::json
