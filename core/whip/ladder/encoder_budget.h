#pragma once
// What one video encoder can carry: a load ceiling from the processor's load (how many encodes
// at once), its free sessions, and a pixel budget per encoder kind in units of 1080p60, less a
// penalty when the top quality is scaled down from a larger output and cut at high load. The
// same rules answer whether one more encode may start and whether both canvases may be
// recorded at once.
//
//   EncoderCapacity nvenc{.cpu_percent = 20, .max_sessions = 5, .sessions_in_use = 1,
//                         .kind = EncoderKind::Nvenc};
//   if (auto why = check_both_canvases(encodes, nvenc)) refuse(*why);

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "whip/ladder/encoder_kind.h"
#include "whip/ladder/rungs.h"

namespace tandra::whip {

struct EncoderCapacity {
    float cpu_percent = 0;         // the machine's load, 0 to 100
    uint32_t max_sessions = 0;     // 0: no limit (callers set 5 NVENC, 4 AMF, 3 the others)
    uint32_t sessions_in_use = 0;  // encodes already running on the encoder
    uint32_t output_width = 0;     // the size the top quality is encoded at; 0: no scale penalty
    uint32_t output_height = 0;
    EncoderKind kind = EncoderKind::Software;
    AppleSiliconClass apple = AppleSiliconClass::NotAppleSilicon;
};

struct PixelBudget {
    uint64_t fit = 0;          // rungs that fit, the top rung included (0 only without rungs)
    double base = 0;           // the kind's base budget, units
    double scale_penalty = 0;  // units taken off for scaling
    double effective = 0;      // the budget left for the optional rungs, units
    double used = 0;           // cost of the optional rungs that fit, units
    double top = 0;            // cost of the top rung, units; reported, never charged
};

// The most encodes the processor allows: 1 above 85 %, 2 above 65 % (software: 70 %), else 3;
// a load that is not a number allows 3.
uint64_t load_ceiling(const EncoderCapacity& capacity);

// × 0.5 above 85 %, × 0.7 above 65 %, else × 1.
double cpu_factor(float cpu_percent);

// The top rung always fits and is not charged; the optional rungs follow in order while their
// summed cost stays within the effective budget; the first that does not fit ends the count.
PixelBudget pixel_budget(std::span<const Rung> rungs, const EncoderCapacity& capacity);

// Whether `next` may start beside `running`: within the load ceiling and the sessions, and the
// effective budget of `next` alone covers it and every running encode, all charged in full.
bool fits_one_more(std::span<const Rung> running, const Rung& next,
                   const EncoderCapacity& capacity);

inline constexpr std::string_view no_capacity_for_both =
    "couldn't start both canvases: the encoder has no capacity for another recording";

// None when `encodes` may all run on the encoder, else why not: the no-capacity text, or
// "couldn't start both canvases: the encoder budget needs {:.2} units, but only {:.2} are
// available" for a hardware encoder whose base budget × the processor factor is short.
std::optional<std::string> check_both_canvases(std::span<const Rung> encodes,
                                               const EncoderCapacity& capacity);

}  // namespace tandra::whip
