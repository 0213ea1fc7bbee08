// HTTP/3 header blocks through nghttp3's QPACK coder, with no dynamic table (so nothing travels
// on the QPACK streams and no header block ever waits for one).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet::transport::qpack {

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

inline constexpr size_t kMaxDecodedHeaders = 16384;

// The header block of one HEADERS frame; empty when the coder failed.
std::string EncodeHeaderBlock(const HeaderFields& fields);
// False for a malformed block, one that refers to a dynamic table, or one whose fields pass
// kMaxDecodedHeaders bytes.
bool DecodeHeaderBlock(std::string_view block, HeaderFields* out);

}  // namespace quillet::transport::qpack
