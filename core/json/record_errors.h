#pragma once
// The expected texts of the record readers ("struct X", "struct variant F::V with 2 elements",
// "3 elements in sequence") and the found parts of numbers the readers have already consumed.
// The messages themselves are built only by read_error.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "json/read_error.h"
#include "json/text_reader.h"

namespace tandra::json {

// What a reader of a record or tagged enumeration wanted.
struct Display {
    enum class Kind : uint8_t { record, struct_variant, unit_variant, internal, adjacent };
    Kind kind = Kind::record;
    std::string_view family;   // the record's or the enumeration's name
    std::string_view variant;  // the variant's type name

    // "struct X", "struct variant F::V", "unit variant F::V", "internally tagged enum F",
    // "adjacently tagged enum F".
    std::string text() const;
    // The expected text of a too short array form: text() and " with N elements" (" element").
    std::string with_count(size_t fields) const;
};

// "N elements in sequence" ("1 element in sequence").
std::string elements_in_sequence(size_t n);
// "variant index 0 <= i < N".
std::string variant_index_text(size_t n);

Found found_unsigned(uint64_t v);
Found found_signed(int64_t v);
Found found_float(double v);
Found found_number(const Number& n);

inline constexpr std::string_view recursion_limit_text = "recursion limit exceeded";

}  // namespace tandra::json
