#include "render/lettering/woff_fonts/woff_font.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tandra::render {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t be32(const Bytes& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}
void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
}
void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v >> 8);
    b[at + 1] = static_cast<uint8_t>(v);
}

Bytes file_bytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

struct SfntTable {
    uint32_t tag, checksum;
    Bytes data;
};

std::vector<SfntTable> tables_of(const Bytes& sfnt) {
    std::vector<SfntTable> tables;
    const uint16_t count = static_cast<uint16_t>(sfnt[4] << 8 | sfnt[5]);
    for (size_t i = 0; i < count; ++i) {
        const size_t e = 12 + i * 16;
        const uint32_t offset = be32(sfnt, e + 8), length = be32(sfnt, e + 12);
        tables.push_back({be32(sfnt, e), be32(sfnt, e + 4),
                          Bytes(sfnt.begin() + offset, sfnt.begin() + offset + length)});
    }
    return tables;
}

// A WOFF of a real font the way font tools write one: tables sorted by tag, each packed with
// zlib unless that saves nothing.
Bytes woff_of(const Bytes& sfnt) {
    const std::vector<SfntTable> tables = tables_of(sfnt);
    Bytes woff(44 + tables.size() * 20, 0);
    put32(woff, 0, 0x774F4646);
    put32(woff, 4, be32(sfnt, 0));
    put16(woff, 12, static_cast<uint16_t>(tables.size()));
    for (size_t i = 0; i < tables.size(); ++i) {
        const SfntTable& t = tables[i];
        Bytes packed(compressBound(t.data.size()));
        uLongf size = packed.size();
        EXPECT_EQ(compress2(packed.data(), &size, t.data.data(), t.data.size(), 9), Z_OK);
        packed.resize(size);
        if (packed.size() >= t.data.size()) {
            packed = t.data;
        }
        const size_t e = 44 + i * 20;
        put32(woff, e, t.tag);
        put32(woff, e + 4, static_cast<uint32_t>(woff.size()));
        put32(woff, e + 8, static_cast<uint32_t>(packed.size()));
        put32(woff, e + 12, static_cast<uint32_t>(t.data.size()));
        put32(woff, e + 16, t.checksum);
        woff.insert(woff.end(), packed.begin(), packed.end());
        woff.resize((woff.size() + 3) & ~size_t{3}, 0);
    }
    put32(woff, 8, static_cast<uint32_t>(woff.size()));
    return woff;
}

const char* const dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST(WoffFont, UnpacksARealFontToItsOwnTables) {
    const Bytes ttf = file_bytes(dejavu);
    ASSERT_FALSE(ttf.empty()) << dejavu << " (fonts-dejavu-core) is missing";
    const Bytes woff = woff_of(ttf);
    ASSERT_TRUE(is_woff(woff));
    ASSERT_LT(woff.size(), ttf.size());  // some tables really were inflated
    const auto sfnt = sfnt_from_woff(woff);
    ASSERT_TRUE(sfnt) << sfnt.error().message;
    EXPECT_EQ(be32(*sfnt, 0), be32(ttf, 0));
    // The directory's search fields as font files carry them (DejaVu's own).
    EXPECT_EQ(Bytes(sfnt->begin() + 4, sfnt->begin() + 12),
              Bytes(ttf.begin() + 4, ttf.begin() + 12));
    const std::vector<SfntTable> got = tables_of(*sfnt), want = tables_of(ttf);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].tag, want[i].tag);
        EXPECT_EQ(got[i].checksum, want[i].checksum);
        EXPECT_EQ(got[i].data, want[i].data) << i;
        const uint32_t offset = be32(*sfnt, 12 + i * 16 + 8);
        EXPECT_EQ(offset % 4, 0u);
    }
}

TEST(WoffFont, DamagedFilesAreRefusedWithoutReadingPastThem) {
    const Bytes good = woff_of(file_bytes(dejavu));
    ASSERT_GT(good.size(), 200u);
    struct Case {
        const char* what;
        Bytes woff;
        std::string error;
    };
    auto changed = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    const Case cases[] = {
        {"a TrueType file", file_bytes(dejavu), "not a WOFF font"},
        {"too short", Bytes(good.begin(), good.begin() + 40), "not a WOFF font"},
        {"no tables", changed([](Bytes& b) { put16(b, 12, 0); }), "damaged WOFF font: no tables"},
        {"directory cut off", Bytes(good.begin(), good.begin() + 60),
         "damaged WOFF font: table directory past the end"},
        {"a table past the end", changed([](Bytes& b) { put32(b, 44 + 4, 0xFFFFFF00); }),
         "damaged WOFF font: table past the end"},
        {"stored larger than it is",
         changed([](Bytes& b) { put32(b, 44 + 12, be32(b, 44 + 8) - 1); }),
         "damaged WOFF font: table stored larger than it is"},
        {"out of order", changed([](Bytes& b) { put32(b, 44 + 20, 0); }),
         "damaged WOFF font: tables out of order"},
        {"a huge length", changed([](Bytes& b) { put32(b, 44 + 12, 0xFFFFFFFF); }),
         "WOFF font too large"},
    };
    for (const Case& c : cases) {
        const auto sfnt = sfnt_from_woff(c.woff);
        ASSERT_FALSE(sfnt) << c.what;
        EXPECT_EQ(sfnt.error().message, c.error) << c.what;
    }
    // A packed table whose bytes are not zlib's, or inflate short of their length.
    Bytes broken = good;
    size_t packed_entry = 0;
    for (size_t e = 44; e < 44 + 20 * size_t{be32(good, 12) >> 16}; e += 20) {
        if (be32(good, e + 8) < be32(good, e + 12)) {
            packed_entry = e;
            break;
        }
    }
    ASSERT_NE(packed_entry, 0u);
    std::memset(broken.data() + be32(good, packed_entry + 4), 0x55, 8);
    EXPECT_EQ(sfnt_from_woff(broken).error().message,
              "damaged WOFF font: a table does not inflate to its length");
    Bytes longer = good;
    put32(longer, packed_entry + 12, be32(good, packed_entry + 12) + 4);
    EXPECT_EQ(sfnt_from_woff(longer).error().message,
              "damaged WOFF font: a table does not inflate to its length");
}

}  // namespace
}  // namespace tandra::render
