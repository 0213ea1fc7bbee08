#include "tests/fake_qlp.h"

#include <cstring>
#include <memory>

namespace tandra::quillet::fake {

namespace {

struct Publisher {
    int number = 0;
    qlp_status_fn status_fn = nullptr;
    void* status_user = nullptr;
    bool freed = false;
    int next_track = 1;
    std::vector<std::string> names;  // by handle - 1
};

std::mutex& mutex() {
    static std::mutex m;
    return m;
}

Library& library() {
    static Library l;
    return l;
}

// Publishers are never deleted, so a freed one's handle can still be told apart.
std::vector<std::unique_ptr<Publisher>>& made() {
    static std::vector<std::unique_ptr<Publisher>> p;
    return p;
}

// Publishers made before the last reset are not counted.
size_t& first_of_test() {
    static size_t first = 0;
    return first;
}

std::optional<std::string> text(const char* t) {
    return t ? std::optional<std::string>(t) : std::nullopt;
}

Meta meta_of(const qlp_track_meta* meta) {
    Meta m;
    if (!meta) {
        return m;
    }
    m.display_name = text(meta->display_name);
    m.group_id = text(meta->group_id);
    m.group_name = text(meta->group_name);
    m.source_id = text(meta->source_id);
    m.audio_visibility = text(meta->audio_visibility);
    m.role = text(meta->role);
    m.default_volume = meta->default_volume;
    m.default_muted = meta->default_muted;
    m.exclude_from_vod = meta->exclude_from_vod;
    return m;
}

qlp_publisher* as_handle(Publisher* p) {
    return reinterpret_cast<qlp_publisher*>(p);
}

Publisher* live(qlp_publisher* handle) {
    auto* p = reinterpret_cast<Publisher*>(handle);
    return p && !p->freed ? p : nullptr;
}

}  // namespace

Locked::Locked() : lock_(mutex()), library_(&library()) {}

void reset() {
    std::lock_guard lock(mutex());
    library() = Library{};
    for (auto& p : made()) {
        p->freed = true;
    }
    first_of_test() = made().size();
}

bool emit(int32_t status, int publisher) {
    // Under the lock, as the real library calls back only until qlp_free has returned.
    std::lock_guard lock(mutex());
    if (made().size() <= first_of_test()) {
        return false;
    }
    const size_t index =
        publisher > 0 ? first_of_test() + static_cast<size_t>(publisher - 1) : made().size() - 1;
    if (index >= made().size() || made()[index]->freed) {
        return false;
    }
    if (made()[index]->status_fn) {
        made()[index]->status_fn(made()[index]->status_user, status);
    }
    return true;
}

std::vector<std::string>& log_levels() {
    static std::vector<std::string> levels;
    return levels;
}

std::vector<std::string> log_level_calls() {
    std::lock_guard lock(mutex());
    return log_levels();
}

int publishers() {
    std::lock_guard lock(mutex());
    return static_cast<int>(library().connects.size());
}

}  // namespace tandra::quillet::fake

using namespace tandra::quillet::fake;

