// The publisher session's "catalog.json" track: made from the registered tracks (or supplied
// whole by the caller) and sent again as a new group after every change while subscribed.
#include "quillet/publish/log_lines.h"
#include "quillet/publish/publish_session.h"

namespace quillet::publish {

QuilletPublishSessionIetf::Track& QuilletPublishSessionIetf::MakeCatalogTrack() {
    if (const auto it = names_.find(kCatalogTrackName); it != names_.end()) {
        return *tracks_.at(it->second);
    }
    const int handle = next_handle_++;
    auto track = std::make_unique<Track>();
    track->handle = handle;
    track->name = kCatalogTrackName;
    track->kind = "json";
    track->is_catalog = true;
    Track& ref = *track;
    names_[kCatalogTrackName] = handle;
    tracks_[handle] = std::move(track);
    return ref;
}

std::vector<CatalogTrack> QuilletPublishSessionIetf::catalog_view() const {
    std::vector<CatalogTrack> view;
    view.reserve(tracks_.size());
    for (const auto& [handle, t] : tracks_) {
        view.push_back(CatalogTrack{t->name, t->kind, &t->init, &t->meta, t->on_air});
    }
    return view;
}

void QuilletPublishSessionIetf::SynthesizeCatalog() {
    Track& track = MakeCatalogTrack();
    if (catalog_supplied_) {
        track.is_catalog = true;
        if (track.subscribed) {
            PostCatalogPushLocked(track.handle);
        }
        return;
    }
    const auto view = catalog_view();
    const std::string text =
        BuildCatalogJson(view, ProducerInfo{producer_kind_, producer_source_, agent_});
    track.is_catalog = true;
    track.catalog.assign(text.begin(), text.end());
    const std::string summary = BuildCatalogSummary(view);
    QLP_LOG_D("QuilletPublishSessionIetf: catalog synthesized (%zu bytes): %s", text.size(),
              summary.c_str());
    if (track.subscribed) {
        PostCatalogPushLocked(track.handle);
    }
}

void QuilletPublishSessionIetf::SetCatalog(const uint8_t* data, uint64_t length) {
    std::lock_guard lock(track_mutex_);
    Track& track = MakeCatalogTrack();
    track.is_catalog = true;
    if (data != nullptr && length != 0) {
        track.catalog.assign(data, data + length);
    } else {
        track.catalog.clear();
    }
    catalog_supplied_ = true;
    if (track.subscribed) {
        PostCatalogPushLocked(track.handle);
    }
}

void QuilletPublishSessionIetf::PostCatalogPushLocked(int handle) {
    if (!post_to_loop_) {
        return;
    }
    post_to_loop_(
        [this, alive = alive_, handle] {
            if (alive->load()) {
                PushCatalog(handle);
            }
        },
        nullptr, 0);
}

void QuilletPublishSessionIetf::SendCatalogGroup(Track& track) {
    if (!StartGroup(track, track.next_group_id++)) {
        return;
    }
    WriteObject(track, track.catalog, true);
    // The FIN went with the write: the catalog keeps no group between pushes.
    track.current_group.reset();
}

void QuilletPublishSessionIetf::PushCatalog(int handle) {
    std::lock_guard lock(track_mutex_);
    Track* track = find(handle);
    if (track == nullptr || !track->subscribed) {
        return;
    }
    SendCatalogGroup(*track);
}

}  // namespace quillet::publish
