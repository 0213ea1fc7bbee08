#include "answers/parsed/runtime_hardware.h"

#include "json/record_io.h"

namespace tandra {

std::expected<Hardware, json::ReadError> read_hardware(const json::Value& value) {
    return json::read_value<Hardware>(value);
}

std::expected<Backend, json::ReadError> read_backend(const json::Value& value) {
    return json::read_value<Backend>(value);
}

std::expected<GpuReq, json::ReadError> read_gpu_req(const json::Value& value) {
    return json::read_value<GpuReq>(value);
}

std::expected<CpuReq, json::ReadError> read_cpu_req(const json::Value& value) {
    return json::read_value<CpuReq>(value);
}

std::expected<RuntimeAsset, json::ReadError> read_runtime_asset(const json::Value& value) {
    return json::read_value<RuntimeAsset>(value);
}

std::expected<Package, json::ReadError> read_package(const json::Value& value) {
    return json::read_value<Package>(value);
}

std::expected<License, json::ReadError> read_license(const json::Value& value) {
    return json::read_value<License>(value);
}

std::expected<Extract, json::ReadError> read_extract(const json::Value& value) {
    return json::read_value<Extract>(value);
}

}  // namespace tandra
