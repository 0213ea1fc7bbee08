// The gallery, publishing and runtime windows' one entry: a JSON request handed to the
// process-wide gallery client, the package checks or the plug-in runtimes, its answer returned
// as compact JSON.

#include <mutex>
#include <string>
#include <utility>

#include "base/unicode.h"
#include "ffi/connect/gallery_handler.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "gallery/service/gallery_service.h"
#include "json/text_reader.h"
#include "json/write.h"

namespace tandra {
namespace {

std::mutex& handler_lock() {
    static std::mutex lock;
    return lock;
}

GalleryHandler& installed_handler() {
    static GalleryHandler handler;
    return handler;
}

}  // namespace

json::Value unknown_gallery_op(const json::Value& request) {
    const json::Value* op = request.is_object() ? request.find("op") : nullptr;
    std::string quoted;
    json::append_string(quoted, op != nullptr && op->is_string() ? *op->if_string() : "");
    json::Object answer;
    answer.emplace("error", "unknown gallery op " + quoted);
    return json::Value(std::move(answer));
}

void set_gallery_handler(GalleryHandler handler) {
    std::lock_guard lock(handler_lock());
    installed_handler() = std::move(handler);
}

json::Value gallery_request(const json::Value& request) {
    GalleryHandler handler;
    {
        std::lock_guard lock(handler_lock());
        handler = installed_handler();
    }
    return handler ? handler(request) : gallery_service_answer(request);
}

}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_gallery_request(const char* request_json) {
    return guarded_entry("core_gallery_request", [&]() -> char* {
        if (request_json == nullptr || !is_valid_utf8(request_json)) {
            return error_reply("bad arguments");
        }
        auto request = json::parse_json_value(request_json);
        if (!request) {
            return error_reply("the request isn't JSON");
        }
        return value_to_c_string(gallery_request(*request));
    });
}

}  // extern "C"
