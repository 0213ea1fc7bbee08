#include "quillet/transport/qpack/qpack.h"

#include <nghttp3/nghttp3.h>

namespace quillet::transport::qpack {
namespace {

std::string_view view_of(nghttp3_rcbuf* buffer) {
    const nghttp3_vec v = nghttp3_rcbuf_get_buf(buffer);
    return std::string_view(reinterpret_cast<const char*>(v.base), v.len);
}

}  // namespace

std::string EncodeHeaderBlock(const HeaderFields& fields) {
    nghttp3_qpack_encoder* encoder = nullptr;
    if (nghttp3_qpack_encoder_new(&encoder, 0, nghttp3_mem_default()) != 0) {
        return {};
    }
    std::vector<nghttp3_nv> nva;
    nva.reserve(fields.size());
    for (const auto& [name, value] : fields) {
        nva.push_back(nghttp3_nv{
            reinterpret_cast<uint8_t*>(const_cast<char*>(name.data())),
            reinterpret_cast<uint8_t*>(const_cast<char*>(value.data())), name.size(),
            value.size(), NGHTTP3_NV_FLAG_NONE});
    }
    nghttp3_buf prefix;
    nghttp3_buf body;
    nghttp3_buf encoder_stream;
    nghttp3_buf_init(&prefix);
    nghttp3_buf_init(&body);
    nghttp3_buf_init(&encoder_stream);
    std::string block;
    if (nghttp3_qpack_encoder_encode(encoder, &prefix, &body, &encoder_stream, 0, nva.data(),
                                     nva.size()) == 0 &&
        nghttp3_buf_len(&encoder_stream) == 0) {
        block.append(reinterpret_cast<const char*>(prefix.pos), nghttp3_buf_len(&prefix));
        block.append(reinterpret_cast<const char*>(body.pos), nghttp3_buf_len(&body));
    }
    const nghttp3_mem* mem = nghttp3_mem_default();
    nghttp3_buf_free(&prefix, mem);
    nghttp3_buf_free(&body, mem);
    nghttp3_buf_free(&encoder_stream, mem);
    nghttp3_qpack_encoder_del(encoder);
    return block;
}

bool DecodeHeaderBlock(std::string_view block, HeaderFields* out) {
    nghttp3_qpack_decoder* decoder = nullptr;
    if (nghttp3_qpack_decoder_new(&decoder, 0, 0, nghttp3_mem_default()) != 0) {
        return false;
    }
    nghttp3_qpack_stream_context* context = nullptr;
    if (nghttp3_qpack_stream_context_new(&context, 0, nghttp3_mem_default()) != 0) {
        nghttp3_qpack_decoder_del(decoder);
        return false;
    }
    HeaderFields fields;
    size_t total = 0;
    bool ok = false;
    const auto* src = reinterpret_cast<const uint8_t*>(block.data());
    size_t left = block.size();
    for (;;) {
        nghttp3_qpack_nv nv{};
        uint8_t flags = 0;
        const nghttp3_ssize used =
            nghttp3_qpack_decoder_read_request(decoder, context, &nv, &flags, src, left, 1);
        if (used < 0) break;
        src += used;
        left -= static_cast<size_t>(used);
        if (flags & NGHTTP3_QPACK_DECODE_FLAG_EMIT) {
            const std::string_view name = view_of(nv.name);
            const std::string_view value = view_of(nv.value);
            total += name.size() + value.size();
            if (total <= kMaxDecodedHeaders) {
                fields.emplace_back(std::string(name), std::string(value));
            }
            nghttp3_rcbuf_decref(nv.name);
            nghttp3_rcbuf_decref(nv.value);
            if (total > kMaxDecodedHeaders) break;
            continue;
        }
        if (flags & NGHTTP3_QPACK_DECODE_FLAG_FINAL) {
            ok = left == 0;
            break;
        }
        if ((flags & NGHTTP3_QPACK_DECODE_FLAG_BLOCKED) || used == 0) {
            break;  // a block that waits for a dynamic table we never have
        }
    }
    nghttp3_qpack_stream_context_del(context);
    nghttp3_qpack_decoder_del(decoder);
    if (ok && out != nullptr) {
        *out = std::move(fields);
    }
    return ok;
}

}  // namespace quillet::transport::qpack
