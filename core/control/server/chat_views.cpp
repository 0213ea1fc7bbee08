#include "control/server/chat_views.h"

#include <algorithm>
#include <array>

#include "control/controller/chat_history.h"

namespace tandra::control {

namespace {

constexpr int32_t invalid = rpc_code::invalid_params;
constexpr int32_t not_open = -32011;
constexpr int32_t unavailable_code = -32015;

std::unexpected<RpcError> refused(std::string message, int32_t code = invalid) {
    return std::unexpected(RpcError{std::move(message), std::nullopt, code});
}

const uint64_t* whole(const json::Value* value) {
    return value != nullptr ? std::get_if<uint64_t>(&value->data) : nullptr;
}

json::Value copied(const json::Value& from, std::string_view key) {
    const json::Value* value = from.find(key);
    return value != nullptr ? *value : json::Value();
}

bool is_deleted(const json::Value& row) {
    const json::Value* state = row.find("state");
    const json::Value* t = state != nullptr ? state->find("t") : nullptr;
    return t != nullptr && t->if_string() != nullptr && *t->if_string() == "deleted";
}

bool valid_slot(const std::string& slot) {
    return slot.size() <= 16 && std::all_of(slot.begin(), slot.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
           });
}

}  // namespace

std::string_view chat_view_filter_word(ChatViewFilter filter) {
    switch (filter) {
        case ChatViewFilter::chat:
            return "chat";
        case ChatViewFilter::activity:
            return "activity";
        case ChatViewFilter::all:
            break;
    }
    return "all";
}

std::expected<ChatViewParams, RpcError> parse_chat_view_params(const json::Value& params) {
    ChatViewParams out;
    const uint64_t* width = params.is_object() ? whole(params.find("width")) : nullptr;
    if (width == nullptr) {
        return refused("width (logical pixels, 160 to 2048) is required");
    }
    if (*width < 160 || *width > 2048) {
        return refused("width is 160 to 2048");
    }
    out.width = static_cast<uint32_t>(*width);
    if (const json::Value* scale = params.find("scale"); scale != nullptr) {
        if (!scale->is_number()) {
            return refused("scale is a number");
        }
        double value = 0;
        if (const auto* u = std::get_if<uint64_t>(&scale->data)) {
            value = static_cast<double>(*u);
        } else if (const auto* i = std::get_if<int64_t>(&scale->data)) {
            value = static_cast<double>(*i);
        } else {
            value = std::get<double>(scale->data);
        }
        if (!(value >= 1.0 && value <= 4.0)) {
            return refused("scale is 1 to 4");
        }
        out.scale = value;
    }
    if (const json::Value* filter = params.find("filter");
        filter != nullptr && filter->if_string() != nullptr) {
        const std::string& word = *filter->if_string();
        if (word == "all") {
            out.filter = ChatViewFilter::all;
        } else if (word == "chat") {
            out.filter = ChatViewFilter::chat;
        } else if (word == "activity") {
            out.filter = ChatViewFilter::activity;
        } else {
            return refused("filter is all, chat or activity");
        }
    }
    if (const uint64_t* limit = whole(params.find("limit")); limit != nullptr) {
        if (*limit < 1 || *limit > 200) {
            return refused("limit is 1 to 200");
        }
        out.limit = static_cast<uint32_t>(*limit);
    }
    if (const json::Value* slot = params.find("slot"); slot != nullptr) {
        if (slot->if_string() == nullptr) {
            return refused("slot is text");
        }
        if (!valid_slot(*slot->if_string())) {
            return refused("slot is up to 16 lowercase letters, digits, - or _");
        }
        out.slot = *slot->if_string();
    }
    for (const auto& [key, value] : *params.if_object()) {  // the map is in ascending order
        if (key != "slot" && key != "width" && key != "scale" && key != "limit" &&
            key != "filter") {
            return refused("chatview.open has no parameter \"" + key + "\"");
        }
    }
    return out;
}

uint64_t chat_event_eid(const json::Value& event) {
    const uint64_t* eid = whole(event.find("eid"));
    return eid != nullptr ? *eid : 0;
}

