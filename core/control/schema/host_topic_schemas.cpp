#include "control/schema/host_topic_schemas.h"

#include <utility>

#include "control/schema/schema_builders.h"

namespace tandra::control {

namespace {

json::Value described(std::string_view description, json::Value schema) {
    return schema_with_description(description, std::move(schema));
}

json::Value nullable_text(std::string_view description) {
    return described(description, nullable_schema(string_schema()));
}

}  // namespace

json::Value collections_state_schema() {
    json::Value item = schema_with_title(
        "CollectionRef",
        object_schema({{"id", string_schema()}, {"name", string_schema()}}, {"id", "name"}));
    return schema_with_title(
        "CollectionsState",
        object_schema({{"current", nullable_text("The open collection's id.")},
                       {"current_name", nullable_schema(string_schema())},
                       {"items", map_schema(std::move(item))}},
                      {"current", "current_name", "items"}));
}

json::Value theme_state_schema() {
    json::Value appearance =
        nullable_schema(schema_with_title("ThemeAppearance", string_enum_schema({"dark", "light"})));
    return schema_with_title(
        "ThemeState",
        object_schema(
            {{"id", nullable_text("The active theme's id (studio-dark, studio-light, or one the "
                                  "person made or installed).")},
             {"name", nullable_schema(string_schema())},
             {"appearance", described("dark or light.", std::move(appearance))},
             {"revision", described("Goes up each time the theme changes (another theme, a saved "
                                    "edit, a color dragged in Theme Studio).",
                                    integer_schema())},
             {"tokens",
              described("Every token by name (docs/THEMING.md), resolved: colors as #rrggbbaa, "
                        "sizes in pixels and weights as numbers, font.family as text.",
                        map_schema(json::Object{{"type", json::Array{"string", "number"}}}))}},
            {"id", "name", "appearance", "revision", "tokens"}));
}

json::Value update_state_schema() {
    json::Value state = schema_with_title(
        "UpdateStatus",
        string_enum_schema({"idle", "checking", "available", "downloading", "ready", "error"}));
    return schema_with_title(
        "UpdateState",
        object_schema(
            {{"state",
              described("idle (nothing on offer, or not checked yet), checking, available, "
                        "downloading, ready (downloaded and verified: Studio restarts into it "
                        "when asked) or error.",
                        std::move(state))},
             {"available", described("On while an update is on offer (available, downloading "
                                     "or ready).",
                                     boolean_schema())},
             {"current_version", nullable_text("The running Studio's version.")},
             {"channel", nullable_text("The update channel: stable, beta or internal.")},
             {"latest", nullable_text("The newest version on the channel, once checked.")},
             {"version", nullable_text("The version on offer.")},
             {"date", nullable_text("Its release date.")},
             {"notes", nullable_text("Its release notes (Markdown).")},
             {"size", described("Its download's size in bytes (null when the package manager "
                                "updates Studio).",
                                nullable_schema(integer_schema()))},
             {"progress", described("0 to 1 while downloading; 1 once ready.",
                                    nullable_schema(number_schema()))},
             {"downloaded_bytes", integer_schema()},
             {"install_pending",
              described("Update now was pressed while live, recording or keeping a replay "
                        "buffer: it starts once that ends.",
                        boolean_schema())},
             {"waiting_for",
              nullable_text("What a pending install waits for (live, recording, replay buffer).")},
             {"updates_itself",
              described("This copy is updated by its package manager (Flatpak); Studio only "
                        "says there's an update.",
                        boolean_schema())},
             {"error", nullable_text("Why the last check or download failed.")},
             {"last_checked_ms", described("When the channel was last asked (Unix ms).",
                                           nullable_schema(integer_schema()))}},
            {"state", "available", "current_version", "channel", "latest", "version", "date",
             "notes", "size", "progress", "downloaded_bytes", "install_pending", "waiting_for",
             "updates_itself", "error", "last_checked_ms"}));
}

}  // namespace tandra::control
