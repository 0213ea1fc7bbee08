#include "ffi/render/program_still_freezer.h"

#include <chrono>
#include <filesystem>
#include <utility>
#include <vector>

#include "clock/renderer/screenshot_service.h"
#include "clock/renderer/still_freezer.h"
#include "base/unicode.h"

namespace tandra {

namespace {

int64_t unix_now_ms() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

class ProgramStillFreezer final : public EngineFreezer {
  public:
    explicit ProgramStillFreezer(std::weak_ptr<live::CoreOutputs> outputs)
        : outputs_(std::move(outputs)) {}

    std::expected<std::string, std::string> freeze(
        const Shot& of, const std::optional<std::string>& save_path) override {
        std::shared_ptr<clock::ClockShared> clock;
        if (const std::shared_ptr<live::CoreOutputs> outputs = outputs_.lock()) {
            clock = outputs->program_clock.strict()->lock();
        }
        if (!clock) {
            return std::unexpected(std::string("the preview closed"));
        }
        // The captures are shot one by one; a still is one picture.
        if (!shot_ask(of)) {
            return std::unexpected(
                std::string("a still is taken of one source, a scene or what's on air"));
        }
        const int64_t now = unix_now_ms();
        // A folder of only white space is no folder.
        if (!save_path || trim_white_space(*save_path).empty()) {
            Result<clock::FrozenStillKey> frozen = freeze_shot(*clock, of, now);
            if (!frozen) {
                return std::unexpected(frozen.error().message);
            }
            return std::move(frozen->key);
        }
        // A saved still is the file: the picture source that shows it reads it back from there,
        // after a restart too.
        // Named "Still <date> <time>" in the folder as written: a still's folder has no tokens.
        Result<std::vector<std::filesystem::path>> saved =
            take_shot(*clock, of, *save_path, ShotSave{}, shot_naming_now(), now,
                      ShotFiling{.word = "Still", .literal_folder = true});
        if (!saved) {
            return std::unexpected(saved.error().message);
        }
        if (saved->empty()) {
            return std::unexpected(std::string("the renderer gave no picture"));
        }
        return saved->front().string();
    }

  private:
    std::weak_ptr<live::CoreOutputs> outputs_;
};

}  // namespace

std::shared_ptr<EngineFreezer> core_still_freezer(std::weak_ptr<live::CoreOutputs> outputs) {
    return std::make_shared<ProgramStillFreezer>(std::move(outputs));
}

}  // namespace tandra
