#pragma once
// The one check every effect and shader transition passes before the card runs it: the screen
// of its text, its settings header, its entry function, and the complete wrapped program
// compiled on the checking device. A fault is one line naming the line of the user's text.
// Verdicts are kept per text (hash, kind, loop permission); a check the device could not run
// is not kept.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/error.h"
#include "model/effects/shader_header.h"
#include "model/effects/shader_template.h"
#include "render/passes/shader_check/check_device.h"

namespace tandra::render {

struct CheckedShader {
    ShaderHeader header;
    std::string source;  // the complete program: vertex "tandra_vs", fragment "tandra_fs"
};

using ShaderVerdict = Result<std::shared_ptr<const CheckedShader>>;

inline constexpr size_t shader_check_cache_limit = 256;

class ShaderCheck {
  public:
    explicit ShaderCheck(ShaderCheckDevice& device) : device_(device) {}

    ShaderVerdict check(ShaderKind kind, std::string_view text, bool allow_loops);
    size_t cached() const;

  private:
    struct Key {
        uint64_t hash;
        ShaderKind kind;
        bool allow_loops;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const {
            return key.hash ^ (static_cast<size_t>(key.kind) << 1) ^ size_t { key.allow_loops };
        }
    };
    ShaderVerdict verdict_of(ShaderKind kind, std::string_view text, bool allow_loops, bool& keep);

    ShaderCheckDevice& device_;
    mutable std::mutex mutex_;
    std::unordered_map<Key, ShaderVerdict, KeyHash> cache_;
};

// The process's check, on the process's checking device.
ShaderVerdict check_shader(ShaderKind kind, std::string_view text, bool allow_loops);

}  // namespace tandra::render
