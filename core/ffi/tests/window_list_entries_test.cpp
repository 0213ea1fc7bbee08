// The window lists through the C interface, against an Xvfb the test starts itself. Xvfb runs no
// window manager, so the test publishes the client list on the root window as one would, with
// windows of this test's own process and of a program started from a game store's folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "c_interface_support.h"
#include "ffi/tandra_core.h"
#include "testing/xvfb_server.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include "testing/x11_desktop.h"

#include <X11/Xlib.h>

namespace tandra {
namespace {

using ffi_testing::ScopedEnv;
using ffi_testing::ScratchFolder;
using ffi_testing::take;
using testing::client_window;
using testing::publish_clients;

// A copy of `sleep` run from a Steam library folder, so its windows belong to a game; ended
// with the object.
class SteamGame {
  public:
    explicit SteamGame(const std::filesystem::path& library) {
        path_ = library / "steamapps" / "common" / "Hades" / "Hades";
        std::filesystem::create_directories(path_.parent_path());
        std::filesystem::copy_file("/bin/sleep", path_);
        std::filesystem::permissions(path_, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        int exec_done[2];
        if (pipe2(exec_done, O_CLOEXEC) != 0) {
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            execl(path_.c_str(), "Hades", "600", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(exec_done[1]);
        // The pipe closes on exec (or exit): from then on /proc names the game's program.
        char byte = 0;
        while (read(exec_done[0], &byte, 1) > 0) {
        }
        close(exec_done[0]);
    }
    ~SteamGame() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
    pid_t pid_ = -1;
};

class WindowListEntries : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(server_.name().empty()) << server_.missing();
        display_ = XOpenDisplay(server_.name().c_str());
        ASSERT_NE(display_, nullptr);
        ASSERT_GT(game_.pid(), 0);
        const std::vector<Window> clients = {
            client_window(display_, "Report - Writer", std::string("writer\0Writer\0", 14),
                          getpid()),
            client_window(display_, "Notes: #1", std::string("notes\0Notes\0", 12), getpid()),
            client_window(display_, "Hades", std::string("hades\0Hades\0", 12), game_.pid()),
            client_window(display_, "Bare", std::string("bare\0Bare\0", 10), 0)};
        publish_clients(display_, clients);
    }
    void TearDown() override {
        if (display_) {
            XCloseDisplay(display_);
        }
    }

    // Which windows of the answer are marked matched, by title.
    static std::vector<std::string> matched_titles(const std::string& answer) {
        std::vector<std::string> titles;
        const std::string mark = R"("matched":true,)";
        for (size_t at = answer.find(mark); at != std::string::npos;
             at = answer.find(mark, at + 1)) {
            const size_t title = answer.find(R"("title":")", at) + 9;
            titles.push_back(answer.substr(title, answer.find('"', title) - title));
        }
        return titles;
    }

    testing::XvfbServer server_;
    ScratchFolder library_;
    SteamGame game_{library_.path()};
    Display* display_ = nullptr;
    ScopedEnv x_display_{"DISPLAY", server_.name().c_str()};
    ScopedEnv wayland_{"WAYLAND_DISPLAY", nullptr};
    ScopedEnv session_{"XDG_SESSION_TYPE", "x11"};
    std::string self_path_ = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string self_ = std::filesystem::path(self_path_).filename().string();
};

TEST_F(WindowListEntries, EveryWindowInTheDesktopsOrderWithItsIdentifierAndGame) {
    const std::string expected =
        R"([{"class":"Writer","exe":")" + self_ + R"(","game":null,"matched":false,"path":")" +
        self_path_ + R"(","title":"Report - Writer","window":"Report - Writer:Writer:)" + self_ +
        R"("},{"class":"Notes","exe":")" + self_ + R"(","game":null,"matched":true,"path":")" +
        self_path_ + R"(","title":"Notes: #1","window":"Notes#3A #221:Notes:)" + self_ +
        R"("},{"class":"Hades","exe":"Hades","game":"installed from Steam","matched":false,)" +
        R"("path":")" + game_.path() + R"(","title":"Hades","window":"Hades:Hades:Hades"},)" +
        R"({"class":"Bare","exe":"","game":null,"matched":false,"path":"","title":"Bare",)" +
        R"("window":"Bare:Bare:"}])";
    const std::string saved = "Notes#3A #221:Notes:" + self_;
    EXPECT_EQ(take(core_window_list(saved.c_str(), 0)), expected);
    // No program is started for capture through the Vulkan layer: the same windows alone.
    EXPECT_EQ(take(core_capture_window_list(saved.c_str(), 0)), expected);
}

TEST_F(WindowListEntries, TheSavedWindowsBestFitByItsPriority) {
    struct Case {
        std::string saved;
        int32_t priority;
        std::vector<std::string> matched;
    };
    const Case cases[] = {
        {"Other:Writer:" + self_, 0, {"Report - Writer"}},  // the same class, another title
        {"Other:Writer:" + self_, 7, {"Report - Writer"}},  // any other number: the class
        {"Other:Nope:" + self_, 0, {}},
        {"NOTES#3A #221:x:y", 1, {"Notes: #1"}},  // the title, in any case
        {"Notes#3A #221:x:y", 2, {}},
        {"Level 2:x:HADES", 2, {"Hades"}},  // the executable, another title
        {"Bare:Bare", 0, {}},               // not an identifier
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matched_titles(take(core_window_list(c.saved.c_str(), c.priority))), c.matched)
            << c.saved << " priority " << c.priority;
        EXPECT_EQ(matched_titles(take(core_capture_window_list(c.saved.c_str(), c.priority))),
                  c.matched)
            << c.saved << " priority " << c.priority;
    }
    EXPECT_EQ(matched_titles(take(core_window_list(nullptr, 0))), std::vector<std::string>());
}

// The game a store installed is known to game capture, not hooked: nothing shares its picture
// with the studio directly here.
TEST_F(WindowListEntries, TheGamesGameCaptureKnowsAreTheGameWindowsNoneHooked) {
    const std::string hades = R"([{"exe":"Hades","game":"installed from Steam","hooked":false,"title":"Hades"}])";
    EXPECT_EQ(take(tandra_screen_games(nullptr, 0)), hades);
    EXPECT_EQ(take(tandra_screen_games("HAD", 0)), hades);
    EXPECT_EQ(take(tandra_screen_games("Writer", 0)), "[]");
}

TEST(WindowListEntriesWithoutDesktop, NoDesktopAndAPortalDesktopListNoWindows) {
    {
        const ScopedEnv display("DISPLAY", nullptr);
        const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        const ScopedEnv session("XDG_SESSION_TYPE", nullptr);
        EXPECT_EQ(take(core_window_list("a:b:c", 0)), "[]");
        EXPECT_EQ(take(core_capture_window_list(nullptr, 0)), "[]");
        EXPECT_EQ(take(tandra_screen_games(nullptr, 0)), "[]");
    }
    const ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_EQ(take(core_window_list(nullptr, 2)), "[]");
}

}  // namespace
}  // namespace tandra
