// A Touch Portal page brought in as automations: the preview reads the page against the open
// collection, the import adds the chosen proposals as one undoable step. The conversion is the
// importer's; these entries read the arguments and word the answers.

#include <string>

#include "ffi/c_text_argument.h"
#include "ffi/core_handle.h"
#include "ffi/entry_guard.h"
#include "ffi/outcome_json.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "import-touchportal/page_conversion.h"
#include "import-touchportal/page_file.h"
#include "json/text_reader.h"
#include "json/write.h"
#include "model/collection/model_handle.h"

namespace tandra {
namespace {

std::expected<touchportal::PageImport, std::string> converted_page(TandraCore& core,
                                                                  const char* path) {
    std::expected<std::string, std::string> text = touchportal::read_page_file(c_text_argument(path));
    if (!text) {
        return std::unexpected(text.error());
    }
    std::expected<touchportal::TouchPortalPage, std::string> page =
        touchportal::read_touch_portal_page(*text);
    if (!page) {
        return std::unexpected(page.error());
    }
    const std::shared_ptr<const ModelState> model = model_snapshot(*core.model);
    return touchportal::convert_touch_portal_page(*page, *model);
}

char* touch_portal_scan(TandraCore* core, const char* path) {
    if (core == nullptr || !core->model || bad_c_text(path)) {
        return error_reply("bad arguments");
    }
    std::expected<touchportal::PageImport, std::string> converted = converted_page(*core, path);
    if (!converted) {
        return error_reply(converted.error());
    }
    Result<json::Value> answer = touchportal::page_import_to_json(*converted);
    if (!answer) {
        return error_reply(answer.error().message);
    }
    return value_to_c_string(*answer);
}

char* touch_portal_import(TandraCore* core, const char* path, const char* choices) {
    if (core == nullptr || !core->model || bad_c_text(path) || bad_c_text(choices)) {
        return error_reply("bad arguments");
    }
    std::expected<json::Value, json::ReadError> chosen =
        json::parse_json_value(c_text_argument(choices));
    if (!chosen) {
        return error_reply("choices aren't JSON: " + chosen.error().text());
    }
    std::expected<touchportal::PageImport, std::string> converted = converted_page(*core, path);
    if (!converted) {
        return error_reply(converted.error());
    }
    std::optional<Transaction> transaction =
        touchportal::chosen_rules_transaction(*converted, touchportal::read_choices(*chosen));
    if (!transaction) {
        return error_reply("nothing chosen");
    }
    return reply_to_c_string(
        transaction_outcome_json(submit_edit(*core->model, std::move(*transaction))));
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_touchportal_scan(TandraCore* core, const char* path) {
    return guarded_entry("core_touchportal_scan", [&] { return touch_portal_scan(core, path); });
}

char* core_touch_portal_preview(TandraCore* core, const char* path) {
    return guarded_entry("core_touch_portal_preview",
                         [&] { return touch_portal_scan(core, path); });
}

char* core_touchportal_import(TandraCore* core, const char* path, const char* choices) {
    return guarded_entry("core_touchportal_import",
                         [&] { return touch_portal_import(core, path, choices); });
}

char* core_touch_portal_create(TandraCore* core, const char* path, const char* choices) {
    return guarded_entry("core_touch_portal_create",
                         [&] { return touch_portal_import(core, path, choices); });
}

}  // extern "C"
