#pragma once
// The commands that act on a source across the whole collection: taking it out of every place
// that uses it, folding duplicates into one kept source, and deleting candidates nothing uses any
// more. Each is carried out as a list of ordinary commands, so one undo puts all of it back.

#include <concepts>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"

namespace tandra::commands {

// Without `delete_source` only the layers showing the source go; with it the source goes too.
struct RemoveSourceEverywhere {
    Uuid source;
    bool delete_source = false;  // "delete"
    friend bool operator==(const RemoveSourceEverywhere&, const RemoveSourceEverywhere&) = default;
};
template <std::same_as<RemoveSourceEverywhere> Self>
constexpr auto describe(json::As<Self>) {
    using C = Self;
    return json::fields(json::required("source", &C::source),
                        json::defaulted("delete", &C::delete_source));
}

// Everything that used a source of `merge` uses `keep` instead; the merged sources go. Ids equal
// to `keep` are passed over.
struct MergeSources {
    Uuid keep;
    std::vector<Uuid> merge;
    friend bool operator==(const MergeSources&, const MergeSources&) = default;
};
template <std::same_as<MergeSources> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("keep", &Self::keep), json::required("merge", &Self::merge));
}

// Deletes those of `sources` that nothing uses, again and again while deleting one frees
// another. Ids that are not free (or not sources) are left alone without a refusal.
struct ReleaseSources {
    std::vector<Uuid> sources;
    friend bool operator==(const ReleaseSources&, const ReleaseSources&) = default;
};
template <std::same_as<ReleaseSources> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("sources", &Self::sources));
}

}  // namespace tandra::commands
