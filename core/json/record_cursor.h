#pragma once
// The one cursor the codecs of described types read through: any of the three concrete cursors
// (text, value tree, buffered content) behind one non-template interface, so that a codec's reader
// is compiled once for every source instead of once per source. Its members behave exactly as
// those of the cursor it holds.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <variant>

#include "json/read_error.h"
#include "json/record_buffered_cursor.h"
#include "json/record_context.h"
#include "json/record_text_cursor.h"
#include "json/record_value_cursor.h"
#include "json/record_words.h"
#include "json/value.h"

namespace tandra::json {

enum class CursorKind : uint8_t { text, value, buffered };

class Cursor {
  public:
    Cursor(const TextCursor& in) : in_(in) {}          // NOLINT: a cursor stands for any other
    Cursor(const ValueCursor& in) : in_(in) {}         // NOLINT
    Cursor(const BufferedCursor& in) : in_(in) {}      // NOLINT

    CursorKind kind() const { return static_cast<CursorKind>(in_.index()); }
    // The cursor over text this one holds (kind() is text).
    TextCursor& text() { return std::get<TextCursor>(in_); }

    Shape shape();
    ReadError wrong_kind(std::string_view expected);
    ReadError fail(ReadError e) const;
    // What a codec found, worded as the source words it (buffered content may differ).
    Found found(Found f) const;
    const ReadOptions& options() const;
    // The nesting levels this read has left where the cursor stands (see allowance() of each
    // cursor): a read nested in this one, of a value this one gave, starts with these.
    int allowance() const;
    bool tag_index_allowed() const;

    Read<void> read_null();
    Read<bool> read_bool();
    Read<Number> read_number();
    Read<std::string_view> read_string();
    Read<Value> read_raw();

    class ArrayIn {
      public:
        Read<bool> next();
        Cursor element() const;
        ReadError too_long(size_t wanted) const;

      private:
        friend class Cursor;
        template <typename A>
        explicit ArrayIn(A a) : in_(std::move(a)) {}
        std::variant<TextCursor::ArrayIn, ValueCursor::ArrayIn, BufferedCursor::ArrayIn> in_;
    };
    Read<ArrayIn> begin_array();

    class ObjectIn {
      public:
        Read<bool> next();
        std::string_view key() const;
        Cursor value() const;
        Read<void> skip();
        Read<void> keep(Hold& hold);
        Read<BufferedCursor> hold_value(Hold& hold);

      private:
        friend class Cursor;
        template <typename O>
        explicit ObjectIn(O o) : in_(std::move(o)) {}
        std::variant<TextCursor::ObjectIn, ValueCursor::ObjectIn, BufferedCursor::ObjectIn> in_;
    };
    Read<ObjectIn> begin_object();

    ReadError not_unit_name();
    Read<size_t> read_unit_object(Words words);
    Read<TaggedSplit> split_tagged(std::string_view tag, Words words, Hold& hold,
                                   std::string_view family);
    void end_tagged() const;
    BufferedCursor leftovers(Hold& hold, Words own_keys);

  private:
    std::variant<TextCursor, ValueCursor, BufferedCursor> in_;
};

// What kind of source a codec reads from, for the few codecs whose rules differ per source.
template <typename In>
constexpr bool reads_text(const In& in) {
    if constexpr (std::is_same_v<In, Cursor>) {
        return in.kind() == CursorKind::text;
    } else {
        return std::is_same_v<In, TextCursor>;
    }
}
template <typename In>
constexpr bool reads_buffered(const In& in) {
    if constexpr (std::is_same_v<In, Cursor>) {
        return in.kind() == CursorKind::buffered;
    } else {
        return std::is_same_v<In, BufferedCursor>;
    }
}

}  // namespace tandra::json
