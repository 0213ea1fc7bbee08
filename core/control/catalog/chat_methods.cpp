// The chat, automation, avatar, dynamic-source and collection methods.

#include "control/catalog/method_groups.h"

namespace tandra::control::catalog_methods {

MethodEntry chat_send_method() {
    return {
        .id = "chat.send",
        .name = "Send a chat message",
        .description =
            "Sends a message to the chats lit under All in the chat panel (the same \"Sends to\" "
            "row), or to the platforms given. Limited to a few messages a minute per connection.",
        .group = "Chat",
        .params =
            {
                {.name = "text",
                 .kind = kinds::Text{500},
                 .required = true,
                 .description = "The message."},
                {.name = "platforms",
                 .kind = kinds::ChoiceList{{"orbisk", "twitch", "kick", "youtube", "owncast"}},
                 .required = false,
                 .description = "Where to send it; the lit chats when left out."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry chat_mode_method() {
    return {
        .id = "chat.mode",
        .name = "Chat mode",
        .description =
            "Turns a chat mode on or off: slow mode, followers-only, subscribers-only or "
            "emote-only.",
        .group = "Chat",
        .params =
            {
                {.name = "platform",
                 .kind = kinds::Choice{{"orbisk"}},
                 .required = true,
                 .description = "The platform."},
                {.name = "mode",
                 .kind = kinds::Choice{{"slow", "followers", "subscribers", "emotes"}},
                 .required = true,
                 .description = "Which mode."},
                {.name = "set",
                 .kind = kinds::Choice{{"on", "off", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "On, off, or toggle."},
                {.name = "seconds",
                 .kind = kinds::Integer{1, 1800, "s"},
                 .required = false,
                 .description = "Slow mode's wait between messages (default 30)."},
            },
        .state = StateLink{.topic = "chat",
                           .map = "modes",
                           .key_param = "platform",
                           .shape = "object",
                           .description = "The platform's modes: {slow_seconds, followers_only, "
                                          "subscribers_only, emote_only}."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry chat_moderate_method() {
    return {
        .id = "chat.moderate",
        .name = "Ban or time out",
        .description =
            "Bans, unbans or times out a person in a platform's chat. Every parameter is explicit: "
            "there are no defaults.",
        .group = "Chat",
        .params =
            {
                {.name = "platform",
                 .kind = kinds::Choice{{"orbisk", "twitch", "kick", "youtube"}},
                 .required = true,
                 .description = "The platform."},
                {.name = "action",
                 .kind = kinds::Choice{{"ban", "unban", "timeout"}},
                 .required = true,
                 .description = "What to do."},
                {.name = "user",
                 .kind = kinds::Text{100},
                 .required = true,
                 .description = "Their login name on that platform."},
                {.name = "seconds",
                 .kind = kinds::Integer{1, 1209600, "s"},
                 .required = false,
                 .description = "A timeout's length (required for timeout)."},
            },
        .controllers = {ControllerKind::key},
        .destructive = true,
    };
}

MethodEntry chat_emotes_method() {
    return {
        .id = "chat.emotes",
        .name = "Emote picker",
        .description =
            "The emote picker's tabs as Studio's picker builds them: one per connected platform "
            "that can send and has emotes, each with its look (style), its sections in that "
            "platform's order, every emote's pictures, lock state and the text a pick inserts. "
            "With query, the search hits too. For a remote's composer.",
        .group = "Chat",
        .params =
            {
                {.name = "platforms",
                 .kind = kinds::ChoiceList{{"orbisk", "twitch", "kick", "youtube", "owncast"}},
                 .required = false,
                 .description = "The tabs to build; every connected platform when left out."},
                {.name = "query",
                 .kind = kinds::Text{100},
                 .required = false,
                 .description = "Search these tabs, ranked as the picker ranks (exact, starts "
                                "with, a word starting with, anywhere)."},
                {.name = "prefs",
                 .kind = kinds::Json{},
                 .required = false,
                 .description = "The remote's own recents and favorites "
                                "({\"platforms\":{\"twitch\":{\"recent\":[emote…],\"favourites\":["
                                "emote…]}}}), so its tabs start with them."},
            },
        .controllers = {ControllerKind::key},
    };
}

MethodEntry chat_delete_method() {
    return {
        .id = "chat.delete",
        .name = "Delete a message",
        .description =
            "Deletes one chat message for everyone, as the Chat dock's Delete message does. The "
            "message is a chat row's native_id (from the chat topic's events or the chat view).",
        .group = "Chat",
        .params =
            {
                {.name = "platform",
                 .kind = kinds::Choice{{"orbisk", "twitch", "kick", "youtube", "owncast"}},
                 .required = true,
                 .description = "The platform."},
                {.name = "message",
                 .kind = kinds::Text{200},
                 .required = true,
                 .description = "The message's id on that platform (a chat row's native_id)."},
            },
        .controllers = {ControllerKind::key},
        .destructive = true,
    };
}

MethodEntry chat_clear_method() {
    return {
        .id = "chat.clear",
        .name = "Clear chat",
        .description =
            "Clears a platform's chat for everyone. Viewers see every message go, so it needs "
            "\"confirm\": true; a key should also ask for a long press.",
        .group = "Chat",
        .params =
            {
                {.name = "platform",
                 .kind = kinds::Choice{{"orbisk", "twitch"}},
                 .required = true,
                 .description = "The platform."},
                {.name = "confirm",
                 .kind = kinds::Bool{},
                 .required = true,
                 .description = "Must be true."},
            },
        .controllers = {ControllerKind::key},
        .destructive = true,
    };
}

MethodEntry automation_run_method() {
    return {
        .id = "automation.run",
        .name = "Run an automation",
        .description = "Runs an automation now, whatever its trigger (its Run button).",
        .group = "Automations",
        .params =
            {
                {.name = "automation",
                 .kind = kinds::Automation{},
                 .required = true,
                 .description = "The automation.",
                 .choices = "automations"},
            },
        .state = StateLink{.topic = "automations",
                           .map = "items",
                           .key_param = "automation",
                           .field = "enabled",
                           .shape = "bool",
                           .description = "On while the automation is enabled."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry automation_enable_method() {
    return {
        .id = "automation.enable",
        .name = "Turn an automation on or off",
        .description =
            "Turns an automation on (it runs when its trigger fires), off, or the other way.",
        .group = "Automations",
        .params =
            {
                {.name = "automation",
                 .kind = kinds::Automation{},
                 .required = true,
                 .description = "The automation.",
                 .choices = "automations"},
                {.name = "mode",
                 .kind = kinds::Choice{{"on", "off", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "On, off, or toggle."},
            },
        .state = StateLink{.topic = "automations",
                           .map = "items",
                           .key_param = "automation",
                           .field = "enabled",
                           .shape = "bool",
                           .description = "On while the automation is enabled."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry variable_set_method() {
    return {
        .id = "variable.set",
        .name = "Set a variable",
        .description =
            "Sets an automation variable: what {var:name} shows in a text layer and an "
            "automation's If can check. Empty forgets it. Kept by Studio across restarts.",
        .group = "Automations",
        .params =
            {
                {.name = "name",
                 .kind = kinds::Text{64},
                 .required = true,
                 .description = "Its name: letters, digits, spaces and _ - . :"},
                {.name = "value",
                 .kind = kinds::Text{4096},
                 .required = false,
                 .description = "Its value; empty or left out forgets it."},
            },
        .state = StateLink{.topic = "variables",
                           .map = "items",
                           .key_param = "name",
                           .field = "value",
                           .shape = "string",
                           .description = "The variable's value."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry avatar_lipsync_method() {
    return {
        .id = "avatar.lipsync",
        .name = "Avatar lip sync",
        .description =
            "Turns a lip-sync pairing on or off: a voice moving an avatar's mouth in an avatar app "
            "over VMC (Settings › Avatars). Off, the avatar's mouth closes and Studio stops "
            "sending to it. Needs Avatars turned on (Settings › Advanced › Avatars).",
        .group = "Avatars",
        .params =
            {
                {.name = "pairing",
                 .kind = kinds::Text{80},
                 .required = true,
                 .description = "The pairing: its id, or its name (\"Vossa → Warudo Vossa\"); "
                                "choices from the avatars topic."},
                {.name = "mode",
                 .kind = kinds::Choice{{"on", "off", "toggle"}},
                 .required = false,
                 .default_value = ParamDefault{std::string_view("toggle")},
                 .description = "On, off, or toggle."},
            },
        .state = StateLink{.topic = "avatars",
                           .map = "items",
                           .key_param = "pairing",
                           .field = "enabled",
                           .shape = "bool",
                           .description = "On while the pairing runs."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry dynamic_set_variable_method() {
    return {
        .id = "dynamic.set_variable",
        .name = "Set a Dynamic Sources variable",
        .description =
            "Sets a variable Dynamic Sources choose by: the category or the title (the date and "
            "time is the computer's clock). This changes what Dynamic Sources show without "
            "changing the stream's category or title on any platform.",
        .group = "Dynamic Sources",
        .params =
            {
                {.name = "variable",
                 .kind = kinds::Choice{{"category", "title"}},
                 .required = true,
                 .description = "Which variable."},
                {.name = "value",
                 .kind = kinds::Text{200},
                 .required = true,
                 .description =
                     "Its value: a category's name or Orbisk slug, or a title; empty clears it."},
            },
        .state = StateLink{.topic = "dynamic",
                           .field = "category",
                           .shape = "string",
                           .description = "The category Dynamic Sources match against."},
        .controllers = {ControllerKind::key},
    };
}

MethodEntry collection_switch_method() {
    return {
        .id = "collection.switch",
        .name = "Switch scene collection",
        .description =
            "Opens another scene collection, as Studio's collection menu does: its scenes, sources "
            "and automations take the place of the open one's.",
        .group = "Collections",
        .params =
            {
                {.name = "collection",
                 .kind = kinds::Collection{},
                 .required = true,
                 .description = "The collection.",
                 .choices = "collections"},
            },
        .state = StateLink{.topic = "collections",
                           .field = "current",
                           .equals_param = "collection",
                           .shape = "bool",
                           .description = "On while this collection is open."},
        .controllers = {ControllerKind::key},
    };
}

}  // namespace tandra::control::catalog_methods
