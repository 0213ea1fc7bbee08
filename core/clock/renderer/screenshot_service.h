#pragma once
// Screenshots taken on request: of what is on air on the main canvas, of one scene, of one
// source, or of each capture (camera, game, window or display capture) a scene's visible layers
// show, drawn by the program's renderer and saved into the screenshot folder (or the folder a
// request names) under names made from the save settings, the local date and time and what was
// shot.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "clock/clock_shared.h"
#include "clock/program_source.h"
#include "model/records/automation/shot.h"
#include "model/text_tokens/text_tokens_format.h"

namespace tandra {

// What the request's file names are made of, read once for all its pictures.
struct ShotNaming {
    LocalTime now;
    std::string title;     // the stream's title, when one is known
    std::string category;  // and its category
    std::string random;    // eight characters of a to z and 0 to 9
};

// What the renderer is asked to take for the shot; none for the captures, which are taken one
// source at a time.
std::optional<clock::ShotAsk> shot_ask(const Shot& shot);

// The collection on air now, once the renderer can take a picture of it; else "the preview isn't
// showing a collection", "no canvas", "nothing on air" or "the GPU is still starting".
Result<clock::TickSnapshot> shot_snapshot(clock::ClockShared& shared, int64_t unix_ms);

// The naming of a request made now: the local time, the studio's stream title and category,
// and a new random text.
ShotNaming shot_naming_now();

// How a request's files are filed: the word the date and random names start with, and whether
// a given folder is taken as written rather than with its text tokens filled in.
struct ShotFiling {
    std::string_view word = "Screenshot";
    bool literal_folder = false;
};

// The saved files' paths in picture order, or the text for the caller: "the preview isn't
// showing a collection", "no canvas", "nothing on air", "the GPU is still starting", the
// renderer's failure, "no screenshot folder is set", "can't make <folder>: <why>" or a file's
// save failure (files saved before it stay).
Result<std::vector<std::filesystem::path>> take_shot(clock::ClockShared& shared, const Shot& shot,
                                                     const std::optional<std::string>& folder,
                                                     const ShotSave& save, const ShotNaming& naming,
                                                     int64_t unix_ms, const ShotFiling& filing = {});

}  // namespace tandra
