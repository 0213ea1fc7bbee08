#include "render/common/audio_levels/meter_board.h"

#include <mutex>

namespace tandra::render {
namespace {

struct Board {
    // Held while a reader runs, so removing it waits for the read.
    std::mutex lock;
    MeterReader reader;
    uint64_t token = 0;
    uint64_t last_token = 0;
};

Board& board() {
    static Board instance;
    return instance;
}

}  // namespace

uint64_t install_meter_reader(MeterReader reader) {
    Board& b = board();
    std::lock_guard guard(b.lock);
    b.reader = std::move(reader);
    b.token = ++b.last_token;
    return b.token;
}

void remove_meter_reader(uint64_t token) {
    Board& b = board();
    std::lock_guard guard(b.lock);
    if (token != 0 && token == b.token) {
        b.reader = nullptr;
        b.token = 0;
    }
}

std::optional<MeterReadings> read_meter_readings() {
    Board& b = board();
    std::lock_guard guard(b.lock);
    if (!b.reader) {
        return std::nullopt;
    }
    return b.reader();
}

MeterLevels read_meters() {
    return meter_levels_of(read_meter_readings().value_or(MeterReadings{}));
}

MeterLevels meter_levels_of(const MeterReadings& readings) {
    MeterLevels levels;
    for (const SourceMeterReading& reading : readings) {
        if (reading.peak_db) {
            levels[meter_key(reading.source)] = *reading.peak_db;
        }
    }
    return levels;
}

}  // namespace tandra::render