bool is_activity_event(const json::Value& event) {
    static constexpr std::array<std::string_view, 5> chat_kinds{"message", "action", "system",
                                                                "bot", "announcement"};
    const json::Value* kind = event.find("kind");
    if (kind == nullptr || kind->if_string() == nullptr) {
        return false;
    }
    return std::find(chat_kinds.begin(), chat_kinds.end(), *kind->if_string()) == chat_kinds.end();
}

bool chat_view_accepts(ChatViewFilter filter, const json::Value& event) {
    const json::Value* flags = event.find("flags");
    const json::Value* replay = flags != nullptr ? flags->find("replay") : nullptr;
    if (replay != nullptr && replay->if_bool() != nullptr && *replay->if_bool()) {
        return false;
    }
    switch (filter) {
        case ChatViewFilter::chat:
            return !is_activity_event(event);
        case ChatViewFilter::activity:
            return is_activity_event(event);
        case ChatViewFilter::all:
            break;
    }
    return true;
}

void remove_chat_messages_of(std::deque<json::Value>& messages, const json::Value& platform,
                             const json::Value& channel) {
    std::erase_if(messages, [&](const json::Value& message) {
        const json::Value* its_platform = message.find("platform");
        if (its_platform == nullptr || *its_platform != platform) {
            return false;
        }
        if (channel.is_null()) {
            return true;
        }
        const json::Value* its_channel = message.find("channel");
        return its_channel != nullptr && *its_channel == channel;
    });
}

const json::Value* find_chat_message_by_eid(const std::deque<json::Value>& messages, uint64_t eid) {
    for (const json::Value& message : messages) {
        if (const uint64_t* its = whole(message.find("eid")); its != nullptr && *its == eid) {
            return &message;
        }
    }
    return nullptr;
}

const json::Value* find_row_by_eid(const std::deque<json::Value>& rows, uint64_t eid) {
    for (const json::Value& row : rows) {
        if (chat_event_eid(row) == eid) {
            return &row;
        }
    }
    return nullptr;
}

std::vector<json::Value> filter_chat_messages(std::vector<json::Value> messages,
                                              ChatViewFilter filter) {
    std::erase_if(messages, [filter](const json::Value& message) {
        return !chat_view_accepts(filter, message);
    });
    return messages;
}

void keep_row(ChatRowStore& store, json::Value row) {
    const uint64_t eid = chat_event_eid(row);
    if (store.numbers.contains(eid)) {
        for (json::Value& kept : store.rows) {
            if (chat_event_eid(kept) == eid) {
                kept = std::move(row);
                return;
            }
        }
    }
    store.rows.push_back(std::move(row));
    store.numbers[eid] = store.next_number++;
    while (store.rows.size() > chat_rows_kept) {
        store.numbers.erase(chat_event_eid(store.rows.front()));
        store.rows.pop_front();
    }
}

std::optional<json::Value> find_kept_row(const ChatRowStore& store, uint64_t eid) {
    if (const json::Value* kept = find_row_by_eid(store.rows, eid)) {
        return *kept;
    }
    return std::nullopt;
}

std::string chat_row_summary(const json::Value& row) {
    auto text_of = [](const json::Value* value) -> std::string {
        return value != nullptr && value->if_string() != nullptr ? *value->if_string() : "";
    };
    const json::Value* author = row.find("author");
    std::string name;
    if (author != nullptr) {
        name = text_of(author->find("display"));
        if (name.empty()) {
            name = text_of(author->find("login"));
        }
    }
    std::string text = is_deleted(row) ? "message deleted" : text_of(row.find("text"));
    const std::string platform = text_of(row.find("platform"));
    if (name.empty() || is_activity_event(row)) {
        const json::Value* amount = row.find("amount");
        for (const std::string& piece :
             {text_of(row.find("title")),
              text_of(amount != nullptr ? amount->find("display") : nullptr)}) {
            if (piece.empty() || text.find(piece) != std::string::npos) {
                continue;
            }
            text = text.empty() ? piece : text + " \u00b7 " + piece;
        }
        return platform + ": " + text;
    }
    return name + " on " + platform + ": " + text;
}

std::vector<json::Value> recent_chat_events(const ControllerCore& core) {
    if (core.chat_bus == nullptr) {
        return {};
    }
    return chat_history_values(core.chat_bus->history_snapshot().events);
}

