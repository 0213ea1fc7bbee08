#pragma once
// The file names of screenshots and replay clips, and the save folders they go to. Names never
// fail: characters a file system refuses become underscores, and a name that comes out empty
// falls back to the word with the date and the time.

#include <string>
#include <string_view>

#include "model/records/automation/shot.h"
#include "model/text_tokens/text_tokens_format.h"

namespace tandra {

// What the caller knows about one shot when it names the file.
struct ShotNameContext {
    std::string date;  // local date, "2026-12-19"
    std::string time;  // local time, "13-05-09"
    std::string what;  // what is shot; "Program" for the program output
    std::string title;     // the stream title
    std::string category;  // the stream category
    std::string random;    // eight base-36 characters
    LocalTime moment;      // for the tokens of the shared expander
};

// The file name without folder and extension; `word` leads the date and random forms
// ("Screenshot", "Replay").
std::string shot_file_stem(std::string_view word, const ShotName& name,
                           const ShotNameContext& context);

// A screenshot's file name: the date and random forms also carry what was shot.
std::string shot_file_name(const ShotName& name, const ShotNameContext& context);

// The folder with the tokens of each segment between slashes filled in; a segment without tokens
// is kept exactly as written, so "C:" survives.
std::string expand_folder_tokens(std::string_view folder, const LocalTime& moment);

}  // namespace tandra
