// The browser helpers' texts: process labels, quoted labels, the engine log's error lines and
// the once-a-run fallback notice.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "web/helper_texts.h"

namespace tandra {
namespace {

TEST(HelperTexts, TheHelperCarriesItsLabelItsChildrenTheSharedOne) {
    EXPECT_TRUE(label_helper_processes({}, "Alerts").empty());
    const auto one = label_helper_processes({41}, "Alerts");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].process_id, 41u);
    EXPECT_EQ(one[0].text(), "Alerts");
    const auto tree = label_helper_processes({41, 7, 9}, "");
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_EQ(tree[0].text(), "");  // an empty label stays the helper's own
    EXPECT_TRUE(std::holds_alternative<std::string>(tree[0].label));
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(tree[i].text(), "cef process");
        EXPECT_TRUE(std::holds_alternative<std::string_view>(tree[i].label));  // shared, not copied
    }
    EXPECT_EQ(tree[2].process_id, 9u);
    EXPECT_EQ(quote_labels({"", "say \"hi\"", "Alerts"}),
              (std::vector<std::string>{"\"\"", "\"say \"hi\"\"", "\"Alerts\""}));
}

TEST(HelperTexts, ErrorLinesOfTheEngineLog) {
    struct Case {
        const char* name;
        std::string_view log;
        std::vector<std::string_view> lines;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"line feeds only", "\n\n\n", {}},
        {"crlf dropped", "[1:ERROR:gpu.cc] no adapter\r\nok\r\n", {"[1:ERROR:gpu.cc] no adapter"}},
        {"lower case is not a marker", "[1:error:x] quiet\n[2:Fatal:y]\n", {}},
        {"last line without a line feed", "ok\n[3:FATAL:main.cc] gone", {"[3:FATAL:main.cc] gone"}},
        {"both markers once, a lone carriage return kept",
         "a :ERROR: and :FATAL:\nb\rc :ERROR:\n",
         {"a :ERROR: and :FATAL:", "b\rc :ERROR:"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string_view> lines = engine_error_lines(c.log);
        EXPECT_EQ(lines, c.lines) << c.name;
        for (std::string_view line : lines) {  // views into the text, never copies
            EXPECT_GE(line.data(), c.log.data()) << c.name;
            EXPECT_LE(line.data() + line.size(), c.log.data() + c.log.size()) << c.name;
        }
    }
}

// Runs the notice in a new process, from four threads twice each, and gives what it wrote.
std::string notices_of_one_run() {
    int pipe_ends[2];
    EXPECT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipe_ends[1], STDERR_FILENO);
        ::close(pipe_ends[0]);
        std::vector<std::thread> pages;
        for (int i = 0; i < 4; ++i) {
            pages.emplace_back([] {
                warn_engine_fallback_once();
                warn_engine_fallback_once();
            });
        }
        for (std::thread& page : pages) {
            page.join();
        }
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string out;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return out;
}

TEST(HelperTexts, TheFallbackNoticeIsSaidOnceARun) {
    const std::string line =
        "web pages: Studio's browser engine (CEF) isn't installed with this build; using Windows "
        "WebView2\n";
    EXPECT_EQ(notices_of_one_run(), line);
    EXPECT_EQ(notices_of_one_run(), line);  // a new run says it again
}

}  // namespace
}  // namespace tandra
