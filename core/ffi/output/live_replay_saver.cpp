#include "ffi/output/live_replay_saver.h"

#include "live/replay_saver.h"

namespace tandra {

namespace {

class CoreReplaySaver final : public EngineReplaySaver {
  public:
    explicit CoreReplaySaver(std::weak_ptr<live::CoreOutputs> outputs) : outputs_(std::move(outputs)) {}

    std::expected<std::string, std::string> save(const std::optional<std::string>& folder,
                                                 const ShotName& name) override {
        std::weak_ptr<clock::ClockShared> clock;
        if (const std::shared_ptr<live::CoreOutputs> outputs = outputs_.lock()) {
            clock = *outputs->replay_clock.strict();
            // Never set: no replay buffer was started here (an expired one: its preview closed).
            const std::weak_ptr<clock::ClockShared> unset;
            if (!clock.owner_before(unset) && !unset.owner_before(clock)) {
                return std::unexpected(std::string("the replay buffer isn't running"));
            }
        }
        Result<std::string> saved = live::ReplaySaverHandle(std::move(clock)).save(folder, name);
        if (!saved) {
            return std::unexpected(saved.error().message);
        }
        return std::move(*saved);
    }

  private:
    std::weak_ptr<live::CoreOutputs> outputs_;
};

}  // namespace

std::shared_ptr<EngineReplaySaver> core_replay_saver(std::weak_ptr<live::CoreOutputs> outputs) {
    return std::make_shared<CoreReplaySaver>(std::move(outputs));
}

}  // namespace tandra
