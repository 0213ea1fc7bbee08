#include "answers/reply_steps/list_filters.h"

#include "base/unicode.h"

namespace tandra {

std::string to_c_text_or_empty(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        return std::string();
    }
    return std::string(text);
}

SplitIndices split_off_index_99(std::span<const uint64_t> indices) {
    SplitIndices split;
    for (uint64_t index : indices) {
        (index == 99 ? split.nines : split.others).push_back(index);
    }
    return split;
}

void youtube_entry_values(std::span<const NamedValueText> entries, std::vector<std::string>& out) {
    for (const NamedValueText& entry : entries) {
        if (entry.name == "YouTube") {
            out.push_back(entry.value);
        }
    }
}

void remove_blank_texts(std::vector<std::string>& texts) {
    std::erase_if(texts, [](const std::string& text) { return trim_white_space(text).empty(); });
}

void remove_equal_records(std::vector<TwoTextsAndNote>& records, const TwoTextsAndNote& record) {
    std::erase(records, record);
}

void remove_named_entries(std::vector<NamedValueText>& entries, std::string_view name) {
    std::erase_if(entries, [name](const NamedValueText& entry) { return entry.name == name; });
}

}  // namespace tandra
