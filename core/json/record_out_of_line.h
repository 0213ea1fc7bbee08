#pragma once
// A described type whose codec is large (a tagged union of many records) would have that codec
// compiled again in every file that reads or writes it, at a cost of seconds and gigabytes each.
// TANDRA_JSON_CODEC_OUT_OF_LINE(T), after T's description in its header, declares the codec;
// TANDRA_JSON_CODEC_READER_DEFINITION(T, Cursor) and TANDRA_JSON_CODEC_WRITER_DEFINITION(T)
// compile it once: each in one source file of its own (the reader once for each of the three
// cursors), so that no single file needs the memory of the whole codec.
// Reading and writing behave exactly as the description's own codec does.

#include "json/record_buffered_cursor.h"
#include "json/record_described.h"
#include "json/record_text_cursor.h"
#include "json/record_value_cursor.h"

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
        template <typename In>                                                               \
        static Read<void> read(In& in, T& out);                                              \
        static Result<void> write_compact(CompactWriter& w, const T& v);                     \
        static Result<Value> write_document(DocWriter& w, const T& v);                       \
    };                                                                                       \
    extern template Read<void> Codec<T>::read<TextCursor>(TextCursor&, T&);                  \
    extern template Read<void> Codec<T>::read<ValueCursor>(ValueCursor&, T&);                \
    extern template Read<void> Codec<T>::read<BufferedCursor>(BufferedCursor&, T&);          \
    }

#define TANDRA_JSON_CODEC_READER_DEFINITION(T, Cursor)                                       \
    namespace tandra::json {                                                                 \
    template <typename In>                                                                   \
    Read<void> Codec<T>::read(In& in, T& out) {                                              \
        return DescribedCodecOf<T>::type::read(in, out);                                     \
    }                                                                                        \
    template Read<void> Codec<T>::read<Cursor>(Cursor&, T&);                                 \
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
