#include "input/key_codes.h"

#include <array>
#include <utility>

namespace tandra::input {
namespace {

// (legacy code, overlay code), searched from first to last; neither side repeats.
constexpr std::array<std::pair<uint16_t, uint16_t>, 145> legacy_keys{{
    {0x0001, 1},   {0x003B, 2},   {0x003C, 3},   {0x003D, 4},   {0x003E, 5},   {0x003F, 6},
    {0x0040, 7},   {0x0041, 8},   {0x0042, 9},   {0x0043, 10},  {0x0044, 11},  {0x0057, 12},
    {0x0058, 13},  {0x005B, 14},  {0x005C, 15},  {0x005D, 16},  {0x0063, 17},  {0x0064, 18},
    {0x0065, 19},  {0x0066, 20},  {0x0067, 21},  {0x0068, 22},  {0x0069, 23},  {0x006A, 24},
    {0x006B, 25},  {0x0029, 32},  {0x0002, 33},  {0x0003, 34},  {0x0004, 35},  {0x0005, 36},
    {0x0006, 37},  {0x0007, 38},  {0x0008, 39},  {0x0009, 40},  {0x000A, 41},  {0x000B, 42},
    {0x000C, 43},  {0x000D, 44},  {0x000E, 45},  {0x000F, 46},  {0x003A, 47},  {0x001E, 48},
    {0x0030, 49},  {0x002E, 50},  {0x0020, 51},  {0x0012, 52},  {0x0021, 53},  {0x0022, 54},
    {0x0023, 55},  {0x0017, 56},  {0x0024, 57},  {0x0025, 58},  {0x0026, 59},  {0x0032, 60},
    {0x0031, 61},  {0x0018, 62},  {0x0019, 63},  {0x0010, 64},  {0x0013, 65},  {0x001F, 66},
    {0x0014, 67},  {0x0016, 68},  {0x002F, 69},  {0x0011, 70},  {0x002D, 71},  {0x0015, 72},
    {0x002C, 73},  {0x001A, 74},  {0x001B, 75},  {0x002B, 76},  {0x0027, 77},  {0x0028, 78},
    {0x001C, 79},  {0x0033, 80},  {0x0034, 81},  {0x0035, 82},  {0x0039, 83},  {0x0E46, 84},
    {0x0E37, 96},  {0x0046, 97},  {0x0E45, 98},  {0x0E52, 101}, {0x0E53, 102}, {0x0E47, 103},
    {0x0E4F, 104}, {0x0E49, 105}, {0x0E51, 106}, {0xE048, 107}, {0xE04B, 108}, {0xE04D, 109},
    {0xE050, 110}, {0x0045, 112}, {0x004F, 113}, {0x0050, 114}, {0x0051, 115}, {0x004B, 116},
    {0x004C, 117}, {0x004D, 118}, {0x0047, 119}, {0x0048, 120}, {0x0049, 121}, {0x0052, 122},
    {0xE04C, 123}, {0x0E35, 124}, {0x0037, 125}, {0x004A, 126}, {0x0E0D, 127}, {0x004E, 128},
    {0x0E1C, 129}, {0x0053, 130}, {0x007E, 131}, {0x002A, 144}, {0x0036, 145}, {0x001D, 146},
    {0x0E1D, 147}, {0x0038, 148}, {0x0E38, 149}, {0x0E5B, 150}, {0x0E5C, 151}, {0x0E5D, 152},
    {0xE05E, 160}, {0xE05F, 161}, {0xE022, 162}, {0xE024, 163}, {0xE010, 164}, {0xE019, 165},
    {0xE06D, 166}, {0xE02C, 167}, {0xE020, 168}, {0xE02E, 169}, {0xE030, 170}, {0xE021, 176},
    {0xE06C, 177}, {0xE065, 178}, {0xE032, 179}, {0xE06A, 180}, {0xE069, 181}, {0xE068, 182},
    {0xE067, 183}, {0xE066, 184}, {0x0070, 193}, {0x007B, 194}, {0x0079, 200}, {0x0073, 207},
    {0x007D, 209},
}};

bool known_legacy(uint16_t legacy) {
    for (const auto& [code, key] : legacy_keys) {
        if (code == legacy) {
            return true;
        }
    }
    return false;
}

}  // namespace

uint16_t legacy_key_from_scan(uint16_t scan, bool extended) {
    if (!extended) {
        return scan;
    }
    const uint16_t low = scan & 0xFF;
    const uint16_t short_form = static_cast<uint16_t>(0x0E00 + low);
    return known_legacy(short_form) ? short_form : static_cast<uint16_t>(0xE000 + low);
}

std::optional<uint16_t> key_from_legacy(uint16_t legacy) {
    for (const auto& [code, key] : legacy_keys) {
        if (code == legacy) {
            return key;
        }
    }
    return std::nullopt;
}

}  // namespace tandra::input
