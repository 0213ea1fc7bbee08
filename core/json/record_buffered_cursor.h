#pragma once
// The cursor over buffered content: the body of a tagged object (its members other than the tag,
// or the elements after the tag) and the members an owner spreads into a member of its own,
// whether buffered from text or lent by a value tree. The readers of bodies follow the buffered
// rules: a too long array gives "invalid length L, expected N elements in sequence", a unit
// enumeration also takes {"name": {}}, and a tag may be an index.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <string_view>

#include "json/read_error.h"
#include "json/record_content.h"
#include "json/record_context.h"
#include "json/record_words.h"
#include "json/text_reader.h"
#include "json/value.h"

namespace tandra::json {

template <typename T>
using Read = std::expected<T, ReadError>;

// What a tagged or spreading read keeps alive while a body is read through a view.
struct Hold {
    Content content;       // what a read from text buffered
    std::string_view key;  // the tag key the body leaves out
    KeyExclusion exclusion;
};

struct TaggedSplit;

class BufferedCursor {
  public:
    BufferedCursor(const Content& content, ReadContext& ctx) : content_(&content), ctx_(&ctx) {}
    BufferedCursor(const Value& value, ReadContext& ctx) : value_(&value), ctx_(&ctx) {}

    // The body of this object or array: its members but the excluded keys, or its elements after
    // the first `skip`. A view lies inside a container already entered, so it takes no level.
    BufferedCursor view(const KeyExclusion* exclusion, uint32_t skip) const;

    Shape shape() const;
    ReadError wrong_kind(std::string_view expected) const;
    ReadError fail(ReadError e) const { return e; }
    Found found(Found f) const { return ctx_->adjust_buffered(f); }
    const ReadOptions& options() const { return ctx_->options; }
    int allowance() const { return ctx_->remaining; }
    bool tag_index_allowed() const { return ctx_->options.tag_index != TagIndex::never; }

    Read<void> read_null() const { return {}; }
    Read<bool> read_bool() const;
    Read<Number> read_number() const;
    Read<std::string_view> read_string() const;
    Read<Value> read_raw() const;

    class ArrayIn {
      public:
        Read<bool> next();
        BufferedCursor element() const;
        // The array holds more than the `wanted` elements a reader takes.
        ReadError too_long(size_t wanted) const;

      private:
        friend class BufferedCursor;
        const Value* values_ = nullptr;
        const Content* contents_ = nullptr;
        size_t size_ = 0;
        size_t next_ = 0;
        bool counted_ = false;
        ReadContext* ctx_ = nullptr;
    };
    Read<ArrayIn> begin_array() const;

    class ObjectIn {
      public:
        Read<bool> next();
        std::string_view key() const;
        BufferedCursor value() const;
        Read<void> skip() { return {}; }
        // Nothing to keep: leftovers() reads the unknown members where they stand.
        Read<void> keep(Hold&) { return {}; }
        Read<BufferedCursor> hold_value(Hold&) const { return value(); }

      private:
        friend class BufferedCursor;
        Object::const_iterator it_{};
        Object::const_iterator end_{};
        const ContentMember* members_ = nullptr;
        size_t size_ = 0;
        size_t index_ = 0;
        bool started_ = false;
        bool over_value_ = false;
        bool counted_ = false;
        const KeyExclusion* exclusion_ = nullptr;
        ReadContext* ctx_ = nullptr;
    };
    Read<ObjectIn> begin_object() const;

    // Unit enumerations: any kind but a string or an object, and the one-member object form.
    ReadError not_unit_name() const { return wrong_kind("string or map"); }
    Read<size_t> read_unit_object(Words words) const;

    // Internally tagged values: finds the tag and gives the body; end_tagged after the body.
    // `family` names the enumeration for "invalid type: ..., expected internally tagged enum F".
    Read<TaggedSplit> split_tagged(std::string_view tag, Words words, Hold& hold,
                                   std::string_view family) const;
    void end_tagged() const;

    // The members of this object that an owner with a spread member did not take itself.
    BufferedCursor leftovers(Hold& hold, Words own_keys) const;

  private:
    BufferedCursor child(const Value& v) const { return BufferedCursor(v, *ctx_); }
    BufferedCursor child(const Content& c) const { return BufferedCursor(c, *ctx_); }

    const Value* value_ = nullptr;
    const Content* content_ = nullptr;
    const KeyExclusion* exclusion_ = nullptr;
    uint32_t skip_ = 0;
    bool view_ = false;
    ReadContext* ctx_;
};

struct TaggedSplit {
    size_t index = 0;
    BufferedCursor body;
};

}  // namespace tandra::json
