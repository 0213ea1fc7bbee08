#include "quillet/session/quillet_session.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "quillet/publish/quillet_publish.h"
#include "quillet/session/status_box.h"

namespace tandra::quillet {

namespace {

// The texts of one library call: NUL-free copies that live until the call returns.
const char* text_or_null(const std::optional<std::string>& text) {
    return text && !text->empty() ? text->c_str() : nullptr;
}

std::optional<std::string> cleaned(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    return library_text(*text);
}

// The library's track-details record over cleaned copies of the texts.
struct MetaRecord {
    explicit MetaRecord(const TrackDetails& details)
        : display_name(cleaned(details.display_name)),
          group_id(cleaned(details.group_id)),
          group_name(cleaned(details.group_name)),
          source_id(cleaned(details.source_id)),
          audio_visibility(cleaned(details.audio_visibility)),
          role(cleaned(details.role)) {
        meta.display_name = text_or_null(display_name);
        meta.group_id = text_or_null(group_id);
        meta.group_name = text_or_null(group_name);
        meta.default_volume = details.default_volume;
        meta.default_muted = details.default_muted;
        meta.exclude_from_vod = details.exclude_from_vod;
        meta.source_id = text_or_null(source_id);
        meta.audio_visibility = text_or_null(audio_visibility);
        meta.role = text_or_null(role);
    }
    MetaRecord(const MetaRecord&) = delete;
    MetaRecord& operator=(const MetaRecord&) = delete;

    std::optional<std::string> display_name, group_id, group_name, source_id, audio_visibility,
        role;
    qlp_track_meta meta{};
};

void on_status(void* user, int32_t status) {
    if (!user) {
        return;
    }
    static_cast<StatusBox*>(user)->post(status);
}

void set_library_log_level() {
    static std::once_flag once;
    std::call_once(once, [] { qlp_set_log_level("warn"); });
}

class LibrarySession final : public QuilletSession {
  public:
    LibrarySession(qlp_publisher* handle, std::unique_ptr<StatusBox> sender)
        : handle_(handle), sender_(std::move(sender)) {}
    LibrarySession(const LibrarySession&) = delete;
    LibrarySession& operator=(const LibrarySession&) = delete;

    ~LibrarySession() override {
        const auto started = std::chrono::steady_clock::now();
        qlp_close(handle_, 0, "client disconnect");
        qlp_free(handle_);
        // Only now: the library may call the status callback until qlp_free has returned.
        sender_.reset();
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started);
        std::fputs(fmt::format("[tandra-quillet] session closed, its event loop ended ({} ms)\n",
                               elapsed.count())
                       .c_str(),
                   stderr);
    }

    int32_t set_producer(std::string_view kind, std::string_view source,
                         std::string_view agent) override {
        const std::string k = library_text(kind), s = library_text(source), a = library_text(agent);
        return qlp_set_producer(handle_, k.c_str(), s.c_str(), a.c_str());
    }

    int32_t register_track(std::string_view name, std::string_view codec,
                           std::span<const uint8_t> init, const TrackDetails& details) override {
        const std::string n = library_text(name), c = library_text(codec);
        const MetaRecord meta(details);
        return qlp_register_track(handle_, n.c_str(), c.c_str(),
                                  init.empty() ? nullptr : init.data(), init.size(), &meta.meta);
    }

    int32_t update_track(int32_t track, const TrackDetails& details) override {
        const MetaRecord meta(details);
        return qlp_update_track_meta(handle_, track, &meta.meta);
    }

    int32_t set_on_air(int32_t track, int32_t state) override {
        return qlp_set_track_on_air(handle_, track, state);
    }

    int32_t update_track_details(int32_t track, const TrackDetails& details) override {
        return update_track(track, details);
    }

    int32_t publish_frame(int32_t track, std::span<const uint8_t> frame, uint64_t time_us,
                          bool keyframe) override {
        return qlp_publish_frame(handle_, track, frame.data(), frame.size(), time_us,
                                 keyframe ? 1 : 0);
    }

