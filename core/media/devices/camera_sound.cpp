#include "media/devices/camera_sound.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

namespace tandra {
namespace fs = std::filesystem;
namespace {

std::optional<uint32_t> number_after(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix)) {
        return std::nullopt;
    }
    text.remove_prefix(prefix.size());
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end == text.data() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return number;
}

// "pcmC<card>D<device>c": a capture device of the card.
std::optional<uint32_t> capture_device_of(std::string_view name, uint32_t card) {
    const std::string prefix = "pcmC" + std::to_string(card) + "D";
    if (!name.starts_with(prefix) || !name.ends_with("c")) {
        return std::nullopt;
    }
    name.remove_suffix(1);
    return number_after(name, prefix);
}

std::string first_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) {
        line.pop_back();
    }
    return line;
}

// The USB device (the folder that holds idVendor) at or above the camera's place.
std::optional<fs::path> usb_device_of(const fs::path& devices, const CaptureDevice& device) {
    if (device.facts.bus != "usb" || device.facts.location.empty()) {
        return std::nullopt;
    }
    std::error_code error;
    for (fs::path at = devices / device.facts.location;
         at.has_relative_path() && at != devices && at.parent_path() != at; at = at.parent_path()) {
        if (fs::exists(at / "idVendor", error)) {
            return fs::weakly_canonical(at, error);
        }
    }
    return std::nullopt;
}

bool inside(const fs::path& place, const fs::path& folder) {
    const auto [end, rest] =
        std::mismatch(folder.begin(), folder.end(), place.begin(), place.end());
    return end == folder.end();
}

struct SoundlessList {
    std::mutex lock;
    std::vector<std::string> paths;
};

SoundlessList& soundless() {
    static SoundlessList list;
    return list;
}

}  // namespace

std::optional<CameraSoundInput> camera_sound_input(const CaptureDevice& device,
                                                   const fs::path& root) {
    std::error_code error;
    const fs::path devices = fs::weakly_canonical(root / "sys/devices", error);
    const auto usb = usb_device_of(devices, device);
    if (!usb) {
        return std::nullopt;
    }
    const fs::path sound = root / "sys/class/sound";
    std::optional<CameraSoundInput> best;
    for (fs::directory_iterator it(sound, error), end; !error && it != end; it.increment(error)) {
        const auto card = number_after(it->path().filename().string(), "card");
        if (!card) {
            continue;
        }
        std::error_code link_error;
        const fs::path place = fs::canonical(it->path() / "device", link_error);
        if (link_error || !inside(place, *usb)) {
            continue;
        }
        std::optional<uint32_t> lowest;
        std::error_code list_error;
        for (fs::directory_iterator pcm(sound, list_error), stop; !list_error && pcm != stop;
             pcm.increment(list_error)) {
            const auto number = capture_device_of(pcm->path().filename().string(), *card);
            if (number && (!lowest || *number < *lowest)) {
                lowest = number;
            }
        }
        if (!lowest || (best && best->card < *card)) {
            continue;
        }
        CameraSoundInput input{*card, *lowest, first_line(it->path() / "id"), {}};
        input.alsa_name = input.card_id.empty()
                              ? "hw:" + std::to_string(*card) + "," + std::to_string(*lowest)
                              : "hw:CARD=" + input.card_id + ",DEV=" + std::to_string(*lowest);
        best = std::move(input);
    }
    return best;
}

bool known_without_sound(std::string_view device_path) {
    SoundlessList& list = soundless();
    std::lock_guard hold(list.lock);
    return std::find(list.paths.begin(), list.paths.end(), device_path) != list.paths.end();
}

bool remember_without_sound(std::string_view device_path) {
    SoundlessList& list = soundless();
    std::lock_guard hold(list.lock);
    if (std::find(list.paths.begin(), list.paths.end(), device_path) != list.paths.end()) {
        return false;
    }
    list.paths.emplace_back(device_path);
    return true;
}

}  // namespace tandra
