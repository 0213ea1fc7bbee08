#pragma once
// A fake output engine for the watchdog: one encode whose beat the test stamps on a manual clock
// (a stalled encoder is one whose beat stops moving), the status fields the watchdog sets, and a
// record of every step of a move to x264 in the order they came.

#include <chrono>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "output/encode_watchdog/watchdog_host.h"

namespace tandra::output::watchdog_test {

using namespace std::chrono_literals;

class FakeEngine final : public WatchdogHost {
  public:
    FakeEngine() { current = make_beat("h264_vaapi"); }

    std::shared_ptr<EncodeBeat> make_beat(const std::string& encoder) {
        auto beat = std::make_shared<EncodeBeat>(clock);
        set_beat_encoder_name(*beat, encoder);
        stamp_beat(*beat, 0);
        return beat;
    }

    // The encode takes a picture now and, when `packet`, gives back a video packet.
    void picture(bool packet) {
        const uint64_t now = beat_now_ms(*current);
        if (current->first_picture_ms.load() == beat_unset) {
            current->first_picture_ms.store(now);
        }
        current->last_picture_ms.store(now);
        current->pictures_in.fetch_add(1);
        if (packet) {
            current->last_packet_ms.store(now);
            current->packets_out.fetch_add(1);
        }
    }

    std::shared_ptr<EncodeBeat> beat() override { return current; }
    void set_stalled(std::optional<std::string> value) override { stalled = std::move(value); }
    std::vector<WatchedOutput> current_outputs() override {
        steps.push_back("copy outputs");
        return outputs;
    }
    std::optional<std::string> encoder_card() override { return card; }
    std::expected<void, std::string> start_x264() override {
        steps.push_back("start x264");
        ++starts;
        if (start_error) {
            return std::unexpected(*start_error);
        }
        return {};
    }
    void kill_sink(const WatchedOutput& output, const std::string& reason) override {
        steps.push_back("kill " + std::to_string(output.id));
        kill_reasons[output.id] = reason;
    }
    void take_over() override {
        steps.push_back("take over");
        current = make_beat("x264");
    }
    ReattachAnswer reattach(const WatchedOutput& output) override {
        steps.push_back("reattach " + std::to_string(output.id));
        if (auto found = answers.find(output.id); found != answers.end()) {
            return found->second;
        }
        return ReattachAnswer{ReattachAnswer::Kind::Added, {}};
    }
    void set_fell_back(const std::string& from, const std::string& note) override {
        stalled.reset();
        fell_back_from = from;
        fell_back_note = note;
    }
    void report_stall(const StallReport& report) override { reports.push_back(report); }
    void log(std::string_view line) override { lines.emplace_back(line); }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<EncodeBeat> current;
    std::vector<WatchedOutput> outputs;
    std::optional<std::string> card;
    std::optional<std::string> start_error;
    std::map<uint64_t, ReattachAnswer> answers;

    std::optional<std::string> stalled;
    std::optional<std::string> fell_back_from;
    std::optional<std::string> fell_back_note;
    std::vector<std::string> steps;
    std::map<uint64_t, std::string> kill_reasons;
    std::vector<StallReport> reports;
    std::vector<std::string> lines;
    int starts = 0;
};

}  // namespace tandra::output::watchdog_test
