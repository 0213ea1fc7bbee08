#pragma once
// What a presenter picks from what the window's surface offers: an 8-bit format that is never
// sRGB (the front end's 8-bit values are written unchanged), mailbox over FIFO, opaque alpha or
// else the automatic one.

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace tandra::present {

// The library's debug name of a format ("RGBA16Float"), or its number for one not named here.
std::string texture_format_name(uint32_t format);

std::expected<uint32_t, std::string> choose_surface_format(std::span<const uint32_t> offered);
uint32_t choose_present_mode(std::span<const uint32_t> offered);
std::expected<uint32_t, std::string> choose_alpha_mode(std::span<const uint32_t> offered);

}  // namespace tandra::present
