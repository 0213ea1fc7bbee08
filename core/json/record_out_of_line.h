#pragma once
// A described type whose table is large (a tagged union of many records) need not have its codec
// compiled in every file that reads or writes it. TANDRA_JSON_CODEC_OUT_OF_LINE(T), after T's
// description in its header, declares the codec; TANDRA_JSON_CODEC_READER_DEFINITION(T) and
// TANDRA_JSON_CODEC_WRITER_DEFINITION(T) compile it once, in source files of their own.
// Reading and writing behave exactly as the description's own codec does.

#include "json/record_cursor.h"
#include "json/record_described.h"

namespace tandra::json {

// The codec that T's description gives it.
template <typename T>
struct DescribedCodecOf;
template <typename T>
requires DescribedRecord<T>
struct DescribedCodecOf<T> {
    using type = RecordCodec<T>;
};
template <typename T>
requires DescribedTagged<T>
struct DescribedCodecOf<T> {
    using type = TaggedCodec<T>;
};

}  // namespace tandra::json

#define TANDRA_JSON_CODEC_OUT_OF_LINE(T)                                                     \
    namespace tandra::json {                                                                 \
    template <>                                                                              \
    struct Codec<T> {                                                                        \
        static constexpr bool writes_document_order = true;                                  \
        static Read<void> read(Cursor& in, T& out);                                          \
        template <typename In>                                                               \
        static Read<void> read(In& in, T& out) {                                             \
            Cursor c(in);                                                                    \
            return read(c, out);                                                             \
        }                                                                                    \
        static Result<void> write_compact(CompactWriter& w, const T& v);                     \
        static Result<Value> write_document(DocWriter& w, const T& v);                       \
    };                                                                                       \
    }

#define TANDRA_JSON_CODEC_READER_DEFINITION(T)                                               \
    namespace tandra::json {                                                                 \
    Read<void> Codec<T>::read(Cursor& in, T& out) {                                          \
        return DescribedCodecOf<T>::type::read(in, out);                                     \
    }                                                                                        \
    }

#define TANDRA_JSON_CODEC_WRITER_DEFINITION(T)                                               \
    namespace tandra::json {                                                                 \
    Result<void> Codec<T>::write_compact(CompactWriter& w, const T& v) {                     \
        return DescribedCodecOf<T>::type::write_compact(w, v);                               \
    }                                                                                        \
    Result<Value> Codec<T>::write_document(DocWriter& w, const T& v) {                       \
        return DescribedCodecOf<T>::type::write_document(w, v);                              \
    }                                                                                        \
    }
