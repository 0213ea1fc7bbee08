#pragma once
// The sample formats a device stream may carry and their exact conversions to and from the
// engine's 32-bit floats (full scale -1.0 to 1.0). Integer formats scale by exact powers of two;
// a value that is not a number becomes silence in either direction, so one broken sample never
// poisons a mix or a speaker.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tandra::audio {

enum class SampleFormat : uint8_t { S8, U8, S16, U16, S32, F32, F64 };

std::size_t sample_bytes(SampleFormat format);
// The format's name as devices and error texts spell it: "I16", "U8", "F32"...
std::string_view sample_format_name(SampleFormat format);
// Why a stream of `format` cannot be recorded, and why it cannot be played.
std::string unsupported_input_format(SampleFormat format);
std::string unsupported_output_format(SampleFormat format);
// Every format above can be captured; monitor outputs play signed and unsigned 16-bit, signed
// 32-bit and 32-bit float.
bool can_play(SampleFormat format);

// One device sample to float: the device's bytes in host order.
float capture_sample_s8(int8_t s);
float capture_sample_u8(uint8_t s);
float capture_sample_s16(int16_t s);
float capture_sample_u16(uint16_t s);
float capture_sample_s32(int32_t s);
float capture_sample_f32(float s);
float capture_sample_f64(double s);

// One float to a device sample: scaled, saturated at full scale, truncated toward zero.
int16_t play_sample_s16(float x);
uint16_t play_sample_u16(float x);
int32_t play_sample_s32(float x);
float play_sample_f32(float x);

// Converts `count` device samples at `in` into `out`. No allocation, no lock.
void convert_captured(SampleFormat format, const std::byte* in, float* out, std::size_t count);
// Converts `count` floats into device samples at `out`; `format` must be playable.
void convert_played(SampleFormat format, const float* in, std::byte* out, std::size_t count);

}  // namespace tandra::audio
