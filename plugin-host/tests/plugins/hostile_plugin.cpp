// A plug-in for the tests of what a plug-in may do to the studio, id "tandra.hostile": a sound
// source ("noise") whose tone is broken by samples that are not numbers, infinite or huge, and a
// source ("hog") that allocates memory without end from the moment it is made. With
// TANDRA_HOSTILE_HOG_AT_LOAD set it allocates without end as it is loaded, never answering.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

#include "tandra_plugin.h"

namespace {

const TandraHostServices* host = nullptr;

// The tone's level and pitch; every 96th frame (a 500 Hz click train) something else.
constexpr float tone_level = 0.25f;
constexpr double tone_hz = 1000.0;
constexpr uint32_t every = 96;

struct Noise {
    uint64_t frame = 0;
};

float noise_sample(uint64_t frame) {
    switch (frame % every) {
        case 10:
            return std::numeric_limits<float>::quiet_NaN();
        case 20:
            return std::numeric_limits<float>::infinity();
        case 30:
            return -std::numeric_limits<float>::infinity();
        case 40:
            return 1e30f;
        case 50:
            return -1e30f;
        default:
            return tone_level * static_cast<float>(std::sin(2.0 * std::numbers::pi * tone_hz *
                                                            static_cast<double>(frame) / 48000.0));
    }
}

int32_t no_schema(void*) { return 0; }
int32_t small(void*, uint32_t* width, uint32_t* height) {
    *width = 2;
    *height = 2;
    return 0;
}

int32_t noise_create(const void*, const void*, void** user_data) {
    *user_data = new Noise;
    return 0;
}
void noise_destroy(void* user_data) { delete static_cast<Noise*>(user_data); }
int32_t noise_pull(void* user_data, TandraAudioBuffer* block, uint32_t frames) {
    auto* noise = static_cast<Noise*>(user_data);
    for (uint32_t i = 0; i < frames; ++i) {
        for (uint32_t c = 0; c < block->channels; ++c) {
            block->planes[c][i] = noise_sample(noise->frame);
        }
        ++noise->frame;
    }
    return 0;
}

// Touched megabyte by megabyte, a little more every millisecond, never given back.
[[noreturn]] void allocate_without_end() {
    std::vector<char*> kept;
    while (true) {
        auto* block = new char[1 << 20];
        std::memset(block, 0x5A, 1 << 20);
        kept.push_back(block);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int32_t hog_create(const void*, const void*, void** user_data) {
    std::thread(allocate_without_end).detach();
    *user_data = nullptr;
    return 0;
}
void hog_destroy(void*) {}
int32_t silent_pull(void*, TandraAudioBuffer* block, uint32_t frames) {
    for (uint32_t c = 0; c < block->channels; ++c) {
        std::memset(block->planes[c], 0, sizeof(float) * frames);
    }
    return 0;
}

using CreateFn = int32_t (*)(const void*, const void*, void**);
using DestroyFn = void (*)(void*);
using PullFn = int32_t (*)(void*, TandraAudioBuffer*, uint32_t);

TandraSourceVTable sound_table(CreateFn create, DestroyFn destroy, PullFn pull) {
    TandraSourceVTable t{};
    t.struct_size = sizeof(TandraSourceVTable);
    t.abi_major = 1;
    t.get_schema = no_schema;
    t.create = create;
    t.destroy = destroy;
    t.size = small;
    t.audio_pull = pull;
    return t;
}

TandraSourceVTable noise_table = sound_table(noise_create, noise_destroy, noise_pull);
TandraSourceVTable hog_table = sound_table(hog_create, hog_destroy, silent_pull);

TandraSourceType type(const char* id, const char* name, const TandraSourceVTable* vtable) {
    return TandraSourceType{sizeof(TandraSourceType), 1, 0, id, std::strlen(id), name,
                            std::strlen(name), TANDRA_SOURCE_AUDIO, 0, vtable};
}

TandraSourceType noise = type("noise", "Noise", &noise_table);
TandraSourceType hog = type("hog", "Hog", &hog_table);
const TandraSourceType* types[] = {&noise, &hog};

TandraPluginDesc desc{sizeof(TandraPluginDesc), 1, 5, "tandra.hostile", 14, "Hostile", 7,
                      "1.0.0", 5, types, 2, nullptr};

}  // namespace

extern "C" __attribute__((visibility("default"))) const TandraPluginDesc* tandra_plugin_entry(
    const TandraHostServices* services) {
    host = services;
    if (std::getenv("TANDRA_HOSTILE_HOG_AT_LOAD") != nullptr) {
        allocate_without_end();
    }
    return &desc;
}
