#include "render/common/audio_levels/meter_board.h"

#include <utility>

#include "base/installed_callback.h"

namespace tandra::render {
namespace {

InstalledCallback<MeterReadings()>& meter_reader_slot() {
    static InstalledCallback<MeterReadings()> instance;
    return instance;
}

}  // namespace

uint64_t install_meter_reader(MeterReader reader) {
    return meter_reader_slot().install(std::move(reader));
}

void remove_meter_reader(uint64_t token) {
    meter_reader_slot().remove(token);
}

std::optional<MeterReadings> read_meter_readings() {
    return meter_reader_slot().call();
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
