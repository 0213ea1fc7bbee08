#pragma once
// The helper's ends of its link: command lines read from standard input (a Unix socket that
// carries each page's descriptors with its open line) on a thread of their own, and the event
// lines written whole to standard output, one JSON object each, from any thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "command_lines.h"

namespace tandra::web_helper {

// Reads standard input until it ends, handing each line to `deliver` (on the reader thread) and
// `ended` once at the end. The thread is not joined.
void start_command_reader(std::function<void(CommandLine)> deliver, std::function<void()> ended);

// Writes `line` + "\n" to standard output whole, under one lock for the process.
void write_line(std::string_view line);
// An event about page `page`: "@" + page + " " + the object; the object alone once
// `write_page_events_unprefixed` ran (single-page mode has one page and no prefix).
void write_page_event(uint64_t page, std::string_view object);
void write_page_events_unprefixed();
// "tandra-web-helper: " + message + "\n" on standard error, in one write.
void diagnostic(std::string_view message);

}  // namespace tandra::web_helper
