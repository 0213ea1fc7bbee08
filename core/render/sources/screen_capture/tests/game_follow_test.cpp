// A game capture that follows the game in front, on an Xvfb the test starts itself: the window
// in front is the root's _NET_ACTIVE_WINDOW (set by the test, as a window manager would), read
// by a foreground watch of the test's own; the test's windows that name this process are games
// (the program the capture has taken before), a window naming none is not.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/uuid.h"

#include "capture/targets/foreground_watch.h"
#include "capture/targets/x11_targets.h"
#include "render/sources/screen_capture/game_follow.h"
#include "render/sources/screen_capture/screen_capture.h"
#include "render/sources/screen_capture/x11_screen_grabber.h"
#include "testing/poll_until.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include "testing/x11_desktop.h"

#include <X11/Xlib.h>

namespace tandra::render {
namespace {

using Rgba = std::array<uint8_t, 4>;
constexpr Rgba teal{0x11, 0x88, 0x99, 255};
constexpr Rgba plum{0x88, 0x22, 0x66, 255};
constexpr Rgba white{255, 255, 255, 255};

Rgba at(const ScreenPicture& picture, uint32_t x, uint32_t y) {
    const size_t i = (size_t(y) * picture.width + x) * 4;
    const std::vector<uint8_t>& p = *picture.rgba;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

// A pointer of 6 x 6 white pixels whose hot spot is its top-left corner.
Cursor white_block(Display* display, Window on) {
    const char bits[6] = {0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F};
    Pixmap shape = XCreateBitmapFromData(display, on, bits, 6, 6);
    XColor light{};
    light.red = light.green = light.blue = 0xFFFF;
    XColor dark{};
    const Cursor cursor = XCreatePixmapCursor(display, shape, shape, &light, &dark, 0, 0);
    XFreePixmap(display, shape);
    return cursor;
}

struct GameDesktop : testing::X11Desktop {
    // A window filled with `colour`; a game names this process as its own.
    Window open_app(const std::string& title, int x, unsigned long colour, bool game) {
        const Window window = open_window(title, x, 10, 40, 30, colour);
        if (game) {
            const long pid = getpid();
            XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False),
                            XA_CARDINAL, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&pid), 1);
        }
        XDefineCursor(display, window, white_block(display, window));
        XSync(display, False);
        return window;
    }
    void bring_to_front(Window window) {
        const long id = static_cast<long>(window);
        XChangeProperty(display, root(), XInternAtom(display, "_NET_ACTIVE_WINDOW", False),
                        XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&id),
                        1);
        XSync(display, False);
    }
};

capture::ForegroundLookMaker looks_at(std::string server) {
    return [server]() -> capture::ForegroundLook {
        auto connection = std::make_shared<std::optional<capture::X11Connection>>();
        if (Result<capture::X11Connection> opened = capture::X11Connection::open(server.c_str())) {
            connection->emplace(std::move(*opened));
        }
        return [connection]() -> std::optional<capture::WindowRecord> {
            return *connection ? capture::x11_active_window(**connection) : std::nullopt;
        };
    };
}

TEST(GameFollow, FollowsTheGameInFrontKeepsTheLastGameBehindOtherWindowsAndDrawsThePointer) {
    GameDesktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    const Window first = desktop.open_app("Game A", 10, 0x118899, true);
    const Window notes = desktop.open_app("Notes", 100, 0x445566, false);
    const Window second = desktop.open_app("Game B", 200, 0x882266, true);

    capture::ForegroundWatch watch(looks_at(desktop.server.name()), std::chrono::milliseconds(5));
    CaptureWindow known;  // the game capture has taken this program before
    known.spec.exe = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    const GameFollowDesktop follows{
        [&watch] { return watch.current(); },
        [known](const capture::WindowRecord& window) { return is_front_game(window, known); }};
    CaptureSpec spec;
    spec.target = CaptureWindow{};  // no game followed before
    spec.follow_front_game = true;
    spec.cursor = true;
    const std::string server = desktop.server.name();
    auto capture = ScreenCapture::open(spec, [&](const CaptureSpec& asked) {
        return std::expected<std::unique_ptr<ScreenGrabber>, ScreenError>(follow_front_game(
            asked, follows,
            [server](const CaptureSpec& window) { return open_x11_grabber(window, server); }));
    });
    ASSERT_TRUE(capture) << capture.error().text;

    // Nothing in front yet: it waits for a game.
    EXPECT_TRUE(poll_until([&] {
        return (*capture)->error() == "Waiting for a game: start one, or bring it to the front";
    }));

    desktop.bring_to_front(first);
    std::optional<ScreenPicture> picture;
    ASSERT_TRUE(poll_until([&] {
        picture = (*capture)->latest();
        return picture && picture->width == 40 && at(*picture, 0, 0) == teal;
    }));

    // A window that is no game comes to the front: the capture stays on the last game.
    desktop.bring_to_front(notes);
    ASSERT_TRUE(poll_until([&] { return watch.current() && watch.current()->window == notes; }));
    const uint64_t seen = (*capture)->latest()->sequence;
    ASSERT_TRUE(poll_until([&] {
        picture = (*capture)->latest();
        return picture && picture->sequence > seen + 2;
    }));
    EXPECT_EQ(at(*picture, 0, 0), teal);
    EXPECT_EQ((*capture)->error(), std::nullopt);

    // Another game comes to the front, with the pointer over it.
    XWarpPointer(desktop.display, None, second, 0, 0, 0, 0, 10, 20);
    desktop.bring_to_front(second);
    ASSERT_TRUE(poll_until([&] {
        picture = (*capture)->latest();
        return picture && at(*picture, 0, 0) == plum && at(*picture, 10, 20) == white;
    })) << "the second game with the pointer drawn in";
    EXPECT_EQ(at(*picture, 16, 26), plum) << "beside the pointer";
}

