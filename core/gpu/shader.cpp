#include "gpu/shader.h"

#include <fmt/format.h>

#include "gpu/text.h"

namespace tandra::gpu {

std::string message_text(std::string_view label, const CompilationMessage& message) {
    return fmt::format("{}:{}:{}: {}", label, message.line, message.column, message.text);
}

namespace {

struct InfoAnswer {
    uint32_t status = 0;
    std::vector<CompilationMessage> messages;
};

}  // namespace

Result<std::vector<CompilationMessage>> compilation_messages(Device& device,
                                                             WGPUShaderModule module) {
    InfoAnswer answer;
    WGPUCompilationInfoCallbackInfo callback{};
    callback.mode = WGPUCallbackMode_WaitAnyOnly;
    callback.callback = [](uint32_t status, const WGPUCompilationInfo* info, void* userdata,
                           void*) {
        auto* out = static_cast<InfoAnswer*>(userdata);
        out->status = status;
        if (!info) {
            return;
        }
        for (size_t i = 0; i < info->messageCount; ++i) {
            const WGPUCompilationMessage& m = info->messages[i];
            out->messages.push_back(CompilationMessage{static_cast<MessageKind>(m.type),
                                                       m.lineNum, m.linePos, text_of(m.message)});
        }
    };
    callback.userdata1 = &answer;
    TRY(device.wait(device.procs().ShaderModuleGetCompilationInfo(module, callback),
                    "shader messages"));
    if (answer.status != WGPUCompilationInfoRequestStatus_Success) {
        return fail("shader messages: the library gave none");
    }
    return std::move(answer.messages);
}

Result<ShaderModule> compile_wgsl(Device& device, std::string_view label, std::string_view code) {
    TRY(device.check_thread(fmt::format("shader {}", label)));
    const Procs& procs = device.procs();
    WGPUShaderSourceWGSL source{};
    source.chain.sType = WGPUSType_ShaderSourceWGSL;
    source.code = view_of(code);
    WGPUShaderModuleDescriptor descriptor{};
    descriptor.nextInChain = &source.chain;
    descriptor.label = view_of(label);

    device.push_error_scope(ErrorFilter::Validation);
    ShaderModule made;
    made.module = Owned(procs.DeviceCreateShaderModule(device.raw(), &descriptor),
                        procs.ShaderModuleRelease);
    auto scope = device.pop_error_scope(fmt::format("shader {}", label));
    made.messages = TRY(compilation_messages(device, made.module.get()));

    std::string errors;
    for (const CompilationMessage& message : made.messages) {
        if (message.kind == MessageKind::Error) {
            if (!errors.empty()) {
                errors += '\n';
            }
            errors += message_text(label, message);
        }
    }
    if (!errors.empty()) {
        return fail(std::move(errors));
    }
    TRY(scope);
    return made;
}

}  // namespace tandra::gpu
