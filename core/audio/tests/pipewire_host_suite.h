#pragma once
// The suites that test the PipeWire host against the private sound server of PipewireSuite: each
// case gets a host on it, and fails (never skips) when either is missing.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "audio/devices/pipewire_host.h"
#include "testing/pipewire/pipewire_suite.h"

namespace tandra::audio {

class PipewireHostSuite : public tandra::testing::PipewireSuite {
  protected:
    void SetUp() override {
        PipewireSuite::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        auto host = make_pipewire_host();
        ASSERT_TRUE(host) << host.error().message;
        host_ = std::move(*host);
    }

    std::shared_ptr<DeviceHost> host_;
};

}  // namespace tandra::audio
