#pragma once
// Each platform's rules for the tags it takes: the tags it is sent and one note for the user
// per tag changed or left out.

#include <string>
#include <vector>

namespace tandra {

struct CleanedTags {
    std::vector<std::string> tags;
    std::vector<std::string> notes;
};

// Letters and digits only, 25 characters and 10 tags at most, repeats (any case) left out.
CleanedTags clean_twitch_tags(const std::vector<std::string>& tags);
// 10 tags at most, repeats (ASCII case) left out.
CleanedTags clean_kick_tags(const std::vector<std::string>& tags);
// 500 characters in all (a tag with a space counts 2 more, each tag after the first 1 more).
CleanedTags clean_youtube_tags(const std::vector<std::string>& tags);

}  // namespace tandra
