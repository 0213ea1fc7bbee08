#include "render/passes/filter_keys/shader_filters_key.h"

#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "render/passes/filter_keys/siphash13.h"

namespace tandra::render {

uint64_t shader_source_hash(const ResolvedShader& shader) {
    std::vector<uint8_t> bytes(8, 0);
    bytes[0] = shader.owned ? 1 : 0;
    bytes.insert(bytes.end(), shader.text.begin(), shader.text.end());
    bytes.push_back(0xff);
    return siphash13(bytes);
}

std::string shader_filters_key(std::span<const KeyedFilter> filters) {
    std::string key;
    for (const KeyedFilter& filter : filters) {
        if (filter.type_id == "tandra.filter.shader" && filter.shader) {
            fmt::format_to(std::back_inserter(key), "|{:x}", shader_source_hash(*filter.shader));
        }
    }
    return key;
}

}  // namespace tandra::render
