#include "render/sources/screen_capture/game_follow.h"

#include <string>
#include <utility>
#include <vector>

#include "capture/targets/foreground_watch.h"
#include "capture/targets/window_games.h"

namespace tandra::render {

namespace {

class GameFollower final : public ScreenGrabber {
  public:
    GameFollower(CaptureSpec spec, GameFollowDesktop desktop, GrabberOpener open_window)
        : spec_(std::move(spec)), desktop_(std::move(desktop)), open_(std::move(open_window)) {
        if (const auto* window = std::get_if<CaptureWindow>(&spec_.target);
            window && !window->spec.title.empty()) {
            wanted_ = *window;
        }
    }

    std::expected<std::optional<ScreenPicture>, ScreenError> grab() override {
        if (std::optional<capture::WindowRecord> front =
                desktop_.front ? desktop_.front() : std::nullopt;
            front && front->window != 0 && front->window != window_ && desktop_.is_game &&
            desktop_.is_game(*front)) {
            // Another game came to the front: its window from now on.
            wanted_ = game_window_target(*front);
            window_ = front->window;
            inner_.reset();
        }
        if (!wanted_) {
            return std::unexpected(
                ScreenError{ScreenFailure::not_found, std::string(waiting_for_game_text)});
        }
        if (!inner_) {
            CaptureSpec chosen = spec_;
            chosen.target = *wanted_;
            chosen.follow_front_game = false;  // this window, not the front
            auto opened = open_(chosen);
            if (!opened) {
                return std::unexpected(std::move(opened.error()));
            }
            inner_ = std::move(*opened);
        }
        auto picture = inner_->grab();
        if (!picture) {
            inner_.reset();  // opened again at the next grab
        }
        return picture;
    }

  private:
    CaptureSpec spec_;
    GameFollowDesktop desktop_;
    GrabberOpener open_;
    std::optional<CaptureWindow> wanted_;
    uint64_t window_ = 0;  // the front window followed last; 0 before any
    std::unique_ptr<ScreenGrabber> inner_;
};

}  // namespace

CaptureWindow game_window_target(const capture::WindowRecord& window) {
    CaptureWindow target;
    target.spec.title = window.title;
    target.spec.class_name = window.class_name;
    target.spec.exe = window.exe;
    target.spec.match_mode = 1;  // its title: another window of the same game is not it
    target.spec.is_game = true;
    target.game = true;
    return target;
}

std::unique_ptr<ScreenGrabber> follow_front_game(CaptureSpec spec, GameFollowDesktop desktop,
                                                 GrabberOpener open_window) {
    return std::make_unique<GameFollower>(std::move(spec), std::move(desktop),
                                          std::move(open_window));
}

bool is_front_game(const capture::WindowRecord& window, const std::optional<CaptureWindow>& known) {
    std::vector<std::string> stems;
    if (known && !known->spec.exe.empty()) {
        stems.push_back(capture::executable_stem(known->spec.exe));
    }
    return capture::recognise_game(window.path, window.exe, stems).has_value();
}

GameFollowDesktop foreground_game_desktop(std::optional<CaptureWindow> known) {
    return {[] { return capture::current_foreground(); },
            [known = std::move(known)](const capture::WindowRecord& window) {
                return is_front_game(window, known);
            }};
}

std::optional<CaptureWindow> front_game_window() {
    const std::optional<capture::WindowRecord> front = capture::current_foreground();
    if (!front || !is_front_game(*front, std::nullopt)) {
        return std::nullopt;
    }
    return game_window_target(*front);
}

std::optional<CaptureWindow> followed_or_front_game(const Source& source) {
    std::optional<CaptureWindow> recorded = followed_game_lookup(source.id);
    if (!is_auto_game_capture(source)) {
        return recorded;
    }
    // Another program's game in front is followed from now on; a window that is no game, or
    // the same game under a new title, leaves the capture where it is.
    std::optional<CaptureWindow> front = front_game_window();
    if (front && (!recorded || recorded->spec.exe != front->spec.exe ||
                  recorded->spec.class_name != front->spec.class_name)) {
        set_followed_game(source.id, front);
        return front;
    }
    return recorded;
}

}  // namespace tandra::render
