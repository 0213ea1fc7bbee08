#pragma once
// The NDI runtime's calls a sender and discovery make: the process's one record of the runtime's
// entries. The runtime is never linked: where it is missing every NDI output answers the
// look-up's sentence on what to install.

#include <expected>
#include <memory>
#include <string>

#include "render/sources/ndi_runtime/ndi_runtime_abi.h"
#include "render/sources/ndi_runtime/ndi_runtime_record.h"

namespace tandra::ndi {

namespace abi = render::ndi_abi;

using NdiSendCalls = render::NdiRuntime;

// The record of the runtime at `path` alone (the tests and the benchmark load a stand-in this
// way); the error names the file and why it was refused.
std::expected<std::shared_ptr<const NdiSendCalls>, std::string> load_ndi_send_calls(
    const std::string& path);

// The calls of the runtime this process loaded; where none was loaded, the look-up's sentence
// on what to install.
std::expected<std::shared_ptr<const NdiSendCalls>, std::string> ndi_send_runtime();

}  // namespace tandra::ndi
