#include "output/encoder_memory/encoder_memory.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "output/encoder_memory/encoder_memory_file.h"

namespace tandra {
namespace {

std::mutex& memory_lock() {
    static std::mutex lock;
    return lock;
}

EncoderMemory read_logged(const std::filesystem::path& path, const LogLine& log) {
    EncoderMemory memory = encoder_memory_read(path);
    for (const std::string& problem : memory.problems) {
        log("[gpu] encoder memory: " + problem + "\n");
    }
    return memory;
}

}  // namespace

Result<void> encoder_memory_record(const std::filesystem::path& path, Stalled stall,
                                   const LogLine& log) {
    std::lock_guard lock(memory_lock());
    std::vector<Stalled> stalled = read_logged(path, log).stalled;
    std::erase_if(stalled, [&](const Stalled& s) {
        return s.encoder == stall.encoder && s.card == stall.card && s.pci == stall.pci;
    });
    const std::string card = stall.card.empty() ? "this card" : stall.card;
    const std::string driver = stall.driver.empty() ? "not reported" : stall.driver;
    const std::string encoder = stall.encoder;
    stalled.push_back(std::move(stall));
    if (Result<void> written = encoder_memory_write(path, stalled); !written) {
        log("[gpu] " + encoder + " on " + card + " (driver " + driver +
            ") gave nothing back on Go Live, but the studio could not remember it: " +
            written.error().message + "\n");
        return written;
    }
    log("[gpu] " + encoder + " on " + card + " (driver " + driver +
        ") gave nothing back on Go Live: Studio starts on software encoding (x264) from now on "
        "with this driver; Settings \u203a Graphics cards tries the card again\n");
    return {};
}

void encoder_memory_apply(const std::filesystem::path& path,
                          const std::vector<InventoryCard>& cards, EncoderSkipList& skips,
                          const LogLine& log) {
    SkipDecision decision = automatic_skips(read_logged(path, log).stalled, cards);
    if (decision.log_line) {
        log(*decision.log_line);
    }
    skips.replace(std::move(decision.skip));
}

bool EncoderMemoryStart::apply_once(const std::filesystem::path& path, const Cards& cards,
                                    EncoderSkipList& skips, const LogLine& log) {
    bool applied = false;
    std::call_once(applied_, [&] {
        encoder_memory_apply(path, cards ? cards() : std::vector<InventoryCard>{}, skips, log);
        applied = true;
    });
    return applied;
}

void encoder_memory_apply_once(const std::filesystem::path& path,
                               const EncoderMemoryStart::Cards& cards, EncoderSkipList& skips,
                               const LogLine& log) {
    static EncoderMemoryStart start;
    start.apply_once(path, cards, skips, log);
}

Result<size_t> encoder_memory_forget(const std::filesystem::path& path, EncoderSkipList& skips,
                                     const LogLine& log) {
    std::lock_guard lock(memory_lock());
    const size_t forgotten = read_logged(path, log).stalled.size();
    if (forgotten > 0) {
        TRY(encoder_memory_write(path, {}));
        log("[gpu] trying the graphics card's encoder again on the next Go Live (forgot " +
            std::to_string(forgotten) + ")\n");
    }
    skips.replace({});
    return forgotten;
}

}  // namespace tandra
