#pragma once
// The cursor over JSON text: members in text order (so a repeated key is refused), positions on
// every message, unknown members skipped without taking from the nesting allowance. A too long
// array gives "trailing characters"; a unit enumeration takes a string or the strict one-member
// object form {"name": null}.

#include <cstddef>
#include <string_view>

#include "json/read_error.h"
#include "json/record_buffered_cursor.h"
#include "json/record_context.h"
#include "json/record_words.h"
#include "json/text_reader.h"

namespace tandra::json {

class TextCursor {
  public:
    TextCursor(TextReader& reader, ReadContext& ctx) : reader_(&reader), ctx_(&ctx) {}

    Shape shape();
    // Describes the next value (consuming it when it is a scalar); a malformed token gives its
    // syntax message instead.
    ReadError wrong_kind(std::string_view expected);
    ReadError fail(ReadError e) const { return reader_->locate(std::move(e)); }
    // What a codec found, worded as this source words it.
    Found found(Found f) const { return f; }
    const ReadOptions& options() const { return ctx_->options; }
    // A whole allowance: what read_raw gives was already bounded by the text reader where it
    // stands, so a read nested in this one cannot reach deeper than the text does.
    int allowance() const { return max_nesting; }
    bool tag_index_allowed() const { return ctx_->options.tag_index == TagIndex::always; }

    Read<void> read_null() { return reader_->read_null(); }
    Read<bool> read_bool() { return reader_->read_bool(); }
    Read<Number> read_number() { return reader_->read_number(); }
    // Valid until the next call on the reader.
    Read<std::string_view> read_string() { return reader_->read_string(); }
    Read<Value> read_raw() { return reader_->read_value(); }

    class ArrayIn {
      public:
        Read<bool> next() { return reader_->array_has_next(); }
        TextCursor element() const { return TextCursor(*reader_, *ctx_); }
        // The extra element is refused as the reader refuses anything after a whole value.
        ReadError too_long(size_t) const;

      private:
        friend class TextCursor;
        TextReader* reader_ = nullptr;
        ReadContext* ctx_ = nullptr;
    };
    Read<ArrayIn> begin_array() {
        TRY(reader_->begin_array());
        ArrayIn a;
        a.reader_ = reader_;
        a.ctx_ = ctx_;
        return a;
    }

    class ObjectIn {
      public:
        Read<bool> next();
        // Valid until the member's value is read.
        std::string_view key() const { return key_; }
        TextCursor value() const { return TextCursor(*reader_, *ctx_); }
        Read<void> skip() { return reader_->skip_value(); }
        // Buffers the member for the owner's spread members.
        Read<void> keep(Hold& hold);
        // Buffers the member's value to be read once something met later is known.
        Read<BufferedCursor> hold_value(Hold& hold);

      private:
        friend class TextCursor;
        TextReader* reader_ = nullptr;
        ReadContext* ctx_ = nullptr;
        std::string_view key_;
    };
    Read<ObjectIn> begin_object() {
        TRY(reader_->begin_object());
        ObjectIn o;
        o.reader_ = reader_;
        o.ctx_ = ctx_;
        return o;
    }

    ReadError not_unit_name();
    Read<size_t> read_unit_object(Words words);

    // The tag is read where it stands; every other member is buffered, and the body is read from
    // that buffer once the object is closed (so body errors carry the position past it).
    Read<TaggedSplit> split_tagged(std::string_view tag, Words words, Hold& hold,
                                   std::string_view family);
    void end_tagged() const {}

    BufferedCursor leftovers(Hold& hold, Words own_keys);

  private:
    // An error about the byte the reader would read next, placed as the reader places its own.
    ReadError at_next(std::string message);

    TextReader* reader_;
    ReadContext* ctx_;
};

}  // namespace tandra::json
