#pragma once
// SHA-256 of a file, as lower-case hexadecimal text (OpenSSL's libcrypto does the hashing).

#include <string>

#include "base/error.h"

namespace tandra::gpu {

Result<std::string> file_sha256(const std::string& path);

}  // namespace tandra::gpu
