#include "answers/plain/entry_orders.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string>

#include "base/unicode.h"

namespace tandra {
namespace {

std::string lossy(std::string_view text) {
    std::string out;
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        append_utf8(out, *c);
    }
    return out;
}

}  // namespace

int destination_rank(const json::Value& destination) {
    const json::Value* kind = destination.is_object() ? destination.find("kind") : nullptr;
    const std::string* word = kind == nullptr ? nullptr : kind->if_string();
    if (word != nullptr && *word == "orbisk") {
        return 0;
    }
    if (word != nullptr && *word == "whip") {
        return 1;
    }
    return 2;
}

std::vector<size_t> destination_order(const json::Array& destinations) {
    std::vector<size_t> order(destinations.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return destination_rank(destinations[a]) < destination_rank(destinations[b]);
    });
    return order;
}

bool name_before(std::string_view a, std::string_view b) { return to_lower(a) < to_lower(b); }

bool file_name_before(const std::filesystem::path& a, const std::filesystem::path& b) {
    return name_before(lossy(a.filename().string()), lossy(b.filename().string()));
}

bool count_then_name_before(uint64_t count_a, std::string_view a, uint64_t count_b,
                            std::string_view b) {
    if (count_a != count_b) {
        return count_a > count_b;
    }
    return name_before(a, b);
}

}  // namespace tandra
