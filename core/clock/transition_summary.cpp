#include "clock/transition_summary.h"

namespace tandra::clock {

SummaryCompareForm summary_compare_form(const TransitionSummary& summary) {
    SummaryCompareForm form;
    form.pairs.reserve(summary.running.size());
    for (const ListedTransition& t : summary.running) {
        form.pairs.emplace_back(t.first_id, t.third_id);
    }
    form.note = summary.note;
    return form;
}

}  // namespace tandra::clock