extern "C" {

qlp_publisher* qlp_connect(const char* url, const qlp_connect_options* options,
                           qlp_status_fn status_fn, void* status_user) {
    return qlp_connect_bound(url, options, nullptr, status_fn, status_user);
}

qlp_publisher* qlp_connect_bound(const char* url, const qlp_connect_options* options,
                                 const qlp_card_binding* binding, qlp_status_fn status_fn,
                                 void* status_user) {
    if (!url) {
        return nullptr;
    }
    std::lock_guard lock(mutex());
    Connect c;
    c.url = url;
    if (options) {
        c.subprotocol = text(options->subprotocol);
        c.server_name = text(options->server_name);
        c.pin = text(options->server_cert_sha256);
        c.verify_tls = options->verify_tls;
        c.settings_timeout_ms = options->settings_timeout_ms;
    }
    if (binding) {
        c.bound = true;
        c.struct_size = binding->struct_size;
        c.if_index = binding->if_index;
        c.card_name = text(binding->name);
        c.ipv4 = text(binding->ipv4);
        c.ipv6 = text(binding->ipv6);
    }
    library().connects.push_back(c);
    if (library().refuse_connect) {
        return nullptr;
    }
    auto p = std::make_unique<Publisher>();
    p->number = static_cast<int>(made().size() - first_of_test()) + 1;
    p->status_fn = status_fn;
    p->status_user = status_user;
    made().push_back(std::move(p));
    return as_handle(made().back().get());
}

void qlp_close(qlp_publisher* publisher, uint64_t code, const char* reason) {
    std::lock_guard lock(mutex());
    if (!live(publisher)) {
        return;
    }
    ++library().closes;
    library().close_reasons.push_back(std::to_string(code) + " " + (reason ? reason : ""));
}

void qlp_free(qlp_publisher* publisher) {
    std::lock_guard lock(mutex());
    if (Publisher* p = live(publisher)) {
        p->freed = true;
        ++library().frees;
    }
}

int qlp_set_producer(qlp_publisher* publisher, const char* kind, const char* source,
                     const char* agent) {
    std::lock_guard lock(mutex());
    Publisher* p = live(publisher);
    if (!p) {
        return -1;
    }
    library().calls.push_back(Call{p->number,
                                   std::string("set_producer ") + (kind ? kind : "") + "|" +
                                       (source ? source : "") + "|" + (agent ? agent : ""),
                                   std::nullopt});
    return 0;
}

int qlp_set_catalog(qlp_publisher* publisher, const uint8_t* data, uint64_t) {
    std::lock_guard lock(mutex());
    return live(publisher) && data ? 0 : -1;
}

int qlp_register_track(qlp_publisher* publisher, const char* name, const char* kind,
                       const uint8_t* init, uint64_t init_length, const qlp_track_meta* meta) {
    std::lock_guard lock(mutex());
    Publisher* p = live(publisher);
    if (!p || !name || !kind) {
        return -1;
    }
    Track t;
    t.publisher = p->number;
    t.name = name;
    t.kind = kind;
    t.init_null = init == nullptr;
    if (init) {
        t.init.assign(init, init + init_length);
    }
    t.meta = meta_of(meta);
    int handle = 0;
    if (library().register_result) {
        handle = *library().register_result;
    } else {
        for (size_t i = 0; i < p->names.size(); ++i) {
            if (p->names[i] == t.name) {
                handle = static_cast<int>(i) + 1;
            }
        }
        if (handle == 0) {
            p->names.push_back(t.name);
            handle = p->next_track++;
        }
    }
    t.handle = handle;
    library().tracks.push_back(t);
    return handle;
}

int qlp_update_track_meta(qlp_publisher* publisher, int track, const qlp_track_meta* meta) {
    std::lock_guard lock(mutex());
    Publisher* p = live(publisher);
    if (!p) {
        return -1;
    }
    library().calls.push_back(
        Call{p->number, "update_track_meta " + std::to_string(track), meta_of(meta)});
    return library().update_result;
}

int qlp_set_track_on_air(qlp_publisher* publisher, int track, int on_air) {
    std::lock_guard lock(mutex());
    Publisher* p = live(publisher);
    if (!p) {
        return -1;
    }
    library().calls.push_back(
        Call{p->number, "set_track_on_air " + std::to_string(track) + " " + std::to_string(on_air),
             std::nullopt});
    return library().update_result;
}

int qlp_publish_frame(qlp_publisher* publisher, int track, const uint8_t* data, uint64_t length,
                      uint64_t timestamp, int keyframe) {
    std::lock_guard lock(mutex());
    Publisher* p = live(publisher);
    if (!p || !data) {
        return -1;
    }
    if (library().publish_result < 0) {
        return library().publish_result;
    }
    library().frames.push_back(Frame{p->number, track, std::vector<uint8_t>(data, data + length),
                                     timestamp, keyframe != 0});
    return library().publish_result;
}

int qlp_get_counters(qlp_publisher* publisher, uint64_t* published, uint64_t* dropped,
                     int32_t* subscribed) {
    std::lock_guard lock(mutex());
    if (!live(publisher) || library().counters_gone) {
        return -1;
    }
    if (published) {
        *published = library().published;
    }
    if (dropped) {
        *dropped = library().dropped;
    }
    if (subscribed) {
        *subscribed = library().subscribed;
    }
    return 0;
}

int qlp_get_stats(qlp_publisher* publisher, qlp_stats* stats) {
    std::lock_guard lock(mutex());
    if (!live(publisher) || !stats || stats->struct_size < 8 || library().counters_gone) {
        return -1;
    }
    qlp_stats full = library().stats;
    full.struct_size = QLP_STATS_SIZE;
    full.reserved = 0;
    const uint32_t size = stats->struct_size;
    std::memcpy(stats, &full, size < QLP_STATS_SIZE ? size : QLP_STATS_SIZE);
    stats->struct_size = size;
    return 0;
}

int qlp_set_tls_policy(uint32_t policy) {
    return policy > 2 ? -1 : 0;
}

int qlp_get_tls_policy(void) {
    return 1;
}

void qlp_set_log_callback(qlp_log_fn, void*) {}

int qlp_set_log_level(const char* level) {
    std::lock_guard lock(mutex());
    log_levels().push_back(level ? level : "");
    return 0;
}

int qlp_probe_tls(const char*, uint16_t, uint32_t, char* out, uint64_t out_size) {
    if (out && out_size > 0) {
        out[0] = '\0';
    }
    return -1;
}

}  // extern "C"
