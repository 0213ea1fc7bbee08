#include "output/captions/caption_layout.h"

#include <string>

#include "base/unicode.h"

namespace tandra::output {
namespace {

constexpr uint8_t special_first = 0x11;

void put_basic(CaptionLine& line, std::deque<BytePair>& pairs, uint8_t code) {
    if (line.pending) {
        pairs.push_back(make_pair(*line.pending, code));
        line.pending.reset();
        line.last_code.reset();
    } else {
        line.pending = code;
    }
}

void put_special(CaptionLine& line, std::deque<BytePair>& pairs, uint8_t code) {
    const BytePair pair = make_pair(special_first, code);
    // A decoder takes a repeated code for the redundant copy of the first and drops it.
    if (line.last_code == pair) {
        pairs.push_back(roll_up_two);
    }
    pairs.push_back(pair);
    line.last_code = pair;
}

void put_extended(CaptionLine& line, std::deque<BytePair>& pairs, const ExtendedCode& code) {
    if (line.pending) {
        pairs.push_back(make_pair(*line.pending, code.fallback));
        line.pending.reset();
    } else {
        pairs.push_back(BytePair{with_parity(code.fallback), null_byte});
    }
    const BytePair pair = make_pair(code.first, code.code);
    pairs.push_back(pair);
    line.last_code = pair;
}

void start_row(CaptionLine& line, std::deque<BytePair>& pairs) {
    flush_pending(line, pairs);
    for (const BytePair& pair :
         {roll_up_two, roll_up_two, carriage_return, carriage_return, row15_white, row15_white}) {
        pairs.push_back(pair);
    }
    line.last_code = row15_white;
}

}  // namespace

void flush_pending(CaptionLine& line, std::deque<BytePair>& pairs) {
    if (line.pending) {
        pairs.push_back(BytePair{with_parity(*line.pending), null_byte});
        line.pending.reset();
    }
}

void text_pairs(CaptionLine& line, std::deque<BytePair>& pairs, std::string_view text) {
    size_t pos = 0;
    while (std::optional<char32_t> c = decode_utf8_at(text, pos)) {
        const Cea608Code code = cea608_code(*c);
        if (const auto* basic = std::get_if<BasicCode>(&code)) {
            put_basic(line, pairs, basic->code);
        } else if (const auto* special = std::get_if<SpecialCode>(&code)) {
            if (line.pending) {
                flush_pending(line, pairs);
                line.last_code.reset();  // a character sent alone is no code
            }
            put_special(line, pairs, special->code);
        } else {
            put_extended(line, pairs, std::get<ExtendedCode>(code));
        }
    }
}

unsigned encode_item(CaptionLine& line, const CaptionItem& item, std::deque<BytePair>& pairs) {
    if (const auto* clear = std::get_if<ClearItem>(&item)) {
        flush_pending(line, pairs);
        for (unsigned i = 0; i < clear->count; ++i) {
            pairs.push_back(erase_displayed);
        }
        line.open = false;
        line.last_code = erase_displayed;
        return 0;
    }
    const TextItem& text = std::get<TextItem>(item);
    const size_t length = count_scalars(text.word);
    if (line.open && !text.new_line && !line.force_new_line &&
        line.characters + 1 + length <= caption_columns) {
        text_pairs(line, pairs, " ");
        text_pairs(line, pairs, text.word);
        line.characters += length + 1;
        return 0;
    }
    line.force_new_line = false;
    unsigned rows = 0;
    size_t pos = 0;
    while (pos < text.word.size()) {
        // The next piece: up to 32 characters.
        const size_t begin = pos;
        size_t taken = 0;
        while (taken < caption_columns && decode_utf8_at(text.word, pos)) {
            ++taken;
        }
        start_row(line, pairs);
        text_pairs(line, pairs, std::string_view(text.word).substr(begin, pos - begin));
        line.open = true;
        line.characters = taken;
        ++rows;
    }
    return rows;
}

size_t pending_pairs(const CaptionLine& line, const std::deque<BytePair>& pairs,
                     const std::deque<CaptionItem>& items) {
    CaptionLine scratch_line = line;
    std::deque<BytePair> scratch;
    for (const CaptionItem& item : items) {
        encode_item(scratch_line, item, scratch);
    }
    return pairs.size() + scratch.size() + (scratch_line.pending ? 1 : 0);
}

}  // namespace tandra::output
