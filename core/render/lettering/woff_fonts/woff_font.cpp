#include "render/lettering/woff_fonts/woff_font.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <string>

namespace tandra::render {
namespace {

constexpr size_t header_size = 44;
constexpr size_t woff_entry_size = 20;
constexpr size_t sfnt_entry_size = 16;
constexpr uint32_t woff_signature = 0x774F4646;  // "wOFF"

uint32_t read32(std::span<const uint8_t> b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}
uint16_t read16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}
void write32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
}
void write16(std::vector<uint8_t>& out, size_t at, uint16_t v) {
    out[at] = static_cast<uint8_t>(v >> 8);
    out[at + 1] = static_cast<uint8_t>(v);
}

std::unexpected<Error> damaged(const std::string& what) {
    return fail("damaged WOFF font: " + what);
}

struct WoffTable {
    uint32_t tag, offset, packed, length, checksum;
};

}  // namespace

bool is_woff(std::span<const uint8_t> bytes) {
    return bytes.size() >= header_size && read32(bytes, 0) == woff_signature;
}

Result<std::vector<uint8_t>> sfnt_from_woff(std::span<const uint8_t> woff) {
    if (!is_woff(woff)) {
        return fail("not a WOFF font");
    }
    const uint32_t flavour = read32(woff, 4);
    const uint16_t count = read16(woff, 12);
    if (count == 0) {
        return damaged("no tables");
    }
    if (header_size + size_t{count} * woff_entry_size > woff.size()) {
        return damaged("table directory past the end");
    }
    std::vector<WoffTable> tables(count);
    uint64_t total = 12 + uint64_t{count} * sfnt_entry_size;
    for (size_t i = 0; i < count; ++i) {
        const size_t at = header_size + i * woff_entry_size;
        WoffTable& t = tables[i];
        t = {read32(woff, at), read32(woff, at + 4), read32(woff, at + 8), read32(woff, at + 12),
             read32(woff, at + 16)};
        if (uint64_t{t.offset} + t.packed > woff.size()) {
            return damaged("table past the end");
        }
        if (t.packed > t.length) {
            return damaged("table stored larger than it is");
        }
        if (i > 0 && t.tag <= tables[i - 1].tag) {
            return damaged("tables out of order");
        }
        total += (uint64_t{t.length} + 3) & ~uint64_t{3};
        if (total > largest_unpacked_font) {
            return fail("WOFF font too large");
        }
    }

    std::vector<uint8_t> out(total, 0);
    write32(out, 0, flavour);
    write16(out, 4, count);
    // The binary-search fields of the directory: the largest power of two not above the count.
    const uint16_t power = static_cast<uint16_t>(std::bit_floor(count));
    write16(out, 6, static_cast<uint16_t>(power * 16));
    write16(out, 8, static_cast<uint16_t>(std::countr_zero(power)));
    write16(out, 10, static_cast<uint16_t>(count * 16 - power * 16));
    size_t place = 12 + size_t{count} * sfnt_entry_size;
    for (size_t i = 0; i < count; ++i) {
        const WoffTable& t = tables[i];
        const size_t entry = 12 + i * sfnt_entry_size;
        write32(out, entry, t.tag);
        write32(out, entry + 4, t.checksum);
        write32(out, entry + 8, static_cast<uint32_t>(place));
        write32(out, entry + 12, t.length);
        const uint8_t* packed = woff.data() + t.offset;
        if (t.packed == t.length) {
            std::copy_n(packed, t.length, out.begin() + static_cast<ptrdiff_t>(place));
        } else {
            uLongf made = t.length;
            if (uncompress(out.data() + place, &made, packed, t.packed) != Z_OK ||
                made != t.length) {
                return damaged("a table does not inflate to its length");
            }
        }
        place += (size_t{t.length} + 3) & ~size_t{3};
    }
    return out;
}

}  // namespace tandra::render
