#pragma once
// The body of "tandra-quillet-details": while a Quillet stream runs, every 400 ms it looks at the
// collection as it stands and, when its revision has changed since its last look, works out the catalog
// details of the stream's audio tracks afresh and posts them to the link's details board, which
// the link sends on. It ends once the board (held by the running link) is gone.

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "model/state/model_state.h"
#include "quillet/lib/meta_board.h"

namespace tandra::quillet {

// The collection as it stands now; none once the model that gives it has closed.
using SnapshotSource = std::function<std::shared_ptr<const ModelState>()>;

struct DetailsWork {
    SnapshotSource snapshot;
    std::weak_ptr<MetaBoard> board;  // the running link's; gone: the worker ends
    bool cutter_plus = false;        // the account's Cutter+, as the stems were made with
    std::vector<std::string> names;  // the stream's audio track names, in track order
    // The details of the named tracks in that collection; empty: the stems' own details.
    std::function<DetailsEntries(const ModelState&, bool cutter_plus,
                                 const std::vector<std::string>& names)>
        details{};
    // The 400 ms sleep between looks; empty: a sleep a stop request cuts short.
    std::function<void(std::chrono::milliseconds)> sleep{};
};

inline constexpr std::chrono::milliseconds details_pass{400};

// The details of the named tracks among the stems of the viewer mix of `state`, in name order
// given; a name no stem has any more is left out.
DetailsEntries stem_track_details(const ModelState& state, bool cutter_plus,
                                  const std::vector<std::string>& names);

// Until the board is gone, the snapshot source gives none, or a stop is asked for.
void run_details_worker(std::stop_token stop, DetailsWork work);

}  // namespace tandra::quillet
