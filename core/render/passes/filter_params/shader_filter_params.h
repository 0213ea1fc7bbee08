#pragma once
// The single pass of a one-pass filter kind, and the pass of a filter at a frame's time as the
// program clock asks for it.

#include <cstdint>
#include <optional>

#include "model/records/sources/filter.h"
#include "render/card/shaders/filter_program.h"
#include "render/passes/border_key/border_key.h"

namespace tandra::render {

// The pass of a scroll, effect, develop, chroma key, colour grade or colour correction filter,
// read at this thread's render clock; none for every other type id (compared as whole byte
// strings) and for a filter whose settings draw nothing: the picture is drawn unchanged.
// `border`: the picture's automatic key for a chroma key set to "auto", else null.
std::optional<FilterParams> shader_filter_params(const Filter& filter, uint32_t width,
                                                 uint32_t height, int8_t alpha_kind,
                                                 const AutoKey* border = nullptr);

// Sets the render clock to `time_ms` and gives the filter's single pass, with the input's alpha
// kind and texel size left for the pass runner to fill in. None for a disabled filter.
std::optional<FilterParams> filter_pass_at(const Filter& filter, int64_t time_ms);

// The same for a filter whose "key" is "auto", over a picture whose automatic key is `key`; none
// for a filter keyed otherwise (its pass needs no key) and for a disabled one.
std::optional<FilterParams> auto_keyed_pass_at(const Filter& filter, int64_t time_ms,
                                               const AutoKey& key);

}  // namespace tandra::render
