#include "audio/application/native/application_volume.h"

#include <algorithm>
#include <cmath>

#include "audio/application/launcher/program_names.h"
#include "json/write.h"

namespace tandra::audio {

namespace {

std::string number_text(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "inf" : "-inf";
    }
    std::string out;
    json::append_f32(out, value);
    if (out.ends_with(".0")) {
        out.resize(out.size() - 2);
    }
    return out;
}

// The application's sessions in representative order: the default output first, then the
// active ones, otherwise as listed.
std::expected<std::vector<AudioSessionInfo>, Error> application_sessions(AudioSessions& system,
                                                                         const std::string& display,
                                                                         const std::string& key) {
    std::vector<AudioSessionInfo> listed = TRY(system.list_sessions());
    if (key.empty()) {
        return fail("name an application (its .exe, such as Discord.exe)");
    }
    std::vector<AudioSessionInfo> kept;
    for (AudioSessionInfo& session : listed) {
        if (application_key(session.executable) == key) {
            kept.push_back(std::move(session));
        }
    }
    if (kept.empty()) {
        for (const std::string& process : system.list_process_names()) {
            if (application_key(process) == key) {
                return fail(display +
                            " is running but has no audio session yet (it gets one once it plays a "
                            "sound)");
            }
        }
        return fail(display + " isn't running");
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const AudioSessionInfo& a, const AudioSessionInfo& b) {
                         if (a.on_default_output != b.on_default_output) {
                             return a.on_default_output;
                         }
                         return a.active && !b.active;
                     });
    return kept;
}

ApplicationVolumeReading reading_of(const std::vector<AudioSessionInfo>& sessions,
                                    std::string display) {
    ApplicationVolumeReading reading;
    reading.executable = std::move(display);
    const AudioSessionInfo& first = sessions.front();
    reading.volume = std::isnan(first.volume) ? 0.0f : std::clamp(first.volume, 0.0f, 1.0f);
    reading.muted = first.muted;
    reading.sessions = sessions.size();
    std::vector<uint32_t> pids;
    for (const AudioSessionInfo& session : sessions) {
        pids.push_back(session.process_id);
        if (std::find(reading.outputs.begin(), reading.outputs.end(), session.output) ==
            reading.outputs.end()) {
            reading.outputs.push_back(session.output);
        }
    }
    std::sort(pids.begin(), pids.end());
    reading.processes = static_cast<uint64_t>(std::unique(pids.begin(), pids.end()) - pids.begin());
    return reading;
}

}  // namespace

std::expected<ApplicationVolumeReading, Error> read_application_volume(AudioSessions& system,
                                                                       std::string_view name) {
    const std::string display = application_display_name(name);
    std::vector<AudioSessionInfo> sessions =
        TRY(application_sessions(system, display, application_key(name)));
    return reading_of(sessions, display);
}

std::expected<ApplicationVolumeReading, Error> set_application_volume(AudioSessions& system,
                                                                      std::string_view name,
                                                                      std::optional<float> volume,
                                                                      std::optional<bool> mute) {
    if (volume && !(*volume >= 0.0f && *volume <= 1.0f)) {
        return fail("an application's volume is 0 to 1, not " + number_text(*volume));
    }
    const std::string display = application_display_name(name);
    std::vector<AudioSessionInfo> sessions =
        TRY(application_sessions(system, display, application_key(name)));
    if (!volume && !mute) {
        return reading_of(sessions, display);
    }
    std::vector<uint32_t> pids;
    for (const AudioSessionInfo& session : sessions) {
        pids.push_back(session.process_id);
    }
    std::sort(pids.begin(), pids.end());
    pids.erase(std::unique(pids.begin(), pids.end()), pids.end());
    TRY(system.set_session_volume(pids, volume, mute));
    return read_application_volume(system, name);
}

std::string application_volume_text(const ApplicationVolumeReading& reading) {
    std::string out = "{\"executable\":";
    json::append_string(out, reading.executable);
    out += ",\"volume\":";
    json::append_f32(out, reading.volume);
    out += reading.muted ? ",\"muted\":true" : ",\"muted\":false";
    out += ",\"sessions\":";
    json::append_u64(out, reading.sessions);
    out += ",\"processes\":";
    json::append_u64(out, reading.processes);
    out += ",\"outputs\":[";
    for (std::size_t i = 0; i < reading.outputs.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        json::append_string(out, reading.outputs[i]);
    }
    out += "]}";
    return out;
}

}  // namespace tandra::audio
