#include "audio/sample_formats/sample_format.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace tandra::audio {

namespace {

template <typename T>
T load(const std::byte* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void store(std::byte* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

template <typename T, float (*convert)(T)>
void convert_all(const std::byte* in, float* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = convert(load<T>(in + i * sizeof(T)));
    }
}

template <typename T, T (*convert)(float)>
void play_all(const float* in, std::byte* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        store(out + i * sizeof(T), convert(in[i]));
    }
}

constexpr float two_to_minus_7 = 0x1p-7f;
constexpr float two_to_minus_15 = 0x1p-15f;
constexpr float two_to_minus_31 = 0x1p-31f;

}  // namespace

std::size_t sample_bytes(SampleFormat format) {
    switch (format) {
        case SampleFormat::S8:
        case SampleFormat::U8:
            return 1;
        case SampleFormat::S16:
        case SampleFormat::U16:
            return 2;
        case SampleFormat::S32:
        case SampleFormat::F32:
            return 4;
        case SampleFormat::F64:
            return 8;
    }
    return 4;
}

std::string_view sample_format_name(SampleFormat format) {
    switch (format) {
        case SampleFormat::S8:
            return "I8";
        case SampleFormat::U8:
            return "U8";
        case SampleFormat::S16:
            return "I16";
        case SampleFormat::U16:
            return "U16";
        case SampleFormat::S32:
            return "I32";
        case SampleFormat::F32:
            return "F32";
        case SampleFormat::F64:
            return "F64";
    }
    return "F32";
}

std::string unsupported_input_format(SampleFormat format) {
    return "unsupported sample format " + std::string(sample_format_name(format));
}

std::string unsupported_output_format(SampleFormat format) {
    return "unsupported output format " + std::string(sample_format_name(format));
}

bool can_play(SampleFormat format) {
    return format == SampleFormat::S16 || format == SampleFormat::U16 ||
           format == SampleFormat::S32 || format == SampleFormat::F32;
}

float capture_sample_s8(int8_t s) {
    return static_cast<float>(s) * two_to_minus_7;
}

float capture_sample_u8(uint8_t s) {
    return capture_sample_s8(static_cast<int8_t>(s ^ 0x80u));
}

float capture_sample_s16(int16_t s) {
    return static_cast<float>(s) * two_to_minus_15;
}

float capture_sample_u16(uint16_t s) {
    return capture_sample_s16(static_cast<int16_t>(s ^ 0x8000u));
}

// Rounded to a float first, then scaled, so 2147483647 reads as exactly 1.0.
float capture_sample_s32(int32_t s) {
    return static_cast<float>(s) * two_to_minus_31;
}

float capture_sample_f32(float s) {
    return std::isnan(s) ? 0.0f : s;
}

float capture_sample_f64(double s) {
    return std::isnan(s) ? 0.0f : static_cast<float>(s);
}

int16_t play_sample_s16(float x) {
    if (std::isnan(x)) {
        return 0;
    }
    const float y = std::fmax(std::fmin(x * 32768.0f, 32767.0f), -32768.0f);
    return static_cast<int16_t>(y);  // truncates toward zero
}

uint16_t play_sample_u16(float x) {
    return static_cast<uint16_t>(static_cast<uint16_t>(play_sample_s16(x)) ^ 0x8000u);
}

int32_t play_sample_s32(float x) {
    if (std::isnan(x)) {
        return 0;
    }
    const float y = x * 2147483648.0f;
    // 2147483520 is the largest float below 2^31: anything above cannot be converted exactly.
    if (y > 2147483520.0f) {
        return 2147483647;
    }
    if (y <= -2147483648.0f) {
        return -2147483647 - 1;
    }
    return static_cast<int32_t>(y);
}

float play_sample_f32(float x) {
    return std::isnan(x) ? 0.0f : x;
}

void convert_captured(SampleFormat format, const std::byte* in, float* out, std::size_t count) {
    switch (format) {
        case SampleFormat::S8:
            return convert_all<int8_t, capture_sample_s8>(in, out, count);
        case SampleFormat::U8:
            return convert_all<uint8_t, capture_sample_u8>(in, out, count);
        case SampleFormat::S16:
            return convert_all<int16_t, capture_sample_s16>(in, out, count);
        case SampleFormat::U16:
            return convert_all<uint16_t, capture_sample_u16>(in, out, count);
        case SampleFormat::S32:
            return convert_all<int32_t, capture_sample_s32>(in, out, count);
        case SampleFormat::F32:
            return convert_all<float, capture_sample_f32>(in, out, count);
        case SampleFormat::F64:
            for (std::size_t i = 0; i < count; ++i) {
                out[i] = capture_sample_f64(load<double>(in + i * sizeof(double)));
            }
            return;
    }
}

void convert_played(SampleFormat format, const float* in, std::byte* out, std::size_t count) {
    switch (format) {
        case SampleFormat::S16:
            return play_all<int16_t, play_sample_s16>(in, out, count);
        case SampleFormat::U16:
            return play_all<uint16_t, play_sample_u16>(in, out, count);
        case SampleFormat::S32:
            return play_all<int32_t, play_sample_s32>(in, out, count);
        case SampleFormat::F32:
            return play_all<float, play_sample_f32>(in, out, count);
        case SampleFormat::S8:
        case SampleFormat::U8:
        case SampleFormat::F64:
            std::memset(out, 0, count * sample_bytes(format));  // never opened for playback
            return;
    }
}

}  // namespace tandra::audio
