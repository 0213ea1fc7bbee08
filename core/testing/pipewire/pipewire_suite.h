#pragma once
// The fixture of every test suite that needs a real sound server: the suite starts a private
// PipeWire and WirePlumber once and stops them after its last case; each case fails (never skips)
// when they did not come up. A derived SetUp calls this one first and returns when it failed.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "testing/pipewire/pipewire_daemon.h"

namespace tandra::testing {

class PipewireSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        auto started = audio::PipewireDaemon::start();
        if (started) {
            daemon_ = std::move(*started);
        } else {
            problem_ = started.error();
        }
    }
    static void TearDownTestSuite() {
        daemon_.reset();
        problem_.clear();
    }
    void SetUp() override {
        // A missing sound server is a failure here, never a skipped test.
        ASSERT_NE(daemon_, nullptr) << problem_;
    }
    static audio::PipewireDaemon& daemon() { return *daemon_; }

  private:
    static inline std::unique_ptr<audio::PipewireDaemon> daemon_;
    static inline std::string problem_;
};

}  // namespace tandra::testing
