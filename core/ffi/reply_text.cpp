#include "ffi/reply_text.h"

#include <cstdlib>
#include <cstring>

#include "base/fatal.h"
#include "json/write.h"

namespace tandra {

char* reply_to_c_string(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        text = nul_reply;
    }
    char* block = static_cast<char*>(std::malloc(text.size() + 1));
    if (block == nullptr) {
        fatal("out of memory for an answer of the C interface");
    }
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = '\0';
    return block;
}

char* value_to_c_string(const json::Value& value) {
    return reply_to_c_string(json::to_compact_text(value));
}

std::string error_json(std::string_view text) {
    std::string out = R"({"error":)";
    json::append_string(out, text);
    out += '}';
    return out;
}

std::string parse_error_json(const json::ReadError& error) {
    return error_json(error.text());
}

std::string camera_error_json(std::string_view text, bool needs_setup) {
    std::string out = R"({"error":)";
    json::append_string(out, text);
    out += needs_setup ? R"(,"needs_setup":true})" : R"(,"needs_setup":false})";
    return out;
}

char* error_reply(std::string_view text) { return reply_to_c_string(error_json(text)); }

void free_reply(char* text) {
    if (text == nullptr) {
        return;
    }
    // Cleared first so that a caller reading a released text sees it empty, not stale.
    text[0] = '\0';
    std::free(text);
}

}  // namespace tandra
