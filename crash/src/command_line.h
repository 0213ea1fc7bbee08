#pragma once
// The restart command line is one text, each argument quoted by the Windows rules (the studio's
// `crash::quoteArgument`); the crash helper splits it back into the arguments it starts.

#include <string>
#include <string_view>
#include <vector>

namespace tandra::crashline {

// Blanks and tabs outside double quotes separate arguments; 2n backslashes before a double
// quote stand for n and the quote opens or closes a quoted part, 2n+1 for n and a literal quote;
// backslashes before anything else stay as they are.
inline std::vector<std::string> split(std::string_view line) {
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (!quoted && (c == ' ' || c == '\t')) {
            if (inArgument) {
                arguments.push_back(std::move(current));
                current.clear();
                inArgument = false;
            }
            ++i;
            continue;
        }
        inArgument = true;
        if (c == '\\') {
            std::size_t run = 0;
            while (i < line.size() && line[i] == '\\') {
                ++run;
                ++i;
            }
            if (i < line.size() && line[i] == '"') {
                current.append(run / 2, '\\');
                if (run % 2 == 1) {
                    current += '"';
                    ++i;
                }
            } else {
                current.append(run, '\\');
            }
            continue;
        }
        if (c == '"') {
            quoted = !quoted;
            ++i;
            continue;
        }
        current += c;
        ++i;
    }
    if (inArgument) {
        arguments.push_back(std::move(current));
    }
    return arguments;
}

}  // namespace tandra::crashline
