#include "bundle/records/hardware/runtime_hardware.h"

#include "bundle/records/values/bundle_reading.h"

namespace tandra::bundle {

std::expected<Hardware, json::ReadError> read_hardware(const json::Value& value) {
    return read_record<Hardware>(value);
}

std::expected<Backend, json::ReadError> read_backend(const json::Value& value) {
    return read_record<Backend>(value);
}

std::expected<GpuReq, json::ReadError> read_gpu_req(const json::Value& value) {
    return read_record<GpuReq>(value);
}

std::expected<CpuReq, json::ReadError> read_cpu_req(const json::Value& value) {
    return read_record<CpuReq>(value);
}

std::expected<RuntimeAsset, json::ReadError> read_runtime_asset(const json::Value& value) {
    return read_record<RuntimeAsset>(value);
}

std::expected<Package, json::ReadError> read_package(const json::Value& value) {
    return read_record<Package>(value);
}

std::expected<License, json::ReadError> read_license(const json::Value& value) {
    return read_record<License>(value);
}

std::expected<Extract, json::ReadError> read_extract(const json::Value& value) {
    return read_record<Extract>(value);
}

}  // namespace tandra::bundle
