#pragma once
// The JSON form of a Name field: a string, written as the stored text and read through
// parse_name, so that no record read from outside holds an unchecked name.

#include <string>
#include <string_view>

#include "json/read_error.h"
#include "json/record.h"
#include "json/value.h"
#include "json/write.h"
#include "model/records/values/name.h"

namespace tandra::json {

template <>
struct Codec<Name> {
    // A refused name fails the whole read with the refusal's display text as the message.
    template <typename In>
    static Read<void> read(In& in, Name& out) {
        if (in.shape() != Shape::string) {
            return std::unexpected(in.wrong_kind("a string"));
        }
        std::string_view text = TRY(in.read_string());
        auto name = parse_name(text);
        if (!name) {
            return std::unexpected(in.fail(ReadError{std::string(name_error_text(name.error()))}));
        }
        out = *name;
        return {};
    }
    static Result<void> write_compact(CompactWriter& w, const Name& v) {
        append_string(w.out(), v.text());
        return {};
    }
    static Result<Value> write_document(DocWriter&, const Name& v) { return Value(v.text()); }
};

}  // namespace tandra::json