    std::optional<DeliveryCounts> delivery_counts() override {
        DeliveryCounts counts;
        if (qlp_get_counters(handle_, &counts.published, &counts.lost, &counts.subscribed) < 0) {
            return std::nullopt;
        }
        return counts;
    }

    std::optional<PublishStats> stats() override {
        qlp_stats record{};
        record.struct_size = QLP_STATS_SIZE;
        if (qlp_get_stats(handle_, &record) < 0) {
            return std::nullopt;
        }
        return PublishStats{
            record.frames_published,   record.dropped_not_subscribed, record.dropped_keyframe_wait,
            record.dropped_after_loss, record.dropped_backpressure,   record.dropped_open,
            record.dropped_write,      record.pending_bytes,          record.peak_pending_bytes,
            record.groups_opened,      record.tails_in_order};
    }

  private:
    qlp_publisher* handle_;
    std::unique_ptr<StatusBox> sender_;  // its address is the callback's user data
};

}  // namespace

std::string library_text(std::string_view text) {
    std::string copy;
    copy.reserve(text.size());
    for (const char c : text) {
        if (c != '\0') {
            copy.push_back(c);
        }
    }
    return copy;
}

std::expected<OpenedSession, std::string> open_quillet_session(
    std::string_view url, const std::optional<std::string>& pin,
    const std::optional<CardBinding>& card) {
    set_library_log_level();
    auto [sender, receiver] = make_channel<int32_t>(status_box_capacity);
    auto box = std::make_unique<StatusBox>(std::move(sender));
    const std::string address = library_text(url);
    const std::optional<std::string> pin_text = cleaned(pin);

    qlp_connect_options options{};
    options.subprotocol = "moqt-17";
    options.server_name = nullptr;
    options.verify_tls = 1;
    options.server_cert_sha256 = pin_text ? pin_text->c_str() : nullptr;
    options.settings_timeout_ms = 0;

    qlp_publisher* handle = nullptr;
    if (card) {
        const std::string name = library_text(card->name);
        const std::optional<std::string> v4 =
            card->ipv4 ? std::optional(output::stream::ip_text(*card->ipv4)) : std::nullopt;
        const std::optional<std::string> v6 =
            card->ipv6 ? std::optional(output::stream::ip_text(*card->ipv6)) : std::nullopt;
        qlp_card_binding binding{};
        binding.struct_size = 32;
        binding.if_index = card->index;
        binding.name = name.empty() ? nullptr : name.c_str();
        binding.ipv4 = v4 ? v4->c_str() : nullptr;
        binding.ipv6 = v6 ? v6->c_str() : nullptr;
        handle = qlp_connect_bound(address.c_str(), &options, &binding, on_status, box.get());
    } else {
        handle = qlp_connect(address.c_str(), &options, on_status, box.get());
    }
    if (!handle) {
        return std::unexpected(std::string(refused_address_text));  // the library said why
    }
    return OpenedSession{std::make_shared<LibrarySession>(handle, std::move(box)),
                         std::move(receiver)};
}

std::expected<OpenedSession, std::string> DefaultConnector::connect(std::string_view url) {
    return open_quillet_session(url, std::nullopt, std::nullopt);
}

std::expected<OpenedSession, std::string> DefaultConnector::connect_on_card(
    std::string_view url, const std::optional<CardBinding>& card) {
    return open_quillet_session(url, std::nullopt, card);
}

std::expected<OpenedSession, std::string> PinnedConnector::connect(std::string_view url) {
    return open_quillet_session(url, pin_, std::nullopt);
}

std::expected<OpenedSession, std::string> PinnedConnector::connect_on_card(
    std::string_view url, const std::optional<CardBinding>& card) {
    return open_quillet_session(url, pin_, card);
}

}  // namespace tandra::quillet
