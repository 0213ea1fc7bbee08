#pragma once
// Tokens in the texts a user writes for the screen ("Live at {time} on {date:long}"), filled in
// each time the text is shown, and the conversion of the older "$" tokens ("$time_24h",
// "${value:score}") that imported texts carry into the brace form.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/text_tokens/text_tokens_format.h"

namespace tandra {

// What the tokens of one text are filled with; the caller builds it and it is only read.
struct TokenContext {
    std::string locale;  // "en-US", "de_DE": names, presets and regional defaults
    std::string category;
    std::string title;
    std::vector<std::string> tags;
    std::string scene;
    std::string random;  // empty: "{random}" stays as written
    std::map<std::string, std::string, std::less<>> variables;
    LocalTime now;
};

// The text with its tokens filled in; "{{" and "}}" give literal braces. Never fails: what is
// not a token is copied.
std::string expand_time_tokens(std::string_view text, const TokenContext& context);

// The text with its "$" tokens rewritten as brace tokens and its literal braces doubled, so that
// `expand_time_tokens` shows it as before.
std::string convert_dollar_tokens(std::string_view text);

// The "{date:...}" and "{time:...}" tokens: a preset ("iso", "long", "24h" ...), empty for the
// region's default, or a pattern of either language.
std::string date_token_text(const LocalTime& now, std::string_view argument,
                            std::string_view locale);
std::string time_token_text(const LocalTime& now, std::string_view argument,
                            std::string_view locale);

}  // namespace tandra
