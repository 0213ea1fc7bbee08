// The rules every entry point keeps: null handles answer without crashing, texts are released
// by core_free_string, an answer holding a NUL never reaches the caller cut short, and lines for
// the standard error stream cannot carry control characters.

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "diagnostics/log_lines/diagnostic_line.h"
#include "ffi/reply_text.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using namespace ffi_testing;

TEST(CoreFrame, NullHandlesAnswerWithoutCrashing) {
    EXPECT_EQ(core_abi_version(), 1);
    core_free_string(nullptr);
    core_set_event_callback(nullptr, EventRecorder::callback, nullptr);
    core_automation_set_fire_log(nullptr, 1);
    core_close(nullptr);
    EXPECT_EQ(core_save_now(nullptr, 1000), 0);

    const std::string null_core = R"({"error":"null core"})";
    EXPECT_EQ(take(core_apply_transaction(nullptr, "{}")), null_core);
    EXPECT_EQ(take(core_undo(nullptr)), null_core);
    EXPECT_EQ(take(core_redo(nullptr)), null_core);
    EXPECT_EQ(take(core_state(nullptr)), null_core);
    EXPECT_EQ(take(core_undo_labels(nullptr)), null_core);
}

TEST(CoreFrame, AnswersAreWholeCStringsOrTheNulError) {
    struct Case {
        std::string text;
        std::string answer;
    };
    const Case cases[] = {
        {"", ""},
        {R"({"a":"é"})", R"({"a":"é"})"},
        {std::string("ab\0cd", 5), R"({"error":"nul"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(take(reply_to_c_string(c.text)), c.answer);
    }
    EXPECT_EQ(error_json("say \"hi\"\n"), R"({"error":"say \"hi\"\n"})");
}

TEST(CoreFrame, LogLinesEscapeControlCharacters) {
    struct Case {
        std::string text;
        std::string written;
    };
    const Case cases[] = {
        {"capture: \"Cam\"", "capture: \"Cam\""},
        {"a\nfake line", "a\\nfake line"},
        {std::string("\x1b[2J\x7f\t\r", 7), "\\u001b[2J\\u007f\\t\\r"},
        {"C:\\path é", "C:\\\\path é"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escape_for_log(c.text), c.written);
    }
}

TEST(CoreFrame, AClosedErrorStreamDoesNotEndTheProcess) {
    int saved = dup(STDERR_FILENO);
    ASSERT_GE(saved, 0);
    close(STDERR_FILENO);
    write_diagnostic_line("nobody reads this");
    dup2(saved, STDERR_FILENO);
    close(saved);
}

}  // namespace
}  // namespace tandra
