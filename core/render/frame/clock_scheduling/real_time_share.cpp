#include "render/frame/clock_scheduling/real_time_share.h"

#include <time.h>

#include <utility>

#include <fmt/format.h>

namespace tandra::render {

std::chrono::nanoseconds thread_processor_time() {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

RealTimeShare::RealTimeShare(ClockSchedulingGuard* guard,
                             std::function<void(std::string_view)> say, ProcessorClock processor)
    : guard_(guard), say_(std::move(say)), processor_(std::move(processor)) {}

void RealTimeShare::work_begins(bool unbounded) {
    unbounded_ = unbounded;
    ordinary_work_ = unbounded || over_share_;
    work_from_ = processor_();
    if (!guard_) {
        return;
    }
    if (unbounded && !said_unbounded_) {
        said_unbounded_ = true;
        say_("work with no bound (drawing on the processor) runs with ordinary scheduling; only "
             "the pacing keeps the grant");
    }
    if (ordinary_work_) {
        guard_->step_down();
    } else {
        take_grant();
    }
}

void RealTimeShare::work_ends(std::chrono::nanoseconds period) {
    const std::chrono::nanoseconds used = processor_() - work_from_;
    const auto share = std::chrono::duration_cast<std::chrono::nanoseconds>(
        period * real_time_work_share);
    if (used > share) {
        if (guard_ && !over_share_ && !unbounded_ && !said_over_share_) {
            said_over_share_ = true;
            say_(fmt::format("a period's work took {:.1f} ms of the processor, over {:.0f} % of "
                             "its {:.1f} ms: the work runs with ordinary scheduling until it "
                             "fits for {} s; only the pacing keeps the grant",
                             used.count() / 1e6, real_time_work_share * 100, period.count() / 1e6,
                             real_time_work_fits_for.count()));
        }
        over_share_ = true;
        fitting_for_ = std::chrono::nanoseconds{0};
    } else if (over_share_) {
        fitting_for_ += period;
        if (fitting_for_ >= real_time_work_fits_for) {
            over_share_ = false;
        }
    }
}

void RealTimeShare::pacing_begins() {
    if (guard_ && !guard_->holds()) {
        take_grant();
    }
}

void RealTimeShare::pacing_ends() {
    if (guard_ && ordinary_work_) {
        guard_->step_down();
    }
}

bool RealTimeShare::work_has_grant() const {
    return guard_ && guard_->holds();
}

void RealTimeShare::one_off_work_begins() {
    if (guard_ && guard_->holds() && guard_->retakeable()) {
        guard_->step_down();
        set_aside_ = true;
    }
}

void RealTimeShare::one_off_work_ends() {
    if (set_aside_) {
        set_aside_ = false;
        take_grant();
    }
}

void RealTimeShare::last_work_begins() {
    set_aside_ = false;
    if (guard_ && !guard_->holds() && guard_->retakeable()) {
        take_grant();
    }
}

void RealTimeShare::take_grant() {
    std::expected<void, std::string> taken = guard_->step_up();
    if (!taken && !said_lost_) {
        said_lost_ = true;
        say_("the grant could not be taken again (" + taken.error() +
             "): the thread keeps its ordinary scheduling");
    }
}

}  // namespace tandra::render