class ChatViewRun {
  public:
    ChatViewRun(std::shared_ptr<ControlHost> host, uint64_t view, ChatViewParams params,
                std::shared_ptr<ChatRowStore> store, std::weak_ptr<ReplyQueue> replies)
        : host_(std::move(host)),
          view_(view),
          params_(std::move(params)),
          store_(std::move(store)),
          replies_(std::move(replies)) {}

    ~ChatViewRun() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    void start(std::vector<json::Value> initial) {
        thread_ = NamedThread(
            "tandra-control-chatview",
            [this, initial = std::move(initial)]() mutable { run(std::move(initial)); });
    }

    void offer(const ControllerEvent& event) {
        {
            std::lock_guard lock(mutex_);
            if (closed_) {
                return;
            }
            inbox_.push_back(event);
        }
        wake_.notify_one();
    }

  private:
    bool send(std::string_view method, json::Object params) {
        params.insert_or_assign("view", view_);
        auto queue = replies_.lock();
        if (queue == nullptr) {
            return false;
        }
        queue->send(jsonrpc_notification_text(method, json::Value(std::move(params))));
        return true;
    }

    // Has the rows painted, ten at a time, and sends each painted row; false: the client is gone.
    bool render_and_send(const std::vector<json::Value>& rows, bool first) {
        for (size_t start = 0; start == 0 || start < rows.size(); start += chat_rows_per_render) {
            const size_t end = std::min(rows.size(), start + chat_rows_per_render);
            std::vector<uint64_t> numbers;
            json::Array request_rows;
            {
                std::lock_guard lock(store_->mutex);
                for (size_t i = start; i < end; ++i) {
                    const auto number = store_->numbers.find(chat_event_eid(rows[i]));
                    numbers.push_back(number != store_->numbers.end() ? number->second : 0);
                }
            }
            for (size_t i = start; i < end; ++i) {
                json::Value row = rows[i];
                if (json::Object* fields = row.if_object()) {
                    fields->insert_or_assign("_alt", numbers[i - start] % 2 == 1);
                }
                request_rows.push_back(std::move(row));
            }
            HostAnswer answer = host_->render_chat(json::Object{{"rows", std::move(request_rows)},
                                                                {"scale", params_.scale},
                                                                {"width", params_.width}});
            if (!answer) {
                (void)send("chatview.error", json::Object{{"error", answer.error()}});
                return true;
            }
            if (first && start == 0 &&
                !send("chatview.style", json::Object{{"background", copied(*answer, "background")},
                                                     {"font_px", copied(*answer, "font_px")}})) {
                return false;
            }
            const json::Value* painted_value = answer->find("rows");
            const json::Array* painted =
                painted_value != nullptr ? painted_value->if_array() : nullptr;
            const size_t n = std::min(painted != nullptr ? painted->size() : 0, end - start);
            for (size_t i = 0; i < n; ++i) {
                const json::Value& row = rows[start + i];
                const json::Value& picture = (*painted)[i];
                const uint64_t eid = chat_event_eid(row);
                const json::Value* pending = picture.find("pending");
                const bool is_pending =
                    pending != nullptr && pending->if_bool() != nullptr && *pending->if_bool();
                if (is_pending) {
                    ++retries_[eid];
                } else {
                    retries_.erase(eid);
                }
                json::Value author;
                if (const json::Value* given = row.find("author");
                    given != nullptr && !given->is_null()) {
                    author = json::Object{{"display", copied(*given, "display")},
                                          {"id", copied(*given, "id")},
                                          {"login", copied(*given, "login")}};
                }
                const json::Value* animated = picture.find("animated");
                json::Object fields{
                    {"alt", chat_row_summary(row)},
                    {"animated",
                     animated != nullptr && animated->if_bool() != nullptr && *animated->if_bool()},
                    {"author", std::move(author)},
                    {"channel", copied(row, "channel")},
                    {"deleted", is_deleted(row)},
                    {"eid", eid},
                    {"height", copied(picture, "height")},
                    {"height_px", copied(picture, "height_px")},
                    {"kind", copied(row, "kind")},
                    {"native_id", copied(row, "native_id")},
                    {"pending", is_pending},
                    {"platform", copied(row, "platform")},
                    {"png", copied(picture, "png")},
                    {"seq", numbers[i]},
                    {"ts", copied(row, "ts")},
                    {"width_px", copied(picture, "width_px")},
                };
                if (!send("chatview.row", std::move(fields))) {
                    return false;
                }
            }
            if (rows.empty()) {
                break;
            }
        }
        return true;
    }

