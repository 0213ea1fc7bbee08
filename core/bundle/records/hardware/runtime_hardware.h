#pragma once
// A plug-in runtime's hardware declaration: the back ends it can run on with their graphics and
// processor needs, what applies when none fits, and per runtime the packages to download.

#include <concepts>
#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/read_error.h"
#include "json/record_describe.h"
#include "json/value.h"

namespace tandra::bundle {

// The licence a package is distributed under.
struct License {
    std::string name;
    std::string url;
    std::string text;

    friend bool operator==(const License&, const License&) = default;
};

template <std::same_as<License> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("License", json::required("name", &Self::name),
                        json::defaulted("url", &Self::url), json::required("text", &Self::text));
}

// One extraction rule of a package.
struct Extract {
    std::string from;
    std::string to;

    friend bool operator==(const Extract&, const Extract&) = default;
};

template <std::same_as<Extract> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Extract", json::required("from", &Self::from),
                        json::defaulted("to", &Self::to));
}

// One downloadable archive.
struct Package {
    std::string name;
    std::string version;
    std::string url;
    std::string sha256;
    uint64_t bytes = 0;
    License license;
    std::vector<Extract> extract;

    friend bool operator==(const Package&, const Package&) = default;
};

// The licence is required after the defaulted size, so an array needs at least six elements.
template <std::same_as<Package> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Package", json::required("name", &Self::name), json::required("version", &Self::version),
        json::required("url", &Self::url), json::required("sha256", &Self::sha256),
        json::defaulted("bytes", &Self::bytes), json::required("license", &Self::license),
        json::defaulted("extract", &Self::extract));
}

// What one runtime needs downloaded.
struct RuntimeAsset {
    std::vector<Package> packages;
    uint64_t unpacked_bytes = 0;

    friend bool operator==(const RuntimeAsset&, const RuntimeAsset&) = default;
};

template <std::same_as<RuntimeAsset> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("RuntimeAsset", json::defaulted("packages", &Self::packages),
                        json::defaulted("unpackedBytes", &Self::unpacked_bytes));
}

// A back end's graphics requirements; {} asks for nothing.
struct GpuReq {
    std::vector<std::string> vendors;
    std::optional<std::string> min_compute_capability;
    std::optional<std::string> min_driver_cuda;
    std::optional<uint64_t> min_free_memory_mb;
    std::optional<std::string> api;
    std::optional<std::string> min_feature_level;
    std::optional<std::string> integrated;

    friend bool operator==(const GpuReq&, const GpuReq&) = default;
};

template <std::same_as<GpuReq> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "GpuReq", json::defaulted("vendors", &Self::vendors),
        json::optional_defaulted("minComputeCapability", &Self::min_compute_capability),
        json::optional_defaulted("minDriverCuda", &Self::min_driver_cuda),
        json::optional_defaulted("minFreeMemoryMB", &Self::min_free_memory_mb),
        json::optional_defaulted("api", &Self::api),
        json::optional_defaulted("minFeatureLevel", &Self::min_feature_level),
        json::optional_defaulted("integrated", &Self::integrated));
}

struct CpuReq {
    std::optional<uint32_t> min_logical_cores;

    friend bool operator==(const CpuReq&, const CpuReq&) = default;
};

template <std::same_as<CpuReq> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("CpuReq",
                        json::optional_defaulted("minLogicalCores", &Self::min_logical_cores));
}

// One way of running the plug-in's engine.
struct Backend {
    std::string id;
    std::string name;
    std::vector<std::string> platforms;
    std::optional<GpuReq> gpu;
    std::optional<CpuReq> cpu;
    std::optional<std::string> runtime;  // a key of the declaration's runtimes
    bool timed = false;
    std::optional<std::string> note;

    friend bool operator==(const Backend&, const Backend&) = default;
};

template <std::same_as<Backend> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Backend", json::required("id", &Self::id), json::required("name", &Self::name),
        json::defaulted("platforms", &Self::platforms), json::optional_defaulted("gpu", &Self::gpu),
        json::optional_defaulted("cpu", &Self::cpu),
        json::optional_defaulted("runtime", &Self::runtime), json::defaulted("timed", &Self::timed),
        json::optional_defaulted("note", &Self::note));
}

// What applies when none of the back ends fits the machine.
enum class WhenNone : uint8_t { warn, refuse };

template <std::same_as<WhenNone> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("WhenNone", "warn", "refuse");
}

// The file sets to fetch sit under two levels of names; {} declares nothing.
using RuntimeAssets = std::map<std::string, std::map<std::string, RuntimeAsset>>;

struct Hardware {
    std::string summary;  // what the plug-in needs, in words for the user
    WhenNone when_none = WhenNone::warn;
    std::vector<Backend> backends;
    RuntimeAssets runtimes;

    friend bool operator==(const Hardware&, const Hardware&) = default;
};

template <std::same_as<Hardware> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Hardware", json::defaulted("summary", &Self::summary),
                        json::defaulted("whenNone", &Self::when_none),
                        json::defaulted("backends", &Self::backends),
                        json::defaulted("runtimes", &Self::runtimes));
}

// From a parsed value under the package rules: an object by member names, an array by position.
std::expected<Hardware, json::ReadError> read_hardware(const json::Value& value);
std::expected<Backend, json::ReadError> read_backend(const json::Value& value);
std::expected<GpuReq, json::ReadError> read_gpu_req(const json::Value& value);
std::expected<CpuReq, json::ReadError> read_cpu_req(const json::Value& value);
std::expected<RuntimeAsset, json::ReadError> read_runtime_asset(const json::Value& value);
std::expected<Package, json::ReadError> read_package(const json::Value& value);
std::expected<License, json::ReadError> read_license(const json::Value& value);
std::expected<Extract, json::ReadError> read_extract(const json::Value& value);

}  // namespace tandra::bundle
