#include "json/record_errors.h"

namespace tandra::json {

std::string Display::text() const {
    std::string out;
    switch (kind) {
        case Kind::record:
            out = "struct ";
            out += family;
            return out;
        case Kind::struct_variant:
            out = "struct variant ";
            break;
        case Kind::unit_variant:
            out = "unit variant ";
            break;
        case Kind::internal:
            out = "internally tagged enum ";
            out += family;
            return out;
        case Kind::adjacent:
            out = "adjacently tagged enum ";
            out += family;
            return out;
    }
    out += family;
    out += "::";
    out += variant;
    return out;
}

std::string Display::with_count(size_t fields) const {
    std::string out = text();
    out += " with ";
    out += std::to_string(fields);
    out += fields == 1 ? " element" : " elements";
    return out;
}

std::string elements_in_sequence(size_t n) {
    return std::to_string(n) + (n == 1 ? " element in sequence" : " elements in sequence");
}

std::string variant_index_text(size_t n) {
    return "variant index 0 <= i < " + std::to_string(n);
}

Found found_unsigned(uint64_t v) {
    Found f;
    f.kind = Found::Kind::unsigned_int;
    f.unsigned_int = v;
    return f;
}

Found found_signed(int64_t v) {
    Found f;
    f.kind = Found::Kind::signed_int;
    f.signed_int = v;
    return f;
}

Found found_float(double v) {
    Found f;
    f.kind = Found::Kind::floating;
    f.floating = v;
    return f;
}

Found found_number(const Number& n) {
    switch (n.kind) {
        case Number::Kind::unsigned_int:
            return found_unsigned(n.unsigned_int);
        case Number::Kind::signed_int:
            return found_signed(n.signed_int);
        case Number::Kind::floating:
            break;
    }
    return found_float(n.floating);
}

}  // namespace tandra::json
