#pragma once
// One clip made into one proxy file: its video decoded, cropped and scaled, and fed at 30
// pictures a second into the separate encoder program `tandra-x264`, started with pipes.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tandra {

// The encoder's arguments after its own name.
std::vector<std::string> proxy_encoder_arguments(uint32_t width, uint32_t height,
                                                 const std::filesystem::path& output);

// TANDRA_X264 alone when set; else beside the running program or its folder's parent; else on
// PATH.
std::expected<std::filesystem::path, std::string> find_proxy_encoder();

// "the encoder failed (exit code: 3): <its error output>".
std::string encoder_failure(int status, const std::string& error_output);

std::expected<void, std::string> make_proxy(const std::string& source,
                                            const std::filesystem::path& output, uint32_t height,
                                            uint64_t crop);

}  // namespace tandra
