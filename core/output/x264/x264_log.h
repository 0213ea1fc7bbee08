#pragma once
// tandra-x264's standard error: its lines logged and the last 12 kept to explain a failure.

#include <deque>
#include <mutex>
#include <string>

namespace tandra {

// The last 12 standard-error lines, under the lock "x264 log".
struct X264Log {
    std::mutex mutex;  // "x264 log"
    std::deque<std::string> lines;
};

// Reads standard error line by line until its end or a read error: line breaks and a carriage
// return before them removed, invalid UTF-8 replaced, white space trimmed, empty lines skipped;
// each line goes to standard error as "[tandra-x264] " + line and is kept in `log`.
void read_x264_log(int fd, X264Log& log);

// The kept line that best explains a failure: from the newest, the first that contains "error"
// or "x264 ["; else the newest; "" with none.
std::string x264_last_stderr_line(X264Log& log);

}  // namespace tandra
