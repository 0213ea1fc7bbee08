#include "gpu/cards/cuda_driver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tandra::gpu {
namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(CudaDriver, FailuresNameTheErrorAndTheVisibleDevices) {
    EXPECT_EQ(cuda_status_text("CUDA didn't start", 100, cuda_visible_devices_note("-1")),
              "CUDA didn't start (error 100, CUDA_ERROR_NO_DEVICE); CUDA_VISIBLE_DEVICES is set "
              "to \"-1\"");
    EXPECT_EQ(cuda_status_text("CUDA didn't start", 2, ""), "CUDA didn't start (error 2)");
    EXPECT_EQ(cuda_visible_devices_note(std::string()), "; CUDA_VISIBLE_DEVICES is set to \"\"");
    EXPECT_EQ(cuda_visible_devices_note(std::nullopt), "");
    for (auto [status, name] : {std::pair{3, "CUDA_ERROR_NOT_INITIALIZED"},
                                {34, "CUDA_ERROR_STUB_LIBRARY"},
                                {35, "CUDA_ERROR_INSUFFICIENT_DRIVER"},
                                {46, "CUDA_ERROR_DEVICES_UNAVAILABLE"},
                                {101, "CUDA_ERROR_INVALID_DEVICE"},
                                {304, "CUDA_ERROR_OPERATING_SYSTEM"},
                                {999, "CUDA_ERROR_UNKNOWN"},
                                {-1, ""}}) {
        EXPECT_EQ(cuda_error_name(status), name);
    }
}

TEST(CudaDriver, TheProbeListsWhatTheDriverSays) {
    ScopedVariable visible("CUDA_VISIBLE_DEVICES", nullptr);
    const CudaDriverInventory devices = probe_cuda_devices(TANDRA_FAKE_CUDA);
    ASSERT_TRUE(devices) << devices.error();
    ASSERT_EQ(devices->size(), 2u);
    const CudaDriverDevice& first = (*devices)[0];
    EXPECT_EQ(first.name, "NVIDIA GeForce RTX 4070");
    EXPECT_EQ(first.device.pci, "01:00.0");
    EXPECT_FALSE(first.device.luid);
    EXPECT_EQ(first.total_memory, uint64_t{12} << 30);
    EXPECT_EQ(first.compute_capability, (std::pair{8, 9}));
    EXPECT_EQ(first.device.ordinal, 0u);
    // A name without its NUL is read to the buffer's end, its bad byte replaced; a failed
    // memory call leaves 0 and a major of 0 no capability.
    const CudaDriverDevice& second = (*devices)[1];
    EXPECT_EQ(second.name, "\xEF\xBF\xBD" + std::string(127, 'x'));
    EXPECT_EQ(second.device.pci, "02:00.0");
    EXPECT_EQ(second.total_memory, 0u);
    EXPECT_FALSE(second.compute_capability);
    EXPECT_EQ(second.device.ordinal, 1u);
    // The card matching's view of the same devices.
    const CudaInventory matched = probe_cuda(TANDRA_FAKE_CUDA);
    ASSERT_TRUE(matched);
    EXPECT_EQ((*matched)[1].pci, "02:00.0");
}

TEST(CudaDriver, AnOrdinalTheDriverWontGiveIsLeftOut) {
    ScopedVariable missing("FAKE_CUDA_MISSING_ORDINAL", "0");
    const CudaInventory devices = probe_cuda(TANDRA_FAKE_CUDA);
    ASSERT_TRUE(devices);
    ASSERT_EQ(devices->size(), 1u);
    EXPECT_EQ((*devices)[0].ordinal, 1u);
}

TEST(CudaDriver, EachFailureHasItsText) {
    {
        ScopedVariable init("FAKE_CUDA_INIT", "100");
        ScopedVariable visible("CUDA_VISIBLE_DEVICES", "-1");
        EXPECT_EQ(probe_cuda(TANDRA_FAKE_CUDA).error(),
                  "CUDA didn't start (error 100, CUDA_ERROR_NO_DEVICE); CUDA_VISIBLE_DEVICES is "
                  "set to \"-1\"");
    }
    {
        ScopedVariable count("FAKE_CUDA_COUNT_STATUS", "2");
        ScopedVariable visible("CUDA_VISIBLE_DEVICES", nullptr);
        EXPECT_EQ(probe_cuda(TANDRA_FAKE_CUDA).error(),
                  "CUDA couldn't count its devices (error 2)");
    }
    {
        ScopedVariable none("FAKE_CUDA_COUNT", "0");
        const CudaInventory empty = probe_cuda(TANDRA_FAKE_CUDA);
        ASSERT_TRUE(empty);  // no devices is no failure
        EXPECT_TRUE(empty->empty());
    }
    EXPECT_EQ(probe_cuda("/nonexistent/libcuda.so.1").error(),
              "NVIDIA's CUDA driver isn't installed");
    const std::string partial = probe_cuda(TANDRA_FAKE_CUDA_PARTIAL).error();
    EXPECT_TRUE(partial.starts_with("CUDA driver: ")) << partial;
    EXPECT_NE(partial.find("cuDeviceGetName"), std::string::npos) << partial;
}

TEST(CudaDriver, TheDriverVersionIsMajorAndMinor) {
    EXPECT_EQ(probe_cuda_driver_version(TANDRA_FAKE_CUDA), (std::pair{12, 4}));
    {
        ScopedVariable zero("FAKE_CUDA_VERSION", "0");
        EXPECT_FALSE(probe_cuda_driver_version(TANDRA_FAKE_CUDA));
    }
    EXPECT_FALSE(probe_cuda_driver_version(TANDRA_FAKE_CUDA_PARTIAL));
    EXPECT_FALSE(probe_cuda_driver_version("/nonexistent/libcuda.so.1"));
}

}  // namespace
}  // namespace tandra::gpu
