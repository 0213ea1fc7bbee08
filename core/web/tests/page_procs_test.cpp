// The list of the processes that serve browser pages, as the process log names them.

#include "web/page_procs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::web {
namespace {

std::vector<std::string> labels() {
    std::vector<std::string> out;
    for (const ProcRow& row : list_web_procs()) {
        out.push_back(std::to_string(row.pid) + " " + row.label);
    }
    return out;
}

TEST(WebProcs, ProcessesAreNamedAfterThePagesTheyServe) {
    EXPECT_TRUE(list_web_procs().empty());
    remove_web_procs(40);  // a page without a list: nothing happens
    set_web_procs(41, {{900, "A", "cef process"}, {950, std::nullopt, "cef process"}});
    set_web_procs(42, {{900, "B", "cef process"}, {900, "A", "cef process"}, {800, std::nullopt, ""}});
    EXPECT_EQ(labels(), (std::vector<std::string>{"800 webview process", "900 webview \"A\" + \"B\"",
                                                  "950 webview cef process"}));
    // A new list replaces the page's old one.
    set_web_procs(41, {{901, "A", "cef process"}});
    EXPECT_EQ(labels(), (std::vector<std::string>{"800 webview process", "900 webview \"B\" + \"A\"",
                                                  "901 webview \"A\""}));
    remove_web_procs(41);
    remove_web_procs(42);
    EXPECT_TRUE(list_web_procs().empty());
}

}  // namespace
}  // namespace tandra::web
