#pragma once
// A field codec for documents that strangers write (card designs, looks): a member whose value
// does not read as the field's type counts as absent instead of failing the whole read.
//
//     json::optional("angle", &Background::angle).template with_codec<Lenient<double>>()

#include <optional>

#include "json/record_codecs.h"
#include "json/record_io.h"

namespace tandra::chat_overlay {

template <typename T>
struct Lenient {
    static constexpr bool accepts_absent = true;

    template <typename In>
    static json::Read<void> read(In& in, std::optional<T>& out) {
        json::Value raw = TRY(in.read_raw());
        auto read = json::read_value<T>(raw);
        if (read) {
            out = std::move(*read);
        } else {
            out.reset();
        }
        return {};
    }
    static Result<void> write_compact(json::CompactWriter& w, const std::optional<T>& v) {
        return json::OptionalCodec<T>::write_compact(w, v);
    }
    static Result<json::Value> write_document(json::DocWriter& w, const std::optional<T>& v) {
        return json::OptionalCodec<T>::write_document(w, v);
    }
};

// The value read as T, or nothing when it does not read (a design that is not an object, say).
template <typename T>
std::optional<T> read_leniently(const json::Value& value) {
    auto read = json::read_value<T>(value);
    return read ? std::optional<T>(std::move(*read)) : std::nullopt;
}

}  // namespace tandra::chat_overlay
