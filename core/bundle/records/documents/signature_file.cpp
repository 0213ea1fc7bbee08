#include "bundle/records/documents/signature_file.h"

#include "json/record_io.h"
#include "json/write.h"

namespace tandra::bundle {

std::expected<SignatureFile, json::ReadError> read_signature_file_text(std::string_view text) {
    return json::read_text<SignatureFile>(text);
}

std::string write_signature_file(const SignatureFile& file) {
    std::string out = "{\n  \"key\": ";
    json::append_string(out, file.key);
    out += ",\n  \"signature\": ";
    json::append_string(out, file.signature);
    out += "\n}";
    return out;
}

}  // namespace tandra::bundle
