#pragma once
// A trigger-events thread's state driven by hand: events go in with the time they arrive at.

#include <gtest/gtest.h>

#include "automation/triggers/sampled_state.h"
#include "automation/triggers/tests/recording_firing.h"
#include "automation/triggers/trigger_state.h"

namespace tandra::testing {

class TriggerFixture : public ::testing::Test {
  protected:
    void send(TriggerEvent event, uint64_t now_ms) {
        handle_trigger_event(state, services(), model, std::move(event), now_ms);
    }
    void sync(uint64_t now_ms) { sync_trigger_state(state, services(), model, now_ms); }
    TriggerServices services() { return {firing, sampled}; }
    size_t fired_for(const Uuid& rule) {
        size_t n = 0;
        for (const Fired& f : firing.fired) {
            n += f.rule == rule ? 1 : 0;
        }
        return n;
    }

    ModelState model;
    TriggerState state;
    RecordingFiring firing;
    SampledState sampled;
};

}  // namespace tandra::testing
