#pragma once
// Keeps one capture over several processes in step with the processes a rule selects: starts
// it when there is something to capture, hands it new key lists, and says once why it waits or
// failed.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "audio/application/identity.h"
#include "audio/application/processes/process_entry.h"
#include "audio/application/window_list.h"
#include "audio/application/wine_sound_match.h"
#include "base/error.h"

namespace tandra::audio {

// The platform's capture of the sound of several processes at once.
class ProcessCapture {
  public:
    virtual ~ProcessCapture() = default;
    virtual void set_processes(const std::vector<uint64_t>& keys) = 0;
    virtual bool has_stopped() = 0;
    // Asks for the gains that undo the captured applications' own volumes, or for none; a
    // capture that cannot follow them keeps what the system gives.
    virtual void follow_volumes(bool ignore_app_volume) { (void)ignore_app_volume; }
};

// What a started capture delivers.
struct CaptureStream {
    uint32_t rate = 48000;
    uint16_t channels = 2;
};

// What the caller starts a capture for.
struct CaptureStartArgument {
    std::string input_id;
    uint64_t generation = 0;
};

struct StartedCapture {
    std::unique_ptr<ProcessCapture> capture;
    CaptureStream stream;
};

class ProcessCaptureStarter {
  public:
    virtual ~ProcessCaptureStarter() = default;
    virtual std::expected<StartedCapture, Error> start(const CaptureStartArgument& argument) = 0;
};

inline constexpr const char* several_applications_unsupported =
    "capturing several applications at once needs PipeWire (Linux)";

// The starter where no capture over several processes exists: every start is refused.
class UnsupportedCaptureStarter final : public ProcessCaptureStarter {
  public:
    std::expected<StartedCapture, Error> start(const CaptureStartArgument&) override {
        return fail(several_applications_unsupported);
    }
};

struct ApplicationCaptureState {
    std::vector<uint64_t> keys;  // what the running capture was last given
    // Of those, the processes the chosen programs run themselves, and the names of the launchers
    // whose other processes it takes besides.
    std::vector<uint64_t> program_keys;
    std::vector<std::string> launchers;
    std::optional<std::string> status;  // the last waiting or failure text reported
    std::unique_ptr<ProcessCapture> capture;
    uint64_t generation = 0;  // counts the captures started
};

namespace capture_update {
struct Unchanged {
    friend bool operator==(const Unchanged&, const Unchanged&) = default;
};
struct Started {
    CaptureStream stream;
    friend bool operator==(const Started& a, const Started& b) {
        return a.stream.rate == b.stream.rate && a.stream.channels == b.stream.channels;
    }
};
struct Waiting {
    std::string text;
    friend bool operator==(const Waiting&, const Waiting&) = default;
};
struct Failed {
    std::string text;
    friend bool operator==(const Failed&, const Failed&) = default;
};
}  // namespace capture_update

using CaptureUpdate = std::variant<capture_update::Unchanged, capture_update::Started,
                                   capture_update::Waiting, capture_update::Failed>;

// "waiting for an app to play" for Except, "waiting for " and the rule's description for Only.
std::string rule_waiting_text(const ApplicationRule& rule);

// Whether a program a source waits for may have started, judged from the lower-cased file names
// of the running executables alone. It is true wherever those names can't tell: a bundle id, a
// path without a file name, or a program found by its windows or its sound (a Steam game, a
// program under Wine). A desktop shortcut is judged by the program it launches.
bool waiting_identity_may_run(const ApplicationIdentity& identity,
                              const std::vector<std::string>& running_names);

// The studio's process and its parent, for a capture of one program: it then takes everything
// the launcher that started the program runs, never the studio's own processes.
struct LauncherTrees {
    uint32_t studio_pid = 0;
    uint32_t studio_parent_pid = 0;
};

CaptureUpdate update_application_capture(ApplicationCaptureState& state,
                                         const ApplicationRule& rule,
                                         const std::vector<ProcessEntry>& entries,
                                         const CaptureStartArgument& argument,
                                         ProcessCaptureStarter& starter,
                                         const SoundNameSource& sound_names = {},
                                         const WindowListProvider& windows = {},
                                         const std::optional<LauncherTrees>& launcher_trees = {});

}  // namespace tandra::audio