    // With the store's lock held: the rows the event makes to render.
    std::vector<json::Value> apply(const ControllerEvent& event) {
        ChatRowStore& store = *store_;
        const json::Value& data = event.data;
        const bool activity_event = event.name.starts_with("activity.");
        if (event.name == "activity.updated") {
            if (find_kept_row(store, chat_event_eid(data))) {
                keep_row(store, data);
                return {data};
            }
        }
        if (event.name == "chat.message" || activity_event) {
            if (!chat_view_accepts(params_.filter, data)) {
                return {};
            }
            keep_row(store, data);
            return {data};
        }
        if (event.name == "chat.edited") {
            std::optional<json::Value> row = find_kept_row(store, chat_event_eid(data));
            if (!row || !row->is_object()) {
                return {};
            }
            const json::Value* text_value = data.find("text");
            std::string text = text_value != nullptr && text_value->if_string() != nullptr
                                   ? *text_value->if_string()
                                   : "";
            const json::Value* parts = data.find("parts");
            json::Value new_parts =
                parts != nullptr && parts->if_array() != nullptr && !parts->if_array()->empty()
                    ? *parts
                    : json::Value(json::Array{json::Object{{"t", "text"}, {"text", text}}});
            json::Object& fields = *row->if_object();
            fields.insert_or_assign("parts", std::move(new_parts));
            fields.insert_or_assign("text", std::move(text));
            json::Value& flags = fields["flags"];
            if (!flags.is_object()) {
                flags = json::Object{};
            }
            flags.if_object()->insert_or_assign("edited", true);
            keep_row(store, *row);
            return {std::move(*row)};
        }
        if (event.name == "chat.deleted") {
            std::vector<json::Value> changed;
            const json::Value by = copied(data, "by");
            const json::Value* eids = data.find("eids");
            if (eids == nullptr || eids->if_array() == nullptr) {
                return {};
            }
            for (const json::Value& one : *eids->if_array()) {
                const uint64_t* eid = whole(&one);
                if (eid == nullptr) {
                    continue;
                }
                std::optional<json::Value> row = find_kept_row(store, *eid);
                if (!row || !row->is_object()) {
                    continue;
                }
                row->if_object()->insert_or_assign("state",
                                                   json::Object{{"by", by}, {"t", "deleted"}});
                keep_row(store, *row);
                changed.push_back(std::move(*row));
            }
            return changed;
        }
        if (event.name == "chat.cleared") {
            const json::Value platform = copied(data, "platform");
            const json::Value channel = copied(data, "channel");
            remove_chat_messages_of(store.rows, platform, channel);
            (void)send("chatview.cleared",
                       json::Object{{"channel", channel}, {"platform", platform}});
        }
        return {};
    }

    void run(std::vector<json::Value> initial) {
        std::vector<json::Value> shown = filter_chat_messages(std::move(initial), params_.filter);
        if (shown.size() > params_.limit) {
            shown.erase(shown.begin(), shown.end() - params_.limit);
        }
        for (const json::Value& row : shown) {
            std::lock_guard lock(store_->mutex);
            keep_row(*store_, row);
        }
        if (!render_and_send(shown, true)) {
            return;
        }
        (void)send("chatview.ready", json::Object{{"count", shown.size()}});
        while (true) {
            std::optional<ControllerEvent> event;
            {
                std::unique_lock lock(mutex_);
                wake_.wait_for(lock, chat_view_quiet,
                               [this] { return closed_ || !inbox_.empty(); });
                if (closed_) {
                    return;
                }
                if (!inbox_.empty()) {
                    event = std::move(inbox_.front());
                    inbox_.pop_front();
                }
            }
            std::vector<json::Value> rows;
            if (event) {
                std::lock_guard lock(store_->mutex);
                rows = apply(*event);
            } else if (!retries_.empty()) {
                {
                    std::lock_guard lock(store_->mutex);
                    for (const auto& [eid, count] : retries_) {
                        if (std::optional<json::Value> row = find_kept_row(*store_, eid)) {
                            rows.push_back(std::move(*row));
                        }
                    }
                }
                std::erase_if(retries_,
                              [](const auto& one) { return one.second >= chat_row_retries; });
            }
            if (!rows.empty() && !render_and_send(rows, false)) {
                return;
            }
        }
    }

