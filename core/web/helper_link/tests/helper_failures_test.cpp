// The real helper's answers when a page can't be opened or loaded, or its renderer ends.

#include <dirent.h>
#include <signal.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "helper_fixture.h"
#include "json/number_value.h"
#include "web/page_addresses/page_addresses.h"
#include "web/page_health/load_failures.h"

namespace tandra::web::testing {
namespace {

std::optional<double> number_member(const json::Value& object, std::string_view key) {
    return json::number_value(object.find(key));
}

TEST(HelperFailures, RefusedOpensAreAnsweredWithTheirText) {
    HelperUnderTest helper;
    struct Case {
        std::string line;
        std::string text;
    };
    const std::string page = base64_encode("--url=about:blank\n--width=8193\n--height=10");
    const std::vector<Case> cases = {
        {"open 1 handles args=" + base64_encode("--url=about:blank"), "no handles"},
        {"open 2 handles shm=0 wake=1 args=" + page, "need a page and a size up to 8192x8192"},
        {"open 3 handles shm=0 wake=1 args=" + base64_encode("--width=10\n--height=10"),
         "need a page and a size up to 8192x8192"},
    };
    uint64_t number = 1;
    for (const auto& c : cases) {
        const auto block = PictureBlock::make(10, 10);
        ASSERT_TRUE(block);
        const std::array<int, 2> descriptors = {block->descriptor(), block->descriptor()};
        ASSERT_TRUE(helper.link().send(c.line, descriptors));
        const size_t at = helper.wait_event(number, [](const json::Value& o) { return o.find("open_failed"); });
        EXPECT_EQ(text_member(helper.event(at), "open_failed"), c.text) << c.line;
        ++number;
    }
    // A block smaller than the size asked for is not mapped.
    const auto small = PictureBlock::make(10, 10);
    ASSERT_TRUE(small);
    const std::array<int, 2> descriptors = {small->descriptor(), small->descriptor()};
    ASSERT_TRUE(helper.link().send("open 4 handles shm=0 wake=1 args=" +
                                       base64_encode("--url=about:blank\n--width=64\n--height=64"),
                                   descriptors));
    const size_t at = helper.wait_event(4, [](const json::Value& o) { return o.find("open_failed"); });
    EXPECT_EQ(text_member(helper.event(at), "open_failed"), "couldn't map the page's picture memory");
}

TEST(HelperFailures, ARefusedPortIsWordedAndTriedAgainOnReload) {
    HelperUnderTest helper;
    const std::string address = "http://127.0.0.1:" + std::to_string(closed_loopback_port()) + "/";
    helper.open(1, address, 32, 32);
    const auto is_error = [](const json::Value& o) { return o.find("load_error") != nullptr; };
    const size_t first = helper.wait_event(1, is_error);
    const json::Value error = helper.event(first);
    EXPECT_EQ(text_member(error, "url"), address);
    const auto failure = classify_engine_error(text_member(error, "load_error"));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure_key(*failure), "connection_refused");
    NavState nav = nav_at_open(address);
    nav_record_failure(nav, NavClock::now(), 0, *failure, text_member(error, "url"));
    EXPECT_EQ(page_failure_message(nav), "Can't reach 127.0.0.1:" + address.substr(17, address.size() - 18) +
                                             " (connection refused)");
    helper.send("1 reload");
    helper.wait_event(1, is_error, first + 1);
}

TEST(HelperFailures, APageAnsweringNotFoundIsBlankAndLoadedWithItsStatus) {
    ScratchFolder site;
    ScratchWebServer server(site.path());
    HelperUnderTest helper;
    const OpenedPage page = helper.open(1, server.address("missing.html"), 32, 32);
    const size_t at = helper.wait_event(1, [](const json::Value& o) { return o.find("loaded") != nullptr; });
    EXPECT_EQ(number_member(helper.event(at), "loaded"), 404.0);
    auto read = page.block->read();
    ASSERT_TRUE(read);
    ASSERT_TRUE(*read) << "no blank picture was published";
    for (const uint8_t byte : (*read)->pixels) {
        ASSERT_EQ(byte, 0);
    }
}

// The helper's renderer processes: the children of its sandboxed zygote (the zygote started
// without "--no-zygote-sandbox"), all in the helper's process group.
std::vector<pid_t> renderers_of(pid_t helper) {
    struct Process {
        pid_t pid = 0;
        pid_t parent = 0;
        std::string command;
    };
    std::vector<Process> group;
    DIR* folder = ::opendir("/proc");
    while (dirent* entry = folder != nullptr ? ::readdir(folder) : nullptr) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0 || ::getpgid(pid) != helper) {
            continue;
        }
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        group.push_back({pid, parent, text.str()});
    }
    if (folder != nullptr) {
        ::closedir(folder);
    }
    std::vector<pid_t> found;
    for (const auto& zygote : group) {
        if (zygote.parent != helper || zygote.command.find("--type=zygote") == std::string::npos ||
            zygote.command.find("--no-zygote-sandbox") != std::string::npos) {
            continue;
        }
        for (const auto& child : group) {
            if (child.parent == zygote.pid) {
                found.push_back(child.pid);
            }
        }
    }
    return found;
}

TEST(HelperFailures, AKilledRendererIsReportedAndTheReloadedPageComesBack) {
    ScratchFolder site;
    site.write("a.html", "<html><body style='background:#ff0000'></body></html>");
    ScratchWebServer server(site.path());
    HelperUnderTest helper;
    const OpenedPage page = helper.open(1, server.address("a.html"), 32, 32);
    const auto loaded = [](const json::Value& o) { return o.find("loaded") != nullptr; };
    const size_t first = helper.wait_event(1, loaded);
    const std::vector<pid_t> renderers = renderers_of(helper.link().pid());
    ASSERT_FALSE(renderers.empty()) << "the helper has no renderer process";
    for (const pid_t pid : renderers) {
        ::kill(pid, SIGKILL);
    }
    const size_t gone = helper.wait_event(1, [](const json::Value& o) { return o.find("renderer_gone") != nullptr; }, first);
    const auto status = number_member(helper.event(gone), "renderer_gone");
    ASSERT_TRUE(status);
    EXPECT_TRUE(*status == 1.0 || *status == 2.0) << *status;
    helper.send("1 reload");
    helper.wait_event(1, loaded, gone);
    helper.wait_picture(page, [](const BlockPicture& p) {
        return pixel(p, 4, 4) == std::array<uint8_t, 4>{0, 0, 255, 255};
    });
}

}  // namespace
}  // namespace tandra::web::testing
