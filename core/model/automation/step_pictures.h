#pragma once
// The step bodies that put pictures and video into files or into the scene: a screenshot saved
// as a file, a still frozen into a picture layer or source (and saved as PNG when asked), and the
// replay buffer saved to a file. Folders are full paths kept as given; whether they exist or can
// be written, and whether a named scene or source exists, is decided when the step runs.

#include <concepts>
#include <optional>
#include <string>

#include "json/record.h"
#include "model/records/automation/shot.h"
#include "model/records/automation/still_into.h"

namespace tandra {

// The save settings stand in the step object beside "of" and "folder"; each is written only
// when it differs from its default (date, png, original).
struct StepScreenshot {
    Shot of;
    std::optional<std::string> folder;  // none: the studio's screenshot folder
    ShotSave save;
    friend bool operator==(const StepScreenshot&, const StepScreenshot&) = default;
};
template <std::same_as<StepScreenshot> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::fields(json::required("of", &S::of),
                        json::optional_defaulted("folder", &S::folder).omit_when(json::when_none),
                        json::spread(&S::save));
}

// Without "into" the still goes to a new layer of the scene on air, unnamed and shown; "into" is
// always written. Without `save_to` the still is kept in memory only.
struct StepFreezeStill {
    Shot of;
    StillInto into;
    std::optional<std::string> save_to;
    friend bool operator==(const StepFreezeStill&, const StepFreezeStill&) = default;
};
template <std::same_as<StepFreezeStill> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::fields(
        json::required("of", &S::of), json::defaulted("into", &S::into),
        json::optional_defaulted("save_to", &S::save_to).omit_when(json::when_none));
}

// Named by the rules of a screenshot's name; the date form, the default, is left out.
struct StepSaveReplay {
    std::optional<std::string> folder;  // none: the replay buffer's folder
    ShotName name;
    friend bool operator==(const StepSaveReplay&, const StepSaveReplay&) = default;
};
template <std::same_as<StepSaveReplay> Self>
constexpr auto describe(json::As<Self>) {
    using S = Self;
    return json::fields(json::optional_defaulted("folder", &S::folder).omit_when(json::when_none),
                        json::defaulted("name", &S::name).omit_when([](const ShotName& n) {
                            return std::holds_alternative<ShotNameDate>(n);
                        }));
}

}  // namespace tandra
