#include "render/lettering/text/text_reveal.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/saturate.h"

namespace tandra::render {
namespace {

constexpr std::string_view mode_names[] = {"typewriter", "handwriting", "words", "fade",
                                           "scramble"};

uint32_t capped(double v) {
    if (!(v > 0)) {
        return 0;
    }
    return v >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(v);
}

}  // namespace

RevealSettings reveal_settings(const PropertyBag& bag) {
    RevealSettings settings;
    if (auto speed = number_property(bag, "reveal_speed"); speed && std::isfinite(*speed)) {
        settings.speed = std::clamp(*speed, 1.0, 400.0);
    }
    if (auto delay = number_property(bag, "reveal_delay"); delay && std::isfinite(*delay)) {
        settings.delay = std::clamp(*delay, 0.0, 30.0);
    }
    const std::optional<std::string_view> mode = text_property(bag, "reveal");
    const auto* found = mode ? std::find(std::begin(mode_names), std::end(mode_names), *mode)
                             : std::end(mode_names);
    if (found == std::end(mode_names)) {
        settings.cursor = RevealCursor::WholeText;
        return settings;
    }
    settings.mode = static_cast<RevealMode>(found - std::begin(mode_names));
    settings.cursor = switch_property(bag, "reveal_cursor").value_or(false) ? RevealCursor::Shown
                                                                            : RevealCursor::None;
    return settings;
}

namespace {

double reveal_length_ms(const RevealSettings& settings, uint64_t characters) {
    const double extra = settings.mode == RevealMode::Fade ? 6 : 0;
    return std::ceil(((static_cast<double>(characters) + extra) / settings.speed + settings.delay) *
                     1000);
}

}  // namespace

bool reveal_complete(const RevealSettings& settings, uint64_t characters, int64_t since_ms) {
    return static_cast<double>(since_ms) >= reveal_length_ms(settings, characters);
}

RevealTrigger reveal_trigger(const PropertyBag& bag) {
    const std::optional<std::string_view> on = text_property(bag, "reveal_on");
    if (on == "show") {
        return RevealTrigger::Show;
    }
    return on == "change" ? RevealTrigger::Change : RevealTrigger::Either;
}

std::optional<TextRevealRule> text_reveal_rule(const Source& source) {
    const RevealSettings settings = reveal_settings(source.props);
    if (settings.cursor == RevealCursor::WholeText) {
        return std::nullopt;
    }
    return TextRevealRule{reveal_trigger(source.props),
                          [settings](uint64_t characters, int64_t since_ms) {
                              return reveal_complete(settings, characters, since_ms);
                          }};
}

std::optional<RevealInProgress> reveal_in_progress(const FrameTiming& timing, const Uuid& source,
                                                   std::string_view shown_text) {
    const TextRevealState* state = text_effect_state_for(timing.text_reveals, source, shown_text);
    if (state == nullptr) {
        return std::nullopt;
    }
    return RevealInProgress{state->animating, state->start_ms};
}

uint64_t text_characters(std::string_view text) {
    return static_cast<uint64_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

TextJob apply_text_reveal(const ModelState& snapshot, const Source& source, TextJob job,
                          std::optional<RevealInProgress> reveal, int64_t frame_time_ms) {
    const uint64_t n = text_characters(job.text);
    const RevealSettings settings = reveal_settings(source.props);

    if (const Typing* typing = snapshot.typing.find(source.id)) {
        const std::optional<std::string_view> text = text_property(source.props, "text");
        // The start comes from a client's command: any value, so the difference saturates.
        const int64_t elapsed = saturating_sub(frame_time_ms, typing->started_ms);
        if (text && *text == typing->text && typing->from_index < n && typing->length_ms != 0 &&
            elapsed < static_cast<int64_t>(typing->length_ms)) {
            const unsigned __int128 e = static_cast<uint64_t>(std::max<int64_t>(elapsed, 0));
            const uint64_t fresh = n - typing->from_index;
            const unsigned __int128 typed = std::min<unsigned __int128>(
                fresh * e * 1000 / typing->length_ms, static_cast<unsigned __int128>(fresh) * 1000);
            const unsigned __int128 progress =
                static_cast<unsigned __int128>(typing->from_index) * 1000 + typed;
            job.reveal_progress =
                progress > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(progress);
            const RevealMode mode =
                settings.cursor == RevealCursor::WholeText ? RevealMode::Typewriter : settings.mode;
            job.reveal_mode = static_cast<uint8_t>(mode);
            job.scramble_step = mode == RevealMode::Scramble ? static_cast<uint32_t>(e / 60) : 0;
            job.reveal_cursor =
                mode == RevealMode::Typewriter && settings.cursor == RevealCursor::Shown
                    ? RevealCursor::Shown
                    : RevealCursor::None;
            job.typing_source = source.id;
            return job;
        }
    }

    job.reveal_cursor = RevealCursor::WholeText;
    if (settings.cursor != RevealCursor::WholeText && reveal && reveal->animating) {
        const int64_t elapsed = saturating_sub(frame_time_ms, reveal->start_ms);
        if (!reveal_complete(settings, n, elapsed)) {
            job.reveal_progress = capped(std::floor(
                settings.speed *
                std::max(static_cast<double>(elapsed) / 1000 - settings.delay, 0.0) * 1000));
            job.reveal_cursor =
                settings.mode == RevealMode::Typewriter && settings.cursor == RevealCursor::Shown
                    ? RevealCursor::Shown
                    : RevealCursor::None;
            job.scramble_step = settings.mode == RevealMode::Scramble
                                    ? static_cast<uint32_t>(std::max<int64_t>(elapsed, 0) / 60)
                                    : 0;
            job.reveal_mode = static_cast<uint8_t>(settings.mode);
        }
    }
    return job;
}

}  // namespace tandra::render
