#pragma once
// WGSL shader modules with the compiler's messages.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "gpu/device.h"
#include "gpu/owned.h"

namespace tandra::gpu {

enum class MessageKind : uint32_t {
    Error = WGPUCompilationMessageType_Error,
    Warning = WGPUCompilationMessageType_Warning,
    Info = WGPUCompilationMessageType_Info,
};

// One message of the compiler: line and column count from 1, as editors show them.
struct CompilationMessage {
    MessageKind kind = MessageKind::Error;
    uint64_t line = 0;
    uint64_t column = 0;
    std::string text;

    friend bool operator==(const CompilationMessage&, const CompilationMessage&) = default;
};

struct ShaderModule {
    Owned<WGPUShaderModule> module;
    std::vector<CompilationMessage> messages;
};

// "label:line:column: text" of one message.
std::string message_text(std::string_view label, const CompilationMessage& message);

// The compiler's messages of a module, in the compiler's order.
Result<std::vector<CompilationMessage>> compilation_messages(Device& device,
                                                             WGPUShaderModule module);

// Compiles WGSL source. A module with an error fails with the text of every error message,
// one per line ("label:line:column: text"), so that a broken shader names itself.
Result<ShaderModule> compile_wgsl(Device& device, std::string_view label, std::string_view code);

}  // namespace tandra::gpu
