#include "render/passes/filter_keys/shader_filters_key.h"

#include <cstdint>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "render/passes/filter_keys/siphash13.h"

namespace tandra::render {

namespace {

uint64_t source_hash(bool owned, const std::string& text) {
    std::vector<uint8_t> bytes(8, 0);
    bytes[0] = owned ? 1 : 0;
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0xff);
    return siphash13(bytes);
}

}  // namespace

ResolvedShader::ResolvedShader(bool owned, std::string text)
    : ResolvedShader(owned, std::make_shared<const std::string>(std::move(text))) {}

ResolvedShader::ResolvedShader(bool owned, std::shared_ptr<const std::string> text)
    : owned_(owned),
      text_(text ? std::move(text) : std::make_shared<const std::string>()),
      hash_(source_hash(owned_, *text_)) {}

uint64_t shader_source_hash(const ResolvedShader& shader) {
    return shader.hash();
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