// A game installed from Steam: a copy of `sleep` under a Steam library folder, running.
struct InstalledGame {
    InstalledGame(const std::filesystem::path& library, const std::string& name) {
        const std::filesystem::path folder = library / "steamapps" / "common" / name;
        std::filesystem::create_directories(folder);
        program = folder / name;
        std::filesystem::copy_file("/bin/sleep", program,
                                   std::filesystem::copy_options::overwrite_existing);
        pid = fork();
        if (pid == 0) {
            execl(program.c_str(), program.c_str(), "600", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~InstalledGame() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    std::filesystem::path program;
    pid_t pid = -1;
};

TEST(GameFollow, AFollowingSourceTakesTheGameInFrontAndKeepsItWhileAWindowOfNoGameIsInFront) {
    GameDesktop desktop;
    ASSERT_NE(desktop.display, nullptr) << desktop.server.missing();
    const std::filesystem::path library =
        std::filesystem::temp_directory_path() / ("tandra-games-" + std::to_string(getpid()));
    {
        InstalledGame racer(library, "racer");
        InstalledGame flyer(library, "flyer");
        ASSERT_GT(racer.pid, 0);
        ASSERT_GT(flyer.pid, 0);
        // Each window names its game's process as its own.
        const auto owned_by = [&](Window window, pid_t pid) {
            const long owner = pid;
            XChangeProperty(desktop.display, window,
                            XInternAtom(desktop.display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&owner), 1);
            XSync(desktop.display, False);
        };
        const Window racing = desktop.open_app("Racer", 10, 0x118899, false);
        owned_by(racing, racer.pid);
        const Window notes = desktop.open_app("Notes", 100, 0x445566, false);
        const Window flying = desktop.open_app("Flyer", 200, 0x882266, false);
        owned_by(flying, flyer.pid);
        // The process's foreground watch looks at this desktop.
        ASSERT_TRUE(capture::stop_foreground_watch());
        setenv("DISPLAY", desktop.server.name().c_str(), 1);

        Source source;
        source.type_id = "tandra.game_capture";
        source.id = *parse_uuid("0123abcd-0000-0000-0000-0000000000a1");
        set_followed_game(source.id, std::nullopt);
        EXPECT_EQ(followed_or_front_game(source), std::nullopt) << "nothing in front";

        // The foreground watch hears of a new front window in its own time: the game followed is
        // read until it is the one expected (or a hang's bound passed).
        const auto following = [&](Window window, const std::string& expected) {
            std::string title = "(none)";
            poll_until([&] {
                const std::optional<capture::WindowRecord> front = capture::current_foreground();
                const std::optional<CaptureWindow> game = followed_or_front_game(source);
                title = game ? game->spec.title : std::string("(none)");
                return front && front->window == window && title == expected;
            });
            return title;
        };
        desktop.bring_to_front(racing);
        EXPECT_EQ(following(racing, "Racer"), "Racer");
        const std::optional<CaptureWindow> recorded = followed_game_lookup(source.id);
        ASSERT_TRUE(recorded) << "recorded for the source";
        EXPECT_EQ(recorded->spec.exe, "racer");
        desktop.bring_to_front(notes);
        EXPECT_EQ(following(notes, "Racer"), "Racer") << "a window that is no game changes nothing";
        desktop.bring_to_front(flying);
        EXPECT_EQ(following(flying, "Flyer"), "Flyer");

        // A source that names its window follows nothing.
        Source chosen = source;
        chosen.props.values.insert_or_assign("window", PropertyText{"Racer:x:racer"});
        chosen.id = *parse_uuid("0123abcd-0000-0000-0000-0000000000a2");
        EXPECT_EQ(followed_or_front_game(chosen), std::nullopt);

        EXPECT_TRUE(capture::stop_foreground_watch());
        unsetenv("DISPLAY");
        set_followed_game(source.id, std::nullopt);
    }
    std::filesystem::remove_all(library);
}

TEST(GameFollow, AWindowIsAGameByWhereItWasInstalledOrByTheProgramTakenBefore) {
    struct Case {
        const char* name;
        std::string path;
        std::string exe;
        bool game;
    };
    CaptureWindow known;
    known.spec.exe = "Racer.exe";
    const Case cases[] = {
        {"installed from Steam", "/home/a/.local/share/Steam/steamapps/common/X/x", "x", true},
        {"the program taken before", "/opt/racer/racer", "racer", true},
        {"a browser", "/usr/lib/firefox/firefox", "firefox", false},
        {"a window naming no program", "", "", false},
    };
    for (const Case& c : cases) {
        capture::WindowRecord window;
        window.path = c.path;
        window.exe = c.exe;
        EXPECT_EQ(is_front_game(window, known), c.game) << c.name;
    }
}

}  // namespace
}  // namespace tandra::render