    std::shared_ptr<ControlHost> host_;
    uint64_t view_;
    ChatViewParams params_;
    std::shared_ptr<ChatRowStore> store_;
    std::weak_ptr<ReplyQueue> replies_;
    std::map<uint64_t, uint32_t> retries_;  // the thread's alone
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<ControllerEvent> inbox_;
    bool closed_ = false;
    NamedThread thread_;  // last: joined before the rest goes
};

OpenedChatView open_chat_view(std::shared_ptr<ControlHost> host, uint64_t view,
                              const ChatViewParams& params, std::weak_ptr<ReplyQueue> replies,
                              std::vector<json::Value> initial) {
    auto store = std::make_shared<ChatRowStore>();
    auto run = std::make_shared<ChatViewRun>(host, view, params, store, std::move(replies));
    run->start(std::move(initial));
    json::Value answer(json::Object{{"filter", std::string(chat_view_filter_word(params.filter))},
                                    {"scale", params.scale},
                                    {"slot", params.slot},
                                    {"view", view},
                                    {"width", params.width}});
    return {ChatView{view, params.slot, params, std::move(store), std::move(host), std::move(run)},
            std::move(answer)};
}

void chat_view_offer_event(const ChatView& view, const ControllerEvent& event) {
    if ((event.topic == "chat" || event.topic == "activity") && view.run != nullptr) {
        view.run->offer(event);
    }
}

MethodOutcome chat_view_frames(const ChatView& view, const json::Value& params) {
    const uint64_t* eid = whole(params.find("eid"));
    if (eid == nullptr) {
        return refused("eid is the row's eid");
    }
    const uint64_t* fps_given = whole(params.find("fps"));
    const uint64_t* ms_given = whole(params.find("ms"));
    const uint64_t fps = fps_given != nullptr ? *fps_given : 15;
    const uint64_t ms = ms_given != nullptr ? *ms_given : 1000;
    if (fps < 1 || fps > 30 || ms < 100 || ms > 3000) {
        return refused("fps is 1 to 30 and ms 100 to 3000");
    }
    std::optional<json::Value> row;
    std::optional<uint64_t> number;
    {
        std::lock_guard lock(view.store->mutex);
        row = find_kept_row(*view.store, *eid);
        if (const auto found = view.store->numbers.find(*eid); found != view.store->numbers.end()) {
            number = found->second;
        }
    }
    if (!row) {
        return refused("that row isn't in this view (it's older than the view keeps)", not_open);
    }
    if (json::Object* fields = row->if_object()) {
        fields->insert_or_assign("_alt", number.has_value() && *number % 2 == 1);
    }
    HostAnswer answer =
        view.host->render_chat(json::Object{{"frames", json::Object{{"fps", fps}, {"ms", ms}}},
                                            {"rows", json::Array{std::move(*row)}},
                                            {"scale", view.params.scale},
                                            {"width", view.params.width}});
    if (!answer) {
        return refused(answer.error(), unavailable_code);
    }
    json::Value frames = json::Array{};
    if (json::Object* fields = answer->if_object()) {
        if (auto rows = fields->find("rows"); rows != fields->end()) {
            if (json::Array* list = rows->second.if_array(); list != nullptr && !list->empty()) {
                if (json::Object* first = (*list)[0].if_object()) {
                    if (auto given = first->find("frames"); given != first->end()) {
                        frames = std::move(given->second);
                    }
                }
            }
        }
    }
    return json::Value(json::Object{{"eid", *eid}, {"fps", fps}, {"frames", std::move(frames)}});
}

size_t remove_chat_view(std::vector<ChatView>& views, uint64_t view) {
    return std::erase_if(views, [view](const ChatView& one) { return one.view == view; });
}

size_t remove_chat_views_in_slot(std::vector<ChatView>& views, std::string_view slot) {
    return std::erase_if(views, [slot](const ChatView& one) { return one.slot == slot; });
}

}  // namespace tandra::control
