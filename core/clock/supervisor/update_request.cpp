#include "clock/supervisor/update_request.h"

#include <cstdint>
#include <utility>

#include "base/unicode.h"

namespace tandra {
namespace {

constexpr std::chrono::milliseconds default_wait{30'000};
constexpr std::chrono::milliseconds longest_wait{60'000};

json::Value error_answer(std::string text) {
    json::Object out;
    out.emplace("error", std::move(text));
    return json::Value(std::move(out));
}

json::Value apply_error(const UpdaterError& error) {
    json::Object out;
    out.emplace("error", error.text);
    out.emplace("error_kind", update_error_kind_word(error.kind));
    return json::Value(std::move(out));
}

json::Value status_answer(const UpdateRequestContext& context) {
    json::Value status = update_status_to_json_value(context.updater->status());
    json::Object& object = *status.if_object();
    std::optional<std::string> busy = context.busy();
    object.insert_or_assign("busy", busy ? json::Value(std::move(*busy)) : json::Value());
    object.insert_or_assign("base", context.base);
    return status;
}

json::Value refused_answer(const UpdateRequestContext& context, const UpdaterError& error) {
    json::Value status = status_answer(context);
    json::Object& object = *status.if_object();
    object.insert_or_assign("error", error.text);
    object.insert_or_assign("error_kind", update_error_kind_word(error.kind));
    object.insert_or_assign("refused", true);
    return status;
}

json::Value install(const UpdateRequestContext& context, bool now) {
    const UpdaterStatus status = context.updater->status();
    if (status.state == UpdateState::downloading || status.state == UpdateState::ready) {
        return status_answer(context);
    }
    // A copy its package manager updates, and a busy studio asked to install now, are refused
    // by the updater with its own texts; only an empty offer is refused here.
    if (!status.updates_itself && !status.version) {
        return refused_answer(context, {UpdateErrorKind::install,
                                        "There's no update to install: check for updates first"});
    }
    std::expected<void, UpdaterError> started = context.updater->install(now, context.busy());
    if (!started) {
        return refused_answer(context, started.error());
    }
    context.notify_remote_control();
    return status_answer(context);
}

}  // namespace

std::chrono::milliseconds update_wait_limit(std::string_view data) {
    if (data.starts_with('+')) {
        data.remove_prefix(1);
    }
    if (data.empty()) {
        return default_wait;
    }
    uint64_t ms = 0;
    for (char c : data) {
        if (c < '0' || c > '9') {
            return default_wait;
        }
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (ms > (UINT64_MAX - digit) / 10) {
            return default_wait;
        }
        ms = ms * 10 + digit;
    }
    return ms > static_cast<uint64_t>(longest_wait.count()) ? longest_wait
                                                             : std::chrono::milliseconds(ms);
}

json::Value answer_update_request(const UpdateRequestContext& context, std::string_view request,
                                  std::string_view data) {
    if (context.updater == nullptr) {
        return error_answer("updates aren't set up yet");
    }
    // Text that is not UTF-8 is taken as empty.
    if (!is_valid_utf8(request)) {
        request = {};
    }
    if (!is_valid_utf8(data)) {
        data = {};
    }
    Updater& updater = *context.updater;
    if (request == "status") {
        return status_answer(context);
    }
    if (request == "check") {
        updater.start_check();
        context.notify_remote_control();
        return status_answer(context);
    }
    if (request == "wait") {
        updater.wait_while_working(update_wait_limit(data));
        return status_answer(context);
    }
    if (request == "check_wait") {
        updater.start_check();
        updater.wait_while_working(update_wait_limit(data));
        context.notify_remote_control();
        return status_answer(context);
    }
    if (request == "cancel") {
        updater.cancel();
        return status_answer(context);
    }
    if (request == "install" || request == "install_now") {
        return install(context, request == "install_now");
    }
    if (request == "apply") {
        if (updater.status().state != UpdateState::ready) {
            return apply_error({UpdateErrorKind::install, "No update is downloaded yet"});
        }
        std::expected<InstallAction, UpdaterError> action = updater.apply();
        if (!action) {
            return apply_error(action.error());
        }
        return install_action_to_json_value(*action);
    }
    return error_answer("unknown update request " + std::string(request));
}

}  // namespace tandra
