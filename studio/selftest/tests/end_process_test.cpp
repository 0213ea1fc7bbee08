// Ending the process: a child ends itself with a code while a report line still sits in its
// standard output's buffer and a static object would write a file when destroyed.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <string>

#include "diagnostics/shutdown.h"

namespace tandra::shutdown {
namespace {

// Writes its file when destroyed, as a static object's destructor would at a normal exit.
struct WritesWhenDestroyed {
    std::string path;
    ~WritesWhenDestroyed() {
        if (FILE* file = std::fopen(path.c_str(), "w")) {
            std::fputs("destroyed\n", file);
            std::fclose(file);
        }
    }
};

struct Ended {
    int status = -1;
    std::string output;
};

// Runs a child whose standard output is a pipe: it prints `line` (fully buffered, not flushed),
// makes a static WritesWhenDestroyed and ends with endProcess(code).
Ended endChild(int code, const std::string& line, const std::string& file) {
    int out[2];
    if (pipe(out) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        dup2(out[1], STDOUT_FILENO);
        close(out[1]);
        static char buffer[4096];
        std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
        static WritesWhenDestroyed writes{file};
        std::printf("%s\n", line.c_str());
        endProcess(code);
    }
    close(out[1]);
    Ended ended;
    char chunk[256];
    ssize_t got = 0;
    while ((got = read(out[0], chunk, sizeof chunk)) > 0) {
        ended.output.append(chunk, size_t(got));
    }
    close(out[0]);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        ended.status = WEXITSTATUS(status);
    }
    return ended;
}

TEST(EndProcess, EndsWithTheCodeAfterFlushingAndDestroysNoStaticObject) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    for (const int code : {0, 2, 3}) {
        SCOPED_TRACE(code);
        const std::string file = scratch.filePath(QString("destroyed-%1").arg(code)).toStdString();
        const Ended ended = endChild(code, "check: done", file);
        EXPECT_EQ(ended.status, code);
        EXPECT_EQ(ended.output, "check: done\n") << "the buffered report line reaches the pipe";
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(file)))
            << "a static object's destructor ran at the end";
    }
}

}  // namespace
}  // namespace tandra::shutdown
