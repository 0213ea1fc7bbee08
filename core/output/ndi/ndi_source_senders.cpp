#include "output/ndi/ndi_source_senders.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/state/live_source_kinds.h"
#include "model/state/model_queries.h"
#include "output/ndi/ndi_sound.h"

namespace tandra::ndi {

namespace {

// Blocks a source's tap holds before the engine drops the oldest.
constexpr size_t source_tap_blocks = 50;

std::string in_quotes(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

bool carries_picture(NdiSendMode mode) {
    return mode == NdiSendMode::video_and_audio || mode == NdiSendMode::video_only;
}

bool carries_sound(NdiSendMode mode) {
    return mode == NdiSendMode::video_and_audio || mode == NdiSendMode::audio_only;
}

std::string_view mode_words(NdiSendMode mode) {
    switch (mode) {
        case NdiSendMode::video_and_audio:
            return "picture and sound";
        case NdiSendMode::video_only:
            return "picture";
        case NdiSendMode::audio_only:
            return "sound";
        case NdiSendMode::off:
            break;
    }
    return "nothing";
}

// One side scaled, clamped to 32 bits, truncated, made even and at least 2.
uint32_t fitted_side(uint32_t side, double scale) {
    const double scaled = std::clamp(std::floor(double(side) * scale), 0.0,
                                     double(std::numeric_limits<uint32_t>::max()));
    uint32_t even = uint32_t(scaled) & ~uint32_t{1};
    return even < 3 ? std::max<uint32_t>(even, 2) : even;
}

std::pair<uint32_t, uint32_t> tick_rate(const Canvas* canvas) {
    if (canvas == nullptr) {
        return {60, 1};
    }
    return {std::max<uint32_t>(canvas->fps.num, 1), std::max<uint32_t>(canvas->fps.den, 1)};
}

}  // namespace

std::string_view ndi_send_mode_text(NdiSendMode mode) {
    switch (mode) {
        case NdiSendMode::video_and_audio:
            return "video_audio";
        case NdiSendMode::video_only:
            return "video";
        case NdiSendMode::audio_only:
            return "audio";
        case NdiSendMode::off:
            break;
    }
    return "off";
}

std::pair<uint32_t, uint32_t> fit_source_picture(
    uint32_t width, uint32_t height, std::optional<std::pair<uint32_t, uint32_t>> canvas) {
    double scale = 1;
    if (canvas) {
        scale = std::min({double(canvas->first) / double(std::max<uint32_t>(width, 1)),
                          double(canvas->second) / double(std::max<uint32_t>(height, 1)), 1.0});
    }
    return {fitted_side(width, scale), fitted_side(height, scale)};
}

bool ndi_sends_transparency(std::string_view type_id) {
    return type_id == "tandra.ndi" || type_id == "tandra.spout" || type_id == "tandra.media" ||
           type_id == "tandra.browser" || type_id.starts_with("plugin.");
}

SoundStop& SoundStop::operator=(SoundStop&& other) noexcept {
    if (this != &other) {
        if (flag_) {
            flag_->store(true);
        }
        flag_ = std::move(other.flag_);
    }
    return *this;
}

SoundStop::~SoundStop() {
    if (flag_) {
        flag_->store(true);
    }
}

SoundStop start_source_sound(const NdiSourceTaps* taps, const std::shared_ptr<NdiSender>& sender,
                             const Uuid& node, NdiSendMode mode, bool on_air_only,
                             const std::string& name) {
    if (!carries_sound(mode) || taps == nullptr || !*taps) {
        return {};
    }
    std::optional<Receiver<audio::TapBlock>> tap = (*taps)(uuid_text(node), on_air_only,
                                                           source_tap_blocks);
    if (!tap) {
        return {};
    }
    std::vector<Receiver<audio::TapBlock>> tracks;
    tracks.push_back(std::move(*tap));
    std::weak_ptr<NdiSender> weak = sender;
    return SoundStop(spawn_ndi_sound_thread(
        std::move(tracks),
        [weak](const PlanarSound& sound) {
            if (std::shared_ptr<NdiSender> held = weak.lock()) {
                held->send_audio(sound.samples, sound.channels, sound.frames, ndi_sound_rate);
            }
        },
        name));
}

bool NdiSourceSenders::tick(const ModelState& state, std::string_view prefix,
                            const NdiSenderMaker& make, const NdiSourceTaps* taps,
                            const output::NdiTickInputs& inputs, const NdiLog& log) {
    const std::vector<WantedNdiSender> wanted = wanted_ndi_senders(state, prefix);
    if (wanted.empty() && senders_.empty()) {
        return false;
    }
    update(wanted, make, taps, log);
    return send_frames(state, inputs);
}

void NdiSourceSenders::update(const std::vector<WantedNdiSender>& wanted,
                              const NdiSenderMaker& make, const NdiSourceTaps* taps,
                              const NdiLog& log) {
    auto asked = [&](const SourceSender& entry) {
        return std::ranges::any_of(wanted, [&](const WantedNdiSender& spec) {
            return spec.source_id == entry.node && spec.mode == entry.mode &&
                   spec.send_name == entry.name;
        });
    };
    for (auto it = senders_.begin(); it != senders_.end();) {
        if (asked(it->second)) {
            ++it;
            continue;
        }
        log("ndi: stopped sending " + in_quotes(it->second.name) + "\n");
        it = senders_.erase(it);
    }
    std::erase_if(errors_, [&](const auto& entry) {
        return std::ranges::none_of(
            wanted, [&](const WantedNdiSender& spec) { return spec.source_id == entry.first; });
    });
    for (const WantedNdiSender& spec : wanted) {
        const Uuid& node = spec.source_id;
        const std::string& name = spec.send_name;
        const bool on_air_only = spec.sound_on_air_only;
        if (auto found = senders_.find(node); found != senders_.end()) {
            SourceSender& entry = found->second;
            if (entry.on_air_only != on_air_only) {
                entry.sound = SoundStop();
                entry.sound =
                    start_source_sound(taps, entry.sender, node, spec.mode, on_air_only, name);
                entry.on_air_only = on_air_only;
                log("ndi: " + in_quotes(name) + " sends its sound " +
                    (on_air_only ? "only while on air" : "always") + "\n");
            }
            continue;
        }
        std::expected<std::shared_ptr<NdiSender>, std::string> made = make(name);
        if (!made) {
            auto said = errors_.find(node);
            if (said == errors_.end() || said->second != made.error()) {
                log("ndi: can't send " + in_quotes(name) + ": " + made.error() + "\n");
                errors_[node] = made.error();
            }
            continue;
        }
        SourceSender entry{node, name, std::move(*made), SoundStop(), {}, on_air_only, spec.mode};
        entry.sound = start_source_sound(taps, entry.sender, node, spec.mode, on_air_only, name);
        log("ndi: sending " + in_quotes(name) + " (" + std::string(mode_words(spec.mode)) +
            (carries_sound(spec.mode) && on_air_only ? ", only while on air" : "") + ")\n");
        senders_.emplace(node, std::move(entry));
        errors_.erase(node);
    }
}

bool NdiSourceSenders::send_frames(const ModelState& state, const output::NdiTickInputs& inputs) {
    const Canvas* canvas = main_canvas(state);
    std::optional<std::pair<uint32_t, uint32_t>> canvas_size;
    if (canvas != nullptr) {
        canvas_size = std::pair{canvas->resolution.width, canvas->resolution.height};
    }
    const auto [rate_numerator, rate_denominator] = tick_rate(canvas);
    bool queued = false;
    for (auto& [node, entry] : senders_) {
        if (!carries_picture(entry.mode)) {
            continue;
        }
        const Shared<Source>* source = state.sources.find(node);
        if (source == nullptr || !source_kind_is_live((*source)->type_id) ||
            (*source)->type_id == "tandra.chat") {
            continue;
        }
        if (!inputs.has_renderer || !inputs.has_renderer()) {
            break;
        }
        const std::optional<std::pair<uint32_t, uint32_t>> own =
            inputs.source_size ? inputs.source_size(node) : std::nullopt;
        if (!own) {
            continue;
        }
        const auto [width, height] = fit_source_picture(own->first, own->second, canvas_size);
        const bool rgba = ndi_sends_transparency((*source)->type_id);
        if (inputs.draw_source) {
            output::NdiSourcePicture drawn = inputs.draw_source(node, width, height, rgba);
            const NdiPixelFormat format = drawn.rgba ? NdiPixelFormat::rgba : NdiPixelFormat::nv12;
            if (drawn.data && drawn.data->size() == ndi_frame_length(width, height, format)) {
                entry.last_frame = {std::move(drawn.data), width, height, rate_numerator,
                                    rate_denominator, format};
            }
        }
        NdiVideoFrame& last = entry.last_frame;
        if (last.data && last.width == width && last.height == height &&
            last.data->size() == ndi_frame_length(width, height, last.format)) {
            NdiVideoFrame frame = last;
            frame.rate_numerator = rate_numerator;
            frame.rate_denominator = rate_denominator;
            queued = entry.sender->send_video(std::move(frame)) || queued;
        }
    }
    return queued;
}

json::Array NdiSourceSenders::status() const {
    json::Array lines;
    for (const auto& [node, entry] : senders_) {
        const NdiSenderStats stats = entry.sender->stats();
        json::Object line;
        line.emplace("connections", int64_t{stats.connections});
        line.emplace("frames", stats.frames);
        line.emplace("mode", ndi_send_mode_text(entry.mode));
        line.emplace("name", entry.name);
        line.emplace("sound", entry.on_air_only ? "on_air" : "always");
        line.emplace("source", uuid_text(node));
        lines.emplace_back(std::move(line));
    }
    return lines;
}

}  // namespace tandra::ndi
