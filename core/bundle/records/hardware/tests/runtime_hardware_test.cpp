#include <gtest/gtest.h>

#include "bundle/records/hardware/runtime_hardware.h"
#include "json/testing/record_test_support.h"

namespace tandra::bundle {
namespace {

using json::testing::expect_value_reads;

TEST(Hardware, AnEmptyDeclarationWarnsAndDeclaresNothing) {
    expect_value_reads(
        read_hardware,
        {
            {"{}", R"(ok {"summary":"","whenNone":"warn","backends":[],"runtimes":{}})"},
            {"[]", R"(ok {"summary":"","whenNone":"warn","backends":[],"runtimes":{}})"},
            {R"({"whenNone":"refuse"})",
             R"(ok {"summary":"","whenNone":"refuse","backends":[],"runtimes":{}})"},
            {R"({"when":"refuse"})",
             R"(ok {"summary":"","whenNone":"warn","backends":[],"runtimes":{}})"},
            {R"({"whenNone":{"refuse":null}})",
             R"(ok {"summary":"","whenNone":"refuse","backends":[],"runtimes":{}})"},
            {R"({"whenNone":"Refuse"})", "unknown variant `Refuse`, expected `warn` or `refuse`"},
            {R"({"whenNone":null})", "invalid type: unit value, expected string or map"},
            {R"({"whenNone":1})", "invalid type: integer `1`, expected string or map"},
            {R"({"backends":{}})", "invalid type: map, expected a sequence"},
            {R"(["s","warn",[],{},1])", "invalid length 5, expected fewer elements in array"},
            {R"("x")", "invalid type: string \"x\", expected struct Hardware"},
        });
}

TEST(Hardware, BackendsInEitherFormAndTheirRequirements) {
    const std::string bare_backend =
        R"({"id":"cuda","name":"CUDA","platforms":[],"gpu":null,"cpu":null,"runtime":null,)"
        R"("timed":false,"note":null})";
    expect_value_reads(read_hardware,
                       {
                           {R"({"backends":[{"id":"cuda","name":"CUDA"}]})",
                            R"(ok {"summary":"","whenNone":"warn","backends":[)" + bare_backend +
                                R"(],"runtimes":{}})"},
                           {R"({"backends":[["cuda","CUDA"]]})",
                            R"(ok {"summary":"","whenNone":"warn","backends":[)" + bare_backend +
                                R"(],"runtimes":{}})"},
                           {R"({"backends":[{"id":"cuda"}]})", "missing field `name`"},
                           {R"({"backends":[{"name":"CUDA"}]})", "missing field `id`"},
                           {R"({"backends":[{"id":"c","name":"C","timed":null}]})",
                            "invalid type: unit value, expected a boolean"},
                       });
    expect_value_reads(
        read_backend,
        {
            {R"({"id":"cuda","name":"CUDA","gpu":null,"notes":"x"})", "ok " + bare_backend},
            {R"(["cuda","CUDA",["linux"],{},[],"onnx",true,"fast"])",
             R"(ok {"id":"cuda","name":"CUDA","platforms":["linux"],"gpu":{"vendors":[],)"
             R"("minComputeCapability":null,"minDriverCuda":null,"minFreeMemoryMB":null,"api":null,)"
             R"("minFeatureLevel":null,"integrated":null},"cpu":{"minLogicalCores":null},)"
             R"("runtime":"onnx","timed":true,"note":"fast"})"},
            {"[]", "invalid length 0, expected struct Backend with 8 elements"},
            {R"(["cuda"])", "invalid length 1, expected struct Backend with 8 elements"},
        });
}

TEST(Hardware, RuntimesSitUnderTwoLevelsOfNames) {
    expect_value_reads(
        read_hardware,
        {
            {R"({"runtimes":{"onnx":{}}})",
             R"(ok {"summary":"","whenNone":"warn","backends":[],"runtimes":{"onnx":{}}})"},
            {R"({"runtimes":{"onnx":{"linux":{}}}})",
             R"(ok {"summary":"","whenNone":"warn","backends":[],"runtimes":{"onnx":{"linux":)"
             R"({"packages":[],"unpackedBytes":0}}}})"},
            {R"({"runtimes":{"onnx":{"linux":[[],7]}}})",
             R"(ok {"summary":"","whenNone":"warn","backends":[],"runtimes":{"onnx":{"linux":)"
             R"({"packages":[],"unpackedBytes":7}}}})"},
            {R"({"runtimes":{"x":[]}})", "invalid type: sequence, expected a map"},
            {R"({"runtimes":[]})", "invalid type: sequence, expected a map"},
            {R"({"runtimes":{"x":{"y":5}}})",
             "invalid type: integer `5`, expected struct RuntimeAsset"},
        });
}

TEST(GpuAndCpuRequirements, EveryMemberMayBeAbsentOrNull) {
    expect_value_reads(
        read_gpu_req,
        {
            {"[]",
             R"(ok {"vendors":[],"minComputeCapability":null,"minDriverCuda":null,)"
             R"("minFreeMemoryMB":null,"api":null,"minFeatureLevel":null,"integrated":null})"},
            {R"({"vendors":["nvidia"],"minFreeMemoryMB":18446744073709551615,"api":null,)"
             R"("minfreememorymb":1})",
             R"(ok {"vendors":["nvidia"],"minComputeCapability":null,"minDriverCuda":null,)"
             R"("minFreeMemoryMB":18446744073709551615,"api":null,"minFeatureLevel":null,)"
             R"("integrated":null})"},
            {R"({"minFreeMemoryMB":-1})", "invalid value: integer `-1`, expected u64"},
            {R"({"vendors":null})", "invalid type: unit value, expected a sequence"},
        });
    expect_value_reads(
        read_cpu_req,
        {
            {"{}", R"(ok {"minLogicalCores":null})"},
            {R"({"minLogicalCores":null})", R"(ok {"minLogicalCores":null})"},
            {"[8]", R"(ok {"minLogicalCores":8})"},
            {R"({"minLogicalCores":2.5})", "invalid type: floating point `2.5`, expected u32"},
            {R"({"minLogicalCores":4294967296})",
             "invalid value: integer `4294967296`, expected u32"},
        });
}

TEST(Package, NeedsItsLicenceAndNamesTheFirstMissingMember) {
    expect_value_reads(
        read_package,
        {
            {R"({"name":"ort","version":"1.2","url":"u","sha256":"d",)"
             R"("license":{"name":"MIT","text":"T"}})",
             R"(ok {"name":"ort","version":"1.2","url":"u","sha256":"d","bytes":0,)"
             R"("license":{"name":"MIT","url":"","text":"T"},"extract":[]})"},
            {R"(["ort","1.2","u","d",5,["MIT","m","T"],[["lib"],{"from":"a","to":"b"}]])",
             R"(ok {"name":"ort","version":"1.2","url":"u","sha256":"d","bytes":5,)"
             R"("license":{"name":"MIT","url":"m","text":"T"},"extract":[{"from":"lib","to":""},)"
             R"({"from":"a","to":"b"}]})"},
            {R"({"name":"ort","sha256":"d","license":{"name":"MIT","text":"T"}})",
             "missing field `version`"},
            {R"(["ort","1.2","u","d",5])",
             "invalid length 5, expected struct Package with 7 elements"},
            {R"({"name":"o","version":"1","url":"u","sha256":"d","bytes":null,)"
             R"("license":{"name":"MIT","text":"T"}})",
             "invalid type: unit value, expected u64"},
            {R"({"name":"o","version":"1","url":"u","sha256":"d","extract":null,)"
             R"("license":{"name":"MIT","text":"T"}})",
             "invalid type: unit value, expected a sequence"},
            {R"({"name":"o","version":"1","url":"u","sha256":"d","license":"MIT"})",
             "invalid type: string \"MIT\", expected struct License"},
        });
    expect_value_reads(
        read_license,
        {
            {R"({"name":"MIT","text":"T","sha256":"x"})",
             R"(ok {"name":"MIT","url":"","text":"T"})"},
            {R"({"name":"MIT","text":"T","url":null})", "invalid type: unit value, expected a string"},
            {R"({"url":"u"})", "missing field `name`"},
            {R"({"name":"MIT"})", "missing field `text`"},
            {R"(["MIT"])", "invalid length 2, expected struct License with 3 elements"},
            {R"(["MIT","m"])", "invalid length 2, expected struct License with 3 elements"},
            {R"(["MIT","m","T"])", R"(ok {"name":"MIT","url":"m","text":"T"})"},
        });
    expect_value_reads(read_extract,
                       {
                           {R"({"from":"lib"})", R"(ok {"from":"lib","to":""})"},
                           {"[]", "invalid length 0, expected struct Extract with 2 elements"},
                       });
    expect_value_reads(
        read_runtime_asset,
        {
            {R"({"anything":[1,{"x":null}]})", R"(ok {"packages":[],"unpackedBytes":0})"},
            {R"({"packages":null})", "invalid type: unit value, expected a sequence"},
            {R"({"unpacked_bytes":9})", R"(ok {"packages":[],"unpackedBytes":0})"},
            {R"({"unpackedBytes":null})", "invalid type: unit value, expected u64"},
        });
}

}  // namespace
}  // namespace tandra::bundle
