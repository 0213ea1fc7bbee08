#include "clock/delivery/output_activity.h"

#include <vector>

namespace tandra::clock {

namespace {

bool running(GroupSlot& slot) { return slot.lenient()->has_value(); }

}  // namespace

bool outputs_on(ClockShared& shared) {
    return shared.main_stream.lenient()->has_value() ||
           shared.vertical_stream.lenient()->has_value() || !shared.more.lenient()->empty() ||
           running(shared.main_recording) || running(shared.vertical_recording);
}

bool outputs_active(ClockShared& shared) {
    return outputs_on(shared) || running(shared.main_replay) || shared.vcam.lenient()->on ||
           *shared.ndi_output.lenient();
}

std::string describe_outputs(ClockShared& shared) {
    std::vector<std::string> phrases;
    for (const auto& [slot, word] :
         {std::pair{&shared.main_stream, "main"}, std::pair{&shared.vertical_stream, "vertical"}}) {
        auto stream = slot->try_lenient();
        if (!stream) {
            phrases.push_back(std::string("the ") + word + " stream (busy)");
        } else if (**stream) {
            phrases.push_back("the stream to " + ***stream + " (" + word + ")");
        }
    }
    if (auto more = shared.more.try_lenient(); !more) {
        phrases.emplace_back("more destinations (busy)");
    } else if (const size_t n = (*more)->size(); n > 0) {
        phrases.push_back(std::to_string(n) + " more destination" + (n == 1 ? "" : "s"));
    }
    for (const auto& [slot, name] :
         {std::pair{&shared.main_recording, "the recording"},
          std::pair{&shared.vertical_recording, "the vertical recording"},
          std::pair{&shared.main_replay, "the replay buffer's encode"},
          std::pair{&shared.vertical_replay, "the vertical replay buffer's encode"}}) {
        auto group = slot->try_lenient();
        if (!group) {
            phrases.push_back(std::string(name) + " (busy)");
        } else if ((*group)->has_value()) {
            phrases.emplace_back(name);
        }
    }
    if (auto ndi = shared.ndi_output.try_lenient(); ndi && **ndi) {
        phrases.emplace_back("NDI output");
    }
    if (auto vcam = shared.vcam.try_lenient(); vcam && (*vcam)->on) {
        phrases.emplace_back("the virtual camera");
    }
    if (phrases.empty()) {
        return "nothing";
    }
    std::string out = phrases.front();
    for (size_t i = 1; i < phrases.size(); ++i) {
        out += ", " + phrases[i];
    }
    return out;
}

}  // namespace tandra::clock
