#pragma once
// A small CEA-608 roll-up reader for the tests, written from the caption standard's side rather
// than from the encoder's tables: it takes the cc_data triples a decoder hands back, keeps the
// CC1 pairs of field 1, drops the repeated copy of a control code, and writes the characters onto
// rows as a roll-up decoder shows them. Every row ever started is kept, so a test reads the whole
// caption back as text.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tandra::output::caption_test {

class Cea608Reader {
  public:
    // The triples of one frame (3 bytes each).
    void frame(std::span<const uint8_t> triples) {
        for (size_t i = 0; i + 2 < triples.size(); i += 3) {
            if (triples[i] == 0xFC) {  // valid, field 1
                pair(triples[i + 1], triples[i + 2]);
            }
        }
    }

    // Every row started, in order; a row that was erased before it got text is left out.
    std::vector<std::string> rows() const {
        std::vector<std::string> kept;
        for (const std::u32string& row : rows_) {
            if (!row.empty()) {
                kept.push_back(utf8(row));
            }
        }
        return kept;
    }
    // The rows joined by single spaces.
    std::string text() const {
        std::string joined;
        for (const std::string& row : rows()) {
            joined += joined.empty() ? row : " " + row;
        }
        return joined;
    }
    size_t erases() const { return erases_; }
    bool parity_errors() const { return parity_errors_; }

  private:
    static bool odd_parity(uint8_t byte) { return __builtin_popcount(byte) % 2 == 1; }

    void pair(uint8_t first_byte, uint8_t second_byte) {
        if (!odd_parity(first_byte) || !odd_parity(second_byte)) {
            parity_errors_ = true;
        }
        const uint8_t a = first_byte & 0x7F;
        const uint8_t b = second_byte & 0x7F;
        if (a >= 0x10 && a <= 0x1F) {
            const bool repeated = last_control_ && a == last_a_ && b == last_b_;
            last_control_ = !repeated;
            last_a_ = a;
            last_b_ = b;
            if (!repeated) {
                control(a, b);
            }
            return;
        }
        last_control_ = false;
        put_basic(a);
        put_basic(b);
    }

    void control(uint8_t a, uint8_t b) {
        if (a == 0x14 && b == 0x2C) {  // erase displayed memory
            ++erases_;
            rows_.emplace_back();
        } else if (a == 0x14 && b == 0x25) {  // roll-up, two rows
            if (rows_.empty()) {
                rows_.emplace_back();
            }
        } else if (a == 0x14 && b == 0x2D) {  // carriage return: a new bottom row
            rows_.emplace_back();
        } else if (a == 0x14 && b >= 0x40) {  // a preamble address code: column 0
            if (rows_.empty()) {
                rows_.emplace_back();
            }
        } else if (a == 0x11 && b >= 0x30 && b <= 0x3F) {
            put(special(b));
        } else if ((a == 0x12 || a == 0x13) && b >= 0x20 && b <= 0x3F) {
            // An extended character takes the place of the fallback shown before it.
            if (!rows_.empty() && !rows_.back().empty()) {
                rows_.back().pop_back();
            }
            put(extended(a, b));
        }
    }

    void put_basic(uint8_t c) {
        if (c < 0x20) {
            return;  // null padding
        }
        switch (c) {
            case 0x27: put(U'\''); return;
            case 0x2A: put(U'á'); return;
            case 0x5C: put(U'é'); return;
            case 0x5E: put(U'í'); return;
            case 0x5F: put(U'ó'); return;
            case 0x60: put(U'ú'); return;
            case 0x7B: put(U'ç'); return;
            case 0x7C: put(U'÷'); return;
            case 0x7D: put(U'Ñ'); return;
            case 0x7E: put(U'ñ'); return;
            case 0x7F: put(U'\u2588'); return;
            default: put(static_cast<char32_t>(c)); return;
        }
    }

    static char32_t special(uint8_t b) {
        static constexpr char32_t table[16] = {U'®', U'°', U'½', U'¿', U'™', U'¢', U'£', U'♪',
                                               U'à', U'\u00A0', U'è', U'â', U'ê', U'î', U'ô', U'û'};
        return table[b - 0x30];
    }

    // The part of the extended sets the tests send.
    static char32_t extended(uint8_t a, uint8_t b) {
        struct Entry {
            uint8_t a, b;
            char32_t c;
        };
        static constexpr Entry table[] = {
            {0x12, 0x20, U'Á'}, {0x12, 0x21, U'É'}, {0x12, 0x24, U'Ü'}, {0x12, 0x25, U'ü'},
            {0x12, 0x2A, U'—'}, {0x12, 0x2B, U'©'}, {0x12, 0x2E, U'“'}, {0x12, 0x2F, U'”'},
            {0x12, 0x36, U'ë'}, {0x13, 0x2B, U'\\'}, {0x13, 0x31, U'ä'}, {0x13, 0x33, U'ö'},
            {0x13, 0x34, U'ß'}, {0x12, 0x28, U'*'},
        };
        for (const Entry& entry : table) {
            if (entry.a == a && entry.b == b) {
                return entry.c;
            }
        }
        return U'\uFFFD';
    }

    void put(char32_t c) {
        if (rows_.empty()) {
            rows_.emplace_back();
        }
        rows_.back().push_back(c);
    }

    static std::string utf8(const std::u32string& text) {
        std::string out;
        for (char32_t c : text) {
            if (c < 0x80) {
                out.push_back(static_cast<char>(c));
            } else if (c < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (c >> 6)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xE0 | (c >> 12)));
                out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
            }
        }
        return out;
    }

    std::vector<std::u32string> rows_;
    bool last_control_ = false;
    uint8_t last_a_ = 0;
    uint8_t last_b_ = 0;
    size_t erases_ = 0;
    bool parity_errors_ = false;
};

}  // namespace tandra::output::caption_test
