#include "output/ndi/ndi_output.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <utility>

#include "answers/ndi_sender_entries.h"
#include "base/unicode.h"
#include "render/sources/ndi_runtime/ndi_runtime_probe.h"
#include "render/sources/ndi_send/ndi_discovery.h"

namespace tandra::ndi {

namespace {

// Blocks a track's tap holds before the engine drops the oldest.
constexpr size_t sound_tap_blocks = 50;
constexpr std::string_view ndi_home_address = "https://ndi.video/";
constexpr std::string_view ndi_trademark = "NDI® is a registered trademark of Vizrt NDI AB.";

std::string quoted(std::string_view name) {
    return "\"" + std::string(name) + "\"";
}

}  // namespace

NdiProgramOutput::NdiProgramOutput(NdiOutputSettings settings, std::shared_ptr<NdiSender> program,
                                   std::shared_ptr<NdiSender> extra, uint32_t width,
                                   uint32_t height, uint32_t rate_numerator,
                                   uint32_t rate_denominator,
                                   std::shared_ptr<std::atomic<bool>> sound_stop)
    : settings_(std::move(settings)),
      program_(std::move(program)),
      extra_(std::move(extra)),
      width_(width),
      height_(height),
      rate_(uint64_t{std::max<uint32_t>(rate_numerator, 1)} << 32 |
            std::max<uint32_t>(rate_denominator, 1)),
      sound_stop_(std::move(sound_stop)) {}

NdiProgramOutput::~NdiProgramOutput() {
    if (sound_stop_) {
        sound_stop_->store(true);
    }
}

bool NdiProgramOutput::queue(NdiVideoFrame frame) {
    {
        std::lock_guard held(last_lock);
        last_ = frame;
    }
    return program_->send_video(std::move(frame));
}

bool NdiProgramOutput::send_picture(std::shared_ptr<const std::vector<uint8_t>> picture,
                                    bool nv12) {
    offered_.store(true);
    return queue(frame_of(std::move(picture), width(), height(),
                          nv12 ? NdiPixelFormat::nv12 : NdiPixelFormat::bgra));
}

bool NdiProgramOutput::send_drawn_picture(NdiProgramPicture picture) {
    return queue(frame_of(std::move(picture.data), width(), height(), picture.format));
}

bool NdiProgramOutput::send_last_picture() {
    std::optional<NdiVideoFrame> frame;
    {
        std::lock_guard held(last_lock);
        frame = last_;
    }
    return frame && frame->width == width() && frame->height == height() &&
           program_->send_video(std::move(*frame));
}

void NdiProgramOutput::follow_canvas(uint32_t width, uint32_t height, uint32_t rate_numerator,
                                     uint32_t rate_denominator) {
    if (width != 0 && height != 0) {
        width_.store(width);
        height_.store(height);
    }
    rate_.store(uint64_t{std::max<uint32_t>(rate_numerator, 1)} << 32 |
                std::max<uint32_t>(rate_denominator, 1));
}

NdiVideoFrame NdiProgramOutput::frame_of(std::shared_ptr<const std::vector<uint8_t>> picture,
                                         uint32_t width, uint32_t height,
                                         NdiPixelFormat format) const {
    const uint64_t rate = rate_.load();
    return {std::move(picture), width, height, uint32_t(rate >> 32), uint32_t(rate), format};
}

bool NdiProgramOutput::send_extra_picture(NdiProgramPicture picture, uint32_t width,
                                          uint32_t height) {
    return extra_ &&
           extra_->send_video(frame_of(std::move(picture.data), width, height, picture.format));
}

std::optional<NdiProgramPicture> ndi_program_picture(
    std::shared_ptr<const std::vector<uint8_t>> drawn, uint32_t width, uint32_t height) {
    if (!drawn || width == 0 || height == 0) {
        return std::nullopt;
    }
    const bool even = width % 2 == 0 && height % 2 == 0;
    if (even && drawn->size() == ndi_frame_length(width, height, NdiPixelFormat::nv12)) {
        return NdiProgramPicture{std::move(drawn), NdiPixelFormat::nv12};
    }
    if (drawn->size() != ndi_frame_length(width, height, NdiPixelFormat::rgbx)) {
        return std::nullopt;
    }
    std::vector<uint8_t> rgbx(*drawn);
    for (size_t at = 0; at + 3 < rgbx.size(); at += 4) {
        std::swap(rgbx[at], rgbx[at + 2]);
    }
    return NdiProgramPicture{std::make_shared<const std::vector<uint8_t>>(std::move(rgbx)),
                             NdiPixelFormat::rgbx};
}

std::string ndi_program_name(const NdiOutputSettings& settings) {
    const std::string_view trimmed = trim_white_space(settings.name);
    return trimmed.empty() ? std::string(default_sender_name) : std::string(trimmed);
}

std::string ndi_extra_name(const NdiOutputSettings& settings, std::string_view program_name) {
    const std::string_view trimmed = trim_white_space(settings.extra_name);
    return trimmed.empty() ? std::string(program_name) + " (Preview)" : std::string(trimmed);
}

std::expected<std::shared_ptr<NdiProgramOutput>, std::string> start_ndi_output(
    std::shared_ptr<const NdiSendCalls> calls, const NdiStart& start) {
    const std::string name = ndi_program_name(start.settings);
    auto program = NdiSender::create(calls, name);
    if (!program) {
        return std::unexpected(program.error());
    }
    const std::vector<std::string> labels = ndi_output_track_names(start.settings.audio);
    (*program)->set_connection_metadata(audio_tracks_xml(labels));
    std::shared_ptr<std::atomic<bool>> sound_stop;
    if (start.taps) {
        std::vector<Receiver<audio::TapBlock>> taps;
        for (uint32_t track = 0; track < labels.size(); ++track) {
            taps.push_back(start.taps(track, sound_tap_blocks));
        }
        std::weak_ptr<NdiSender> sender = *program;
        sound_stop = spawn_ndi_sound_thread(
            std::move(taps),
            [sender](const PlanarSound& sound) {
                if (std::shared_ptr<NdiSender> held = sender.lock()) {
                    held->send_audio(sound.samples, sound.channels, sound.frames, ndi_sound_rate);
                }
            },
            name);
    }
    std::shared_ptr<NdiSender> extra;
    std::string extra_line;
    if (start.settings.extra != NdiExtra::none) {
        const std::string extra_name = ndi_extra_name(start.settings, name);
        auto made = NdiSender::create(calls, extra_name);
        if (!made) {
            if (sound_stop) {
                sound_stop->store(true);
            }
            return std::unexpected(made.error());
        }
        extra = std::move(*made);
        extra_line = ", and " + quoted(extra_name);
    }
    const double rate = double(std::max<uint32_t>(start.rate_numerator, 1)) /
                        double(std::max<uint32_t>(start.rate_denominator, 1));
    std::fputs(fmt::format("ndi: sending {} ({}x{} @ {:.2f} fps, {} audio channels){}\n",
                           quoted(name), start.width, start.height, rate, labels.size() * 2,
                           extra_line)
                   .c_str(),
               stderr);
    NdiOutputSettings used = start.settings;
    used.name = name;
    return std::make_shared<NdiProgramOutput>(std::move(used), std::move(*program),
                                              std::move(extra), start.width, start.height,
                                              start.rate_numerator, start.rate_denominator,
                                              std::move(sound_stop));
}

json::Value ndi_stop_answer(const NdiProgramOutput& output) {
    const NdiSenderStats stats = output.program().stats();
    std::fputs(fmt::format("ndi: stopped sending {} ({} pictures, {} dropped)\n",
                           quoted(output.program().name()), stats.frames, stats.dropped)
                   .c_str(),
               stderr);
    json::Object answer;
    answer.emplace("dropped", stats.dropped);
    answer.emplace("frames", stats.frames);
    return json::Value(std::move(answer));
}

json::Value ndi_status_json(const NdiProgramOutput* output) {
    json::Object status;
    status.emplace("sources", json::Array{});
    if (output == nullptr) {
        status.emplace("on", false);
        return json::Value(std::move(status));
    }
    const NdiSenderStats stats = output->program().stats();
    status.emplace("on", true);
    status.emplace("name", output->program().name());
    status.emplace("connections", int64_t{stats.connections});
    status.emplace("frames", stats.frames);
    status.emplace("dropped", stats.dropped);
    status.emplace("audio_frames", stats.audio_frames);
    status.emplace("avg_send_ms", std::isfinite(stats.average_send_ms)
                                      ? json::Value(stats.average_send_ms)
                                      : json::Value(nullptr));
    status.emplace("width", output->width());
    status.emplace("height", output->height());
    status.emplace("audio", output->settings().audio == NdiAudio::tracks ? "tracks" : "program");
    const auto elapsed = std::chrono::steady_clock::now() - output->started();
    status.emplace("seconds",
                   uint64_t(std::max<int64_t>(
                       std::chrono::duration_cast<std::chrono::seconds>(elapsed).count(), 0)));
    if (const NdiSender* extra = output->extra()) {
        json::Object extra_status;
        extra_status.emplace("name", extra->name());
        extra_status.emplace("connections", int64_t{extra->stats().connections});
        status.emplace("extra", std::move(extra_status));
    } else {
        status.emplace("extra", nullptr);
    }
    return json::Value(std::move(status));
}

json::Value ndi_runtime_status() {
    const render::NdiRuntimeProbe& probe = render::ndi_runtime_probe();
    json::Object status;
    auto calls = probe.found == render::NdiRuntimeFound::loaded
                     ? ndi_send_runtime()
                     : std::expected<std::shared_ptr<const NdiSendCalls>, std::string>(
                           std::unexpected(std::string()));
    if (calls) {
        status.emplace("available", true);
        status.emplace("version", (*calls)->version);
        status.emplace("path", (*calls)->path);
    } else {
        status.emplace("available", false);
        std::string error = probe.error;
        if (probe.found == render::NdiRuntimeFound::loaded) {
            error = calls.error();
        } else if (error.empty()) {
            error = "libndi.so.6 isn't installed";
        }
        status.emplace("error", std::move(error));
        status.emplace("message", render::ndi_runtime_missing_text(probe));
    }
    status.emplace("install_url", render::ndi_runtime_download_address);
    status.emplace("ndi_url", ndi_home_address);
    status.emplace("trademark", ndi_trademark);
    return json::Value(std::move(status));
}

std::optional<std::vector<NdiSenderSighting>> find_ndi_senders(std::chrono::milliseconds wait) {
    if (!ndi_send_runtime()) {
        return std::nullopt;
    }
    // The process's one discovery, whose first round is waited for; later asks answer at once.
    auto found = render::current_ndi_sources(wait);
    if (!found) {
        return std::nullopt;
    }
    std::vector<NdiSenderSighting> senders;
    for (render::NdiSource& source : *found) {
        senders.push_back({std::move(source.name), std::move(source.url)});
    }
    return senders;
}

json::Value find_ndi_sources_json(uint32_t timeout_ms) {
    json::Array entries;
    if (auto senders = find_ndi_senders(std::chrono::milliseconds(timeout_ms))) {
        ndi_source_entries(*senders, entries);
    }
    return json::Value(std::move(entries));
}

}  // namespace tandra::ndi
