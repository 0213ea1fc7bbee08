#pragma once
// The stinger players of a renderer, by video path. Each program tick: every stinger file the
// collection names (and every file a running transition plays) has a player, opened on a thread
// named "tandra-stinger-open" so a transition can start at once; a player plays exactly while a
// running transition uses its file (a "file" matte follows its video), is sought back to its
// start once after, and hands its current frame to an upload and its playback facts to the
// running transitions; the sound of the videos playing (never a matte's) goes out mixed, once a
// tick. Opening and playing failures are kept as texts and never fail a frame.
// Opener threads are joined, never detached: a player let go while opening leaves its thread to
// finish into a state only it and that thread share, joined on a later tick or when the players
// are dropped, so no opener outlives the renderer that started it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/images/pictures/picture_threads.h"
#include "render/passes/transitions/program_changes.h"
#include "render/passes/transitions/running_transition.h"

namespace tandra::render {

// A decoded frame in memory: RGBA, rows of width × 4 bytes.
struct StingerFrame {
    double presentation_s = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// An opened stinger file, as the media player gives it.
class StingerMedia {
  public:
    virtual ~StingerMedia() = default;
    virtual void seek(double seconds) = 0;
    // Takes the first decoded frame if none is held; whether a frame is ready.
    virtual bool take_first_frame() = 0;
    // Advances to the elapsed time; gives the sound due by then that it has not given yet
    // (interleaved stereo float at 48000 Hz).
    virtual std::vector<float> advance(double seconds) = 0;
    virtual std::optional<std::string> error() = 0;
    virtual std::optional<StingerFrame> peek(double seconds) = 0;
};

struct OpenedStinger {
    std::unique_ptr<StingerMedia> media;
    bool length_known = false;
    double length_ms = 0;
    double frame_rate = 30;
};

// Opens a file on the opener thread; the error is the opener's text.
using StingerOpener = std::function<Result<OpenedStinger>(const std::string& path)>;

// Puts a frame on the card for the transition draw; false when its texture can't be made (the
// frame is skipped, the previous picture stays).
using StingerUpload = std::function<bool(const std::string& path, const StingerFrame& frame)>;

struct StingerPlayer {
    struct Opening;
    std::shared_ptr<Opening> opening;  // while the opener has not answered
    std::unique_ptr<StingerMedia> media;
    bool length_known = false;
    double length_ms = 0;
    double frame_rate = 30;
    bool playing = false;
    int64_t play_start_ms = 0;
    bool rewound = false;
    double last_frame_time = -1;
    std::optional<std::string> error;
    bool has_picture = false;  // the upload holds a frame of it
};

class StingerPlayers {
  public:
    explicit StingerPlayers(StingerOpener open, StingerUpload upload = {},
                            ThreadStarter start = start_named_thread);
    ~StingerPlayers();
    StingerPlayers(const StingerPlayers&) = delete;
    StingerPlayers& operator=(const StingerPlayers&) = delete;

    // Once per program tick. `named`: the stinger files the collection names (videos and "file"
    // mattes). The running transitions get the players' facts.
    void run(const std::vector<std::string>& named, std::vector<RunningTransition*> running,
             int64_t frame_ms);

    // The failure text a player holds, for the program changes.
    std::optional<std::string> failure(const std::string& path) const;
    const StingerPlayer* player(const std::string& path) const;
    // Picture dropped: the upload should let go of the path's frame.
    std::function<void(const std::string& path)> on_picture_dropped;
    // The sound of the stingers playing this tick, summed (interleaved stereo at 48000 Hz); not
    // called on a tick without any.
    std::function<void(std::span<const float> sound)> on_sound;

  private:
    void poll_opening(const std::string& path, StingerPlayer& player);
    void rewind(const std::string& path, StingerPlayer& player);
    // Gives the sound due by the frame time.
    std::vector<float> play(const std::string& path, StingerPlayer& player, int64_t frame_ms);
    void join_finished_openers();

    StingerOpener open_;
    StingerUpload upload_;
    ThreadStarter start_;
    std::map<std::string, StingerPlayer, std::less<>> players_;
    struct Opener;
    std::vector<Opener> openers_;
};

}  // namespace tandra::render
