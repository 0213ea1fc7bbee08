// The result schemas of the chat, automation, avatar, collection, card and raw-transaction methods.

#include "control/catalog/result_records.h"

namespace tandra::control::result_records {

json::Value chat_send_result() {
    json::Object fields;
    fields.emplace("sent", described("The platforms it went to.", array_schema(string_schema())));
    fields.emplace("failed",
                   described("The platforms it didn't, with why.", map_schema(string_schema())));
    return object_schema(std::move(fields), {"sent", "failed"});
}

json::Value chat_mode_result() {
    json::Object fields;
    fields.emplace("platform", string_schema());
    fields.emplace("modes", chat_modes_schema());
    return object_schema(std::move(fields), {"platform", "modes"});
}

json::Value chat_moderate_result() {
    json::Object fields;
    fields.emplace("platform", string_schema());
    fields.emplace("action", titled_enum_schema("ModerationAction", {"ban", "unban", "timeout"}));
    fields.emplace("user", described("Their login name, as sent.", string_schema()));
    return object_schema(std::move(fields), {"platform", "action", "user"});
}

json::Value chat_delete_result() {
    json::Object fields;
    fields.emplace("platform", string_schema());
    fields.emplace("message", described("The message's id, as sent.", string_schema()));
    fields.emplace("deleted", boolean_schema());
    return object_schema(std::move(fields), {"platform", "message", "deleted"});
}

json::Value chat_clear_result() {
    json::Object fields;
    fields.emplace("platform", string_schema());
    fields.emplace("cleared", boolean_schema());
    return object_schema(std::move(fields), {"platform", "cleared"});
}

json::Value automation_enable_result() {
    json::Object fields;
    fields.emplace("automation", described("The automation's id.", uuid_schema()));
    fields.emplace("enabled", boolean_schema());
    return object_schema(std::move(fields), {"automation", "enabled"});
}

json::Value automation_run_result() {
    json::Object fields;
    fields.emplace("automation", described("The automation's id.", uuid_schema()));
    fields.emplace("started", boolean_schema());
    return object_schema(std::move(fields), {"automation", "started"});
}

json::Value variable_set_result() {
    json::Object fields;
    fields.emplace("name", string_schema());
    fields.emplace("value", described("Its value now; null when forgotten.",
                                      nullable_schema(string_schema())));
    return object_schema(std::move(fields), {"name", "value"});
}

json::Value dynamic_set_variable_result() {
    json::Object fields;
    fields.emplace("variable", titled_enum_schema("DynamicVariable", {"category", "title"}));
    fields.emplace(
        "value", described("Its value now; null when cleared.", nullable_schema(string_schema())));
    return object_schema(std::move(fields), {"variable", "value"});
}

json::Value avatar_lipsync_result() {
    json::Object fields;
    fields.emplace("pairing", described("The pairing's id.", string_schema()));
    fields.emplace("name", described("Its name.", string_schema()));
    fields.emplace("enabled", described("Whether it runs now.", boolean_schema()));
    fields.emplace("changed", described("False when it already was as asked.", boolean_schema()));
    return object_schema(std::move(fields), {"pairing", "name", "enabled", "changed"});
}

json::Value collection_switch_result() {
    json::Object fields;
    fields.emplace("collection", described("The collection's id.", string_schema()));
    fields.emplace("changed", described("False when it was already open.", boolean_schema()));
    return object_schema(std::move(fields), {"collection", "changed"});
}

json::Value gpu_draw_on_result() {
    json::Object fields;
    fields.emplace("draw_on",
                   described("Draw scenes on now: auto, or the card's key.", string_schema()));
    fields.emplace(
        "applies",
        described("now (the renderer moved), when_off_air (once the stream and recording stop) or "
                  "at_start (Studio's renderer hasn't started).",
                  titled_enum_schema("DrawApplies", {"now", "when_off_air", "at_start"})));
    return object_schema(std::move(fields), {"draw_on", "applies"});
}

json::Value gpu_encode_on_result() {
    json::Object fields;
    fields.emplace("encode_on",
                   described("Encode on now: auto, software, or the card's key.", string_schema()));
    fields.emplace("applies", described("next_encode: streams and recordings started from now on.",
                                        titled_enum_schema("EncodeApplies", {"next_encode"})));
    return object_schema(std::move(fields), {"encode_on", "applies"});
}

json::Value network_stream_on_result() {
    json::Object fields;
    fields.emplace("preferred",
                   described("The card streams go out on now: auto, or its key.", string_schema()));
    fields.emplace("backup", described("The backup now: none, or its key.", string_schema()));
    fields.emplace("applies",
                   described("next_connection: each stream's next connection (a reconnect, or the "
                             "next Go Live); one that's up is never cut.",
                             titled_enum_schema("NetworkApplies", {"next_connection"})));
    return object_schema(std::move(fields), {"preferred", "backup", "applies"});
}

json::Value raw_transaction_result() {
    json::Object fields;
    fields.emplace("rev",
                   described("The scene model's revision after the change.", integer_schema()));
    return object_schema(std::move(fields), {"rev"});
}

}  // namespace tandra::control::result_records
