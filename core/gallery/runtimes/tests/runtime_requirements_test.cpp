// Which declared backend this computer runs a plug-in with, on which card, and the sentence
// that says so.

#include <gtest/gtest.h>

#include <functional>

#include "gallery/runtimes/runtime_requirements.h"

namespace tandra {
namespace {

bundle::Backend nvidia_backend() {
    bundle::Backend backend;
    backend.id = "cuda";
    backend.name = "NVIDIA GPU";
    backend.platforms = {"linux-x64"};
    backend.gpu = bundle::GpuReq{};
    backend.gpu->vendors = {"nvidia"};
    return backend;
}

CardFacts card(std::string name, std::string vendor, std::optional<uint64_t> memory,
               std::optional<VersionPair> compute = std::nullopt, bool integrated = false) {
    return CardFacts{std::move(name), std::move(vendor), memory, compute, integrated, false};
}

const CardFacts rtx = card("NVIDIA GeForce RTX 3060", "nvidia", 12288, VersionPair{8, 6});

SystemFacts facts_with(std::vector<CardFacts> cards,
                       std::optional<VersionPair> cuda = VersionPair{12, 4}, uint32_t threads = 8) {
    return SystemFacts{"linux-x64", std::move(cards), cuda, threads};
}

TEST(HardwareVerdict, OneBackendAgainstThisComputer) {
    struct Case {
        std::string name;
        std::function<void(bundle::Backend&)> change;
        SystemFacts facts;
        std::string verdict;
        std::string why;
    };
    const Case cases[] = {
        {"fits", [](bundle::Backend&) {}, facts_with({rtx}), "best",
         "Runs with NVIDIA GPU on the NVIDIA GeForce RTX 3060."},
        {"platform in capitals", [](bundle::Backend& b) { b.platforms = {"Linux-x64"}; },
         facts_with({rtx}), "none",
         "Your computer can't run this one: NVIDIA GPU isn't offered on this kind of computer."},
        {"no platforms", [](bundle::Backend& b) { b.platforms = {}; }, facts_with({rtx}), "none",
         "Your computer can't run this one: NVIDIA GPU isn't offered on this kind of computer."},
        {"no card of the vendor", [](bundle::Backend&) {},
         facts_with({card("Radeon", "amd", 8192), card("Iris", "intel", std::nullopt, {}, true)}),
         "none",
         "Your computer can't run this one: NVIDIA GPU needs an NVIDIA graphics card, and none "
         "was found."},
        {"two vendors",
         [](bundle::Backend& b) {
             b.gpu->vendors = {"nvidia", "amd"};
         },
         facts_with({}), "none",
         "Your computer can't run this one: NVIDIA GPU needs an NVIDIA or an AMD graphics card, "
         "and none was found."},
        {"any card, only unusable ones", [](bundle::Backend& b) { b.gpu->vendors = {"any"}; },
         facts_with({CardFacts{"llvmpipe", "other", std::nullopt, std::nullopt, false, true}}),
         "none",
         "Your computer can't run this one: NVIDIA GPU needs a graphics card, and none was found."},
        {"compute capability too old",
         [](bundle::Backend& b) { b.gpu->min_compute_capability = " 8.9 "; }, facts_with({rtx}),
         "none",
         "Your computer can't run this one: NVIDIA GPU: the NVIDIA GeForce RTX 3060 is compute "
         "capability 8.6; NVIDIA GPU needs 8.9 or newer."},
        {"compute capability 8 means 8.0",
         [](bundle::Backend& b) { b.gpu->min_compute_capability = "8"; }, facts_with({rtx}), "best",
         "Runs with NVIDIA GPU on the NVIDIA GeForce RTX 3060."},
        {"unreadable requirement skipped",
         [](bundle::Backend& b) { b.gpu->min_compute_capability = "8.6.1"; }, facts_with({rtx}),
         "best", "Runs with NVIDIA GPU on the NVIDIA GeForce RTX 3060."},
        {"old driver", [](bundle::Backend& b) { b.gpu->min_driver_cuda = "12.0"; },
         facts_with({rtx}, VersionPair{11, 8}), "none",
         "Your computer can't run this one: NVIDIA GPU: the NVIDIA driver supports CUDA 11.8; "
         "NVIDIA GPU needs CUDA 12.0 (update the NVIDIA driver)."},
        {"no CUDA driver", [](bundle::Backend& b) { b.gpu->min_driver_cuda = "12.0"; },
         facts_with({rtx}, std::nullopt), "may",
         "Should run with NVIDIA GPU on the NVIDIA GeForce RTX 3060; Studio couldn't confirm "
         "every requirement, so the plugin checks when it starts."},
        {"memory one short", [](bundle::Backend& b) { b.gpu->min_free_memory_mb = 12289; },
         facts_with({rtx}), "none",
         "Your computer can't run this one: NVIDIA GPU: the NVIDIA GeForce RTX 3060 has 12288 MB "
         "of memory; NVIDIA GPU needs 12289 MB free."},
        {"memory unknown passes", [](bundle::Backend& b) { b.gpu->min_free_memory_mb = 99999; },
         facts_with({card("NVIDIA T4", "nvidia", std::nullopt, VersionPair{7, 5})}), "best",
         "Runs with NVIDIA GPU on the NVIDIA T4."},
        {"timed", [](bundle::Backend& b) { b.timed = true; }, facts_with({rtx}), "may",
         "Runs with NVIDIA GPU on the NVIDIA GeForce RTX 3060 if it keeps up; the plugin checks "
         "when it starts."},
        {"too few threads",
         [](bundle::Backend& b) {
             b.gpu.reset();
             b.name = "CPU";
             b.cpu = bundle::CpuReq{16};
         },
         facts_with({}), "none",
         "Your computer can't run this one: CPU needs a processor with 16 threads; this one has "
         "8."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bundle::Hardware hardware;
        hardware.backends = {nvidia_backend()};
        c.change(hardware.backends[0]);
        const HardwareVerdict verdict = hardware_verdict(hardware, c.facts);
        EXPECT_EQ(verdict.verdict, c.verdict);
        EXPECT_EQ(verdict.why, c.why);
        EXPECT_EQ(verdict.backend.has_value(), c.verdict != "none");
    }
}

TEST(HardwareVerdict, CardsAreTriedDiscreteAndLargestFirst) {
    bundle::Hardware hardware;
    hardware.backends = {nvidia_backend()};
    hardware.backends[0].gpu->vendors = {"any"};
    const SystemFacts facts = facts_with({card("Iris Xe", "intel", 16384, {}, true),
                                          card("Small", "amd", 4096), card("Large", "amd", 8192)});
    EXPECT_EQ(hardware_verdict(hardware, facts).card, "Large");
    hardware.backends[0].gpu->integrated = "no";
    EXPECT_EQ(
        hardware_verdict(hardware, facts_with({card("Iris Xe", "intel", 16384, {}, true)})).why,
        "Your computer can't run this one: NVIDIA GPU needs a graphics card, and none was "
        "found.");
}

TEST(HardwareVerdict, FirstFittingBackendWithItsRuntime) {
    bundle::Hardware hardware;
    hardware.summary = "A graphics card helps";
    hardware.when_none = bundle::WhenNone::refuse;
    bundle::Backend cpu;
    cpu.id = "cpu";
    cpu.name = "CPU";
    cpu.platforms = {"linux-x64"};
    cpu.runtime = "onnx-cpu";
    hardware.backends = {nvidia_backend(), cpu};
    bundle::Package a;
    a.bytes = 100;
    bundle::Package b;
    b.bytes = 50;
    hardware.runtimes["onnx-cpu"]["linux-x64"] = bundle::RuntimeAsset{{a, b}, 4000};
    const HardwareVerdict verdict = hardware_verdict(hardware, facts_with({}));
    EXPECT_EQ(verdict.verdict, "best");
    EXPECT_EQ(verdict.backend, "cpu");
    EXPECT_EQ(verdict.card, std::nullopt);
    EXPECT_EQ(verdict.why, "Runs with CPU.");
    EXPECT_EQ(verdict.runtime, (VerdictRuntime{"onnx-cpu", 150, 4000}));
    EXPECT_EQ(verdict.when_none, "refuse");
    EXPECT_EQ(verdict.summary, "A graphics card helps");

    hardware.backends[1].platforms = {"windows-x64"};
    EXPECT_EQ(hardware_verdict(hardware, facts_with({})).why,
              "Your computer can't run this one: NVIDIA GPU needs an NVIDIA graphics card, and "
              "none was found; CPU isn't offered on this kind of computer.");
    hardware.backends.clear();
    EXPECT_EQ(hardware_verdict(hardware, facts_with({})).why,
              "Your computer can't run this one: .");
}

}  // namespace
}  // namespace tandra
