#include "control/schema/record_schemas.h"

#include <string>
#include <string_view>
#include <vector>

#include "control/schema/schema_builders.h"

namespace tandra::control {

namespace {

json::Value record_described(std::string_view description, json::Value schema) {
    return schema_with_description(description, std::move(schema));
}

json::Value titled(std::string_view title, json::Object fields,
                   const std::vector<std::string>& required) {
    return schema_with_title(title, object_schema(std::move(fields), required));
}

json::Value titled_words(std::string_view title, const std::vector<std::string>& words) {
    return schema_with_title(title, string_enum_schema(words));
}

json::Value icon_variant(const char* tag, const char* member, const char* description) {
    json::Object fields;
    fields.emplace("t", json::Object{{"const", tag}});
    fields.emplace(member, record_described(description, string_schema()));
    return object_schema(std::move(fields), {"t", member});
}

json::Value section_icon_schema() {
    json::Array variants;
    variants.push_back(icon_variant("mark", "platform", "A platform's mark."));
    variants.push_back(
        icon_variant("service", "service", "An emote service's mark: 7tv, bttv or ffz."));
    variants.push_back(
        icon_variant("image", "url", "A channel's avatar, or an emote standing for its set."));
    variants.push_back(icon_variant("glyph", "text", "A unicode emoji."));
    variants.push_back(
        icon_variant("symbol", "name", "A Lucide icon's name (star, clock, smile\u2026)."));
    variants.push_back(
        icon_variant("initial", "text", "A name's first letter, when there's no picture."));
    return json::Object{{"oneOf", std::move(variants)}, {"title", "EmoteSectionIcon"}};
}

json::Value pick_emote_schema() {
    json::Object fields;
    fields.emplace("code", record_described("Its name, bare (no colons).", string_schema()));
    fields.emplace(
        "insert",
        record_described("What a pick puts in the composer (Orbisk's 7TV as :code:, Kick's as "
                         "[emote:ID:NAME], Owncast's as :name:, the rest bare).",
                         string_schema()));
    fields.emplace("id", record_described("Its id with its service (a unicode emoji: the emoji).",
                                          string_schema()));
    fields.emplace("source",
                   record_described("Whose emote: orbisk, 7tv, bttv, ffz, twitch, kick, owncast "
                                    "or emoji.",
                                    string_schema()));
    fields.emplace("platform", record_described("The tab it's picked from.", string_schema()));
    fields.emplace("urls",
                   record_described("Its 1x, 2x and 4x pictures (fewer when the service has fewer; "
                                    "none for a unicode emoji).",
                                    array_schema(string_schema())));
    fields.emplace("glyph", record_described("A unicode emoji, drawn with the system's emoji font.",
                                             string_schema()));
    fields.emplace("animated", boolean_schema());
    fields.emplace("zero_width",
                   record_described("Drawn on top of the emote before it.", boolean_schema()));
    fields.emplace("locked",
                   record_described("Why it can't be used, in its platform's words; absent when "
                                    "usable.",
                                    string_schema()));
    fields.emplace("detail",
                   record_described("Where it's from, for the long-press card (\"7TV \u00b7 "
                                    "Channel\", \"Subscriber\").",
                                    string_schema()));
    fields.emplace("span",
                   record_described("The composer remembers it as an emote (every platform emote; "
                                    "not a unicode emoji), so each platform's copy can leave it "
                                    "out where it doesn't show.",
                                    boolean_schema()));
    return titled("PickEmote", std::move(fields),
                  {"code", "insert", "id", "source", "platform", "urls", "animated", "zero_width",
                   "detail", "span"});
}

json::Value emote_section_schema() {
    json::Object fields;
    fields.emplace("key",
                   record_described("Stable within the tab (the section rail, a scroll position).",
                                    string_schema()));
    fields.emplace("title", string_schema());
    fields.emplace("icon", section_icon_schema());
    fields.emplace("kind",
                   record_described("favourites, recent, channel, subscription, follower, global, "
                                    "emoji, thirdparty, collection or raid.",
                                    string_schema()));
    fields.emplace("locked", record_described("Every emote in it is locked (its header says why).",
                                              boolean_schema()));
    fields.emplace("note", string_schema());
    fields.emplace(
        "accent",
        record_described("The ring of its disc on the rail, #RRGGBB: on Orbisk a creator's set "
                         "wears the creator's profile accent (Orbisk gold #D4AF37 when the "
                         "creator has none) and the service's own sets its website's colours; "
                         "absent, the ring is quiet.",
                         string_schema()));
    fields.emplace("emotes", array_schema(pick_emote_schema()));
    return titled("EmoteSection", std::move(fields),
                  {"key", "title", "icon", "kind", "locked", "emotes"});
}

json::Value picker_style_schema() {
    json::Object fields;
    fields.emplace("look",
                   record_described("Which platform's look: orbisk, twitch, kick, youtube or "
                                    "owncast.",
                                    string_schema()));
    fields.emplace("accent",
                   record_described("The platform's own color (tab pill, underline, focus, rail "
                                    "markers), never a background.",
                                    string_schema()));
    fields.emplace("cell", record_described("One cell, px.", integer_schema()));
    fields.emplace("emote", record_described("The picture inside it, px.", integer_schema()));
    fields.emplace("gap", record_described("Between cells, px.", integer_schema()));
    fields.emplace("radius",
                   record_described("The hover and focus shape's corner radius (cell / 2 is "
                                    "round).",
                                    integer_schema()));
    fields.emplace("tiles", record_described("Cells drawn as tiles with a border at rest (Orbisk).",
                                             boolean_schema()));
    fields.emplace("header",
                   record_described("Section headers: caps (Orbisk), bold (avatar and name: "
                                    "Twitch, Kick) or plain (YouTube).",
                                    string_schema()));
    fields.emplace("rail",
                   record_described("The section rail: left (Twitch), top (Kick, YouTube), discs "
                                    "(Orbisk) or none.",
                                    string_schema()));
    fields.emplace("lock",
                   record_described("How a locked emote looks: badge (Orbisk, Twitch) or veil "
                                    "(Kick).",
                                    string_schema()));
    return titled(
        "EmotePickerStyle", std::move(fields),
        {"look", "accent", "cell", "emote", "gap", "radius", "tiles", "header", "rail", "lock"});
}

json::Value all_disc_schema() {
    json::Object fields;
    fields.emplace("sections",
                   record_described("The keys of the sections ALL shows (not the emoji or 7TV).",
                                    array_schema(string_schema())));
    fields.emplace("accent", record_described("Its ring, #RRGGBB.", string_schema()));
    return record_described(
        "The Orbisk tab's ALL disc, first on its rail and open by default as on Orbisk's own "
        "picker: the discs filter the grid, ALL showing the listed sections in order under their "
        "headers and any other disc only its own section, without a header. Absent, the rail "
        "scrolls one long grid.",
        titled("EmoteAllDisc", std::move(fields), {"sections", "accent"}));
}

json::Value emote_tab_schema() {
    json::Object fields;
    fields.emplace("platform", string_schema());
    fields.emplace("style", picker_style_schema());
    fields.emplace("sections", array_schema(emote_section_schema()));
    fields.emplace("notes",
                   record_described("Quiet notes under the grid (a service that couldn't be "
                                    "reached).",
                                    array_schema(string_schema())));
    fields.emplace("needs_sign_in",
                   record_described("Twitch: this sign-in can't list the person's own "
                                    "emotes yet.",
                                    boolean_schema()));
    fields.emplace("count",
                   record_described("How many emotes it has, each once, for the tab's label.",
                                    integer_schema()));
    fields.emplace("all", all_disc_schema());
    return titled("EmoteTab", std::move(fields),
                  {"platform", "style", "sections", "notes", "needs_sign_in", "count"});
}

json::Value emote_hit_schema() {
    json::Object fields;
    fields.emplace("platform", string_schema());
    fields.emplace("section",
                   record_described("Index into that tab's sections.", integer_schema()));
    fields.emplace("emote",
                   record_described("Index into that section's emotes.", integer_schema()));
    return titled("EmoteHit", std::move(fields), {"platform", "section", "emote"});
}

}  // namespace

json::Value output_report_schema() {
    return json::Object{
        {"additionalProperties", true},
        {"description",
         "What the output reported. ok is true when it did what was asked; a recording's path is "
         "where it's being saved. Other fields describe the output and vary by kind."},
        {"properties", json::Object{{"ok", boolean_schema()}, {"path", string_schema()}}},
        {"title", "OutputReport"},
        {"type", "object"}};
}

json::Value destination_health_schema() {
    json::Object fields;
    auto nullable = [](std::string_view description, json::Value schema) {
        return record_described(description, nullable_schema(std::move(schema)));
    };
    fields.emplace("state",
                   titled_words("StreamStatus", {"offline", "delayed", "connecting", "live",
                                                 "reconnecting", "stopping", "refused", "error"}));
    fields.emplace("kbps", nullable("The bitrate in kbit/s, while live.", number_schema()));
    fields.emplace("loss", nullable("Packet loss, 0 to 1, while live.", number_schema()));
    fields.emplace("rtt_ms", nullable("Round trip in milliseconds, while live.", number_schema()));
    fields.emplace("reconnects", integer_schema());
    fields.emplace("error", nullable("Why it stopped going out (state error: refused, failed, or "
                                     "stopped with an error).",
                                     string_schema()));
    fields.emplace("note", nullable("What's happening now, in words (a reconnect in progress).",
                                    string_schema()));
    fields.emplace("reconnect_attempt",
                   nullable("The reconnect attempt under way while reconnecting (0: none).",
                            integer_schema()));
    fields.emplace("seconds", record_described("How long it's been live.", integer_schema()));
    fields.emplace("send_kbps", nullable("What the sender is pushing now in kbit/s, while live.",
                                         number_schema()));
    fields.emplace("fps", nullable("Frames per second being sent, while live.", number_schema()));
    fields.emplace("protocol", nullable("How it's being sent: whip, quillet, rtmps, rtmp or srt.",
                                        titled_words("StreamProtocol",
                                                     {"whip", "quillet", "rtmps", "rtmp", "srt"})));
    fields.emplace("frames_published",
                   nullable("Frames handed to the network so far (Quillet).", number_schema()));
    fields.emplace("frames_dropped",
                   nullable("Frames the sending library lost (Quillet): ones the ingest subscribed "
                            "to and never got. Frames for tracks not subscribed yet, or before a "
                            "video track's first keyframe, are not counted.",
                            number_schema()));
    fields.emplace("dropped", nullable("Frames Studio dropped before sending.", number_schema()));
    fields.emplace("delay_secs", nullable("The stream delay in seconds (0: none): viewers see "
                                          "everything this much later.",
                                          integer_schema()));
    fields.emplace("delay_starts_in",
                   nullable("Seconds until viewers see the first of a delayed stream; 0 once they "
                            "do.",
                            integer_schema()));
    fields.emplace("stopping_in",
                   nullable("Stopping: seconds until the delay has played out and the "
                            "stream ends.",
                            integer_schema()));
    fields.emplace(
        "network",
        nullable("The network card its connection goes out on (Settings \u203a Advanced "
                 "\u203a Network cards), \"(backup)\" after its name on the backup; null "
                 "on the system's default network.",
                 string_schema()));
    fields.emplace("network_note",
                   nullable("Why it isn't on the card chosen, when it isn't: the card is gone, "
                            "unplugged or has no address, or the protocol (SRT) can't be sent on a "
                            "chosen card.",
                            string_schema()));
    return titled("DestinationHealth", std::move(fields), {"state"});
}

json::Value emote_picker_schema() {
    json::Object fields;
    fields.emplace("platforms",
                   record_described("Every connected platform with a picker, Orbisk first, "
                                    "then by name.",
                                    array_schema(string_schema())));
    fields.emplace("tabs", array_schema(emote_tab_schema()));
    fields.emplace("hits",
                   record_described("With query: the matches, best first, the tabs' order kept "
                                    "within a rank.",
                                    array_schema(emote_hit_schema())));
    return object_schema(std::move(fields), {"platforms", "tabs"});
}

json::Value raid_linked_channel_schema() {
    json::Object fields;
    fields.emplace("platform", record_described("Where it is: twitch or kick.", string_schema()));
    fields.emplace("id",
                   record_described("That platform's id for the channel (matched on this, not the "
                                    "name).",
                                    string_schema()));
    fields.emplace("login", record_described("Its name there.", string_schema()));
    fields.emplace("display_name", record_described("Its name as shown.", string_schema()));
    return titled("RaidLinkedChannel", std::move(fields),
                  {"platform", "id", "login", "display_name"});
}

json::Value raid_also_live_target_schema() {
    json::Object fields;
    fields.emplace("id", record_described("The platform's id for the channel.", string_schema()));
    fields.emplace(
        "login",
        record_described("The name the platform raids by (raid.start's target).", string_schema()));
    fields.emplace("display_name", record_described("The name as shown.", string_schema()));
    fields.emplace("avatar",
                   record_described("An avatar picture (https), or empty.", string_schema()));
    fields.emplace("category",
                   record_described("What they're streaming, or empty.", string_schema()));
    fields.emplace("title", record_described("The stream's title.", string_schema()));
    fields.emplace("viewers", record_described("Watching now.", integer_schema()));
    fields.emplace(
        "linked",
        record_described("Their other channels, by explicit link only: a Orbisk channel's "
                         "connected Twitch/Kick account its owner shared for raid matching. "
                         "Never a name guess.",
                         array_schema(raid_linked_channel_schema())));
    return titled(
        "RaidAlsoLiveTarget", std::move(fields),
        {"id", "login", "display_name", "avatar", "category", "title", "viewers", "linked"});
}

json::Value raid_also_live_schema() {
    json::Object fields;
    fields.emplace("platform", record_described("Where they're also live.", string_schema()));
    fields.emplace("platform_name",
                   record_described("The platform's name as shown.", string_schema()));
    fields.emplace("target",
                   record_described("Their channel there (raid.start's targets take it as is).",
                                    raid_also_live_target_schema()));
    fields.emplace(
        "match",
        record_described(
            "linked: an explicit link (a connected account its owner shared). likely: no "
            "link, but a near-identical name, the same game and a strongly matching title. "
            "possible: something matches, not all of it; confirm it's them.",
            titled_words("RaidMatch", {"linked", "likely", "possible"})));
    fields.emplace("confidence", record_described("0 to 1 (1 for a link).", number_schema()));
    fields.emplace("reasons",
                   record_described("Why, each in a few words: \"Same name\", \"Same game\", "
                                    "\"The titles match\", \"But a different game\".",
                                    array_schema(string_schema())));
    fields.emplace("summary",
                   record_described("The reasons as one sentence: \"Same name and same game, "
                                    "and the titles match\".",
                                    string_schema()));
    fields.emplace("prechecked",
                   record_described("Studio offers it checked: linked or likely only, never a "
                                    "weaker match.",
                                    boolean_schema()));
    return titled("RaidAlsoLive", std::move(fields),
                  {"platform", "platform_name", "target", "match", "confidence", "reasons",
                   "summary", "prechecked"});
}

json::Value raid_target_schema() {
    json::Value target = schema_with_title("RaidTarget", raid_also_live_target_schema());
    json::Object& properties = *(*target.if_object())["properties"].if_object();
    properties.emplace(
        "also_live",
        record_described("With raid.targets' also_live: this person live on your other "
                         "connected platforms, at most one per platform (left out "
                         "otherwise).",
                         array_schema(raid_also_live_schema())));
    return target;
}

json::Value raid_leg_status_schema() {
    json::Object fields;
    fields.emplace("platform", record_described("Where it's raiding.", string_schema()));
    fields.emplace("platform_name",
                   record_described("The platform's name as shown.", string_schema()));
    fields.emplace("target", record_described("Who it's raiding there.", raid_target_schema()));
    fields.emplace("phase", record_described("counting_down, sent, cancelled or failed.",
                                             titled_words("RaidPhase", {"counting_down", "sent",
                                                                        "cancelled", "failed"})));
    fields.emplace("ends_at_ms",
                   record_described("When its countdown ends (epoch ms), while counting down.",
                                    nullable_schema(integer_schema())));
    fields.emplace("seconds_left",
                   record_described("Seconds until it goes out, while counting down.",
                                    nullable_schema(integer_schema())));
    fields.emplace("viewers", record_described("How many went along, once sent.",
                                               nullable_schema(integer_schema())));
    fields.emplace("note", record_described("Why it was cancelled or failed, or something to know.",
                                            nullable_schema(string_schema())));
    fields.emplace("send_now",
                   record_described("\"Raid now\" can send it early.", boolean_schema()));
    fields.emplace("via_chat",
                   record_described("Started with Orbisk's /raid chat command (an older "
                                    "Orbisk).",
                                    boolean_schema()));
    fields.emplace("message",
                   record_described("The raid card's message as you see it (Orbisk; subscriber "
                                    "message first).",
                                    string_schema()));
    fields.emplace("message_everyone", record_described("The card's message for viewers who aren't "
                                                        "subscribed, when it differs.",
                                                        string_schema()));
    fields.emplace(
        "already",
        record_described("Sent because the platform says this raid already went out (a raid to "
                         "the same channel moments before, from the website or another app); "
                         "note says so.",
                         boolean_schema()));
    return titled("RaidLegStatus", std::move(fields),
                  {"platform", "platform_name", "target", "phase", "send_now", "via_chat"});
}

json::Value raid_status_schema() {
    json::Object fields;
    fields.emplace("active", record_described("A raid is in progress (or just finished and not yet "
                                              "dismissed).",
                                              boolean_schema()));
    fields.emplace("generation",
                   record_described("Changes whenever the raid does.", integer_schema()));
    fields.emplace("platform", record_described("Where it's raiding.", string_schema()));
    fields.emplace("platform_name",
                   record_described("The platform's name as shown.", string_schema()));
    fields.emplace("target", record_described("Who it's raiding.", raid_target_schema()));
    fields.emplace(
        "phase",
        record_described("The whole raid: counting_down while any platform is; then sent (every "
                         "platform's went out), partial (some did), cancelled or failed.",
                         titled_words("RaidGroupPhase", {"counting_down", "sent", "partial",
                                                         "cancelled", "failed"})));
    fields.emplace("ends_at_ms",
                   record_described("When the countdown ends (epoch ms), while counting down.",
                                    nullable_schema(integer_schema())));
    fields.emplace(
        "seconds_left",
        record_described("Seconds until it goes out (the last platform's), while counting down.",
                         nullable_schema(integer_schema())));
    fields.emplace("viewers",
                   record_described("How many went along, once sent (all platforms together).",
                                    nullable_schema(integer_schema())));
    fields.emplace("note",
                   record_described("Why it was cancelled or failed, or something to know (the "
                                    "first platform's).",
                                    nullable_schema(string_schema())));
    fields.emplace("send_now",
                   record_described("\"Raid now\" can send it early (on at least one platform).",
                                    boolean_schema()));
    fields.emplace("via_chat",
                   record_described("Started with Orbisk's /raid chat command (an older "
                                    "Orbisk).",
                                    boolean_schema()));
    fields.emplace("message",
                   record_described("The raid card's message as you see it (Orbisk; subscriber "
                                    "message first).",
                                    string_schema()));
    fields.emplace("message_everyone", record_described("The card's message for viewers who aren't "
                                                        "subscribed, when it differs.",
                                                        string_schema()));
    fields.emplace("already",
                   record_described("Sent because the platform says the raid already went out "
                                    "(the first platform's); note says so.",
                                    boolean_schema()));
    fields.emplace("raids",
                   record_described("Each platform's raid, one per platform, sharing one "
                                    "countdown. The top-level platform, target and note are the "
                                    "first one's.",
                                    array_schema(raid_leg_status_schema())));
    return titled("RaidStatus", std::move(fields), {"active", "generation", "raids"});
}

namespace {

json::Value tagged_record(const char* tag, json::Object fields, std::vector<std::string> required) {
    fields.emplace("t", json::Object{{"const", tag}});
    required.insert(required.begin(), "t");
    return object_schema(std::move(fields), required);
}

json::Value chat_author_schema() {
    json::Object roles;
    for (const char* role : {"broadcaster", "moderator", "vip", "subscriber", "bot", "staff"}) {
        roles.emplace(role, boolean_schema());
    }
    json::Object badge;
    badge.emplace("id", string_schema());
    badge.emplace("label", record_described("Shown on hover.", string_schema()));
    badge.emplace("image", nullable_schema(string_schema()));
    badge.emplace("rotates", record_described("One of the badges that take turns in one place "
                                              "(Orbisk's badge strip); absent = false.",
                                              boolean_schema()));
    json::Object fields;
    fields.emplace("id", record_described("Their id on the platform.", string_schema()));
    fields.emplace("login", record_described("Their login name.", string_schema()));
    fields.emplace("display", record_described("Their display name.", string_schema()));
    fields.emplace("color", record_described("Their name's color, \"#RRGGBB\".",
                                             nullable_schema(string_schema())));
    fields.emplace("avatar",
                   record_described("A link to their picture.", nullable_schema(string_schema())));
    fields.emplace("pronouns", nullable_schema(string_schema()));
    fields.emplace("roles",
                   titled("ChatRoles", std::move(roles),
                          {"broadcaster", "moderator", "vip", "subscriber", "bot", "staff"}));
    fields.emplace("badges",
                   array_schema(titled("ChatBadge", std::move(badge), {"id", "label", "image"})));
    return titled("ChatAuthor", std::move(fields),
                  {"id", "login", "display", "color", "avatar", "pronouns", "roles", "badges"});
}

json::Value chat_amount_schema() {
    json::Object fields;
    fields.emplace("value", number_schema());
    fields.emplace("unit", record_described("zarns, bits, kicks, points, subs (a gift's count), "
                                            "viewers (a raid's), or a currency code such as USD "
                                            "for real money.",
                                            string_schema()));
    fields.emplace("display", record_described("As the platform shows it, such as \"1,000 bits\" "
                                               "or \"$4.99\".",
                                               string_schema()));
    fields.emplace("tier", nullable_schema(string_schema()));
    fields.emplace("months", nullable_schema(integer_schema()));
    return schema_with_title(
        "ChatAmount",
        record_described(
            "Support with a number, kept as a value and its unit, never as text read "
            "as money.",
            object_schema(std::move(fields), {"value", "unit", "display", "tier", "months"})));
}

json::Value chat_reply_to_schema() {
    json::Object fields;
    for (const char* key : {"native_id", "author", "excerpt"}) {
        fields.emplace(key, string_schema());
    }
    return titled("ChatReplyTo", std::move(fields), {"native_id", "author", "excerpt"});
}

json::Value chat_flags_schema() {
    json::Object fields;
    fields.emplace("first_message", boolean_schema());
    fields.emplace("highlighted", boolean_schema());
    fields.emplace("edited", boolean_schema());
    fields.emplace("own", record_described("Sent from this Studio.", boolean_schema()));
    fields.emplace("replay", record_described("An alert shown again on stream.", boolean_schema()));
    return titled("ChatFlags", std::move(fields),
                  {"first_message", "highlighted", "edited", "own", "replay"});
}

json::Value chat_row_state_schema() {
    json::Array forms;
    forms.push_back(tagged_record("live", {}, {}));
    json::Object deleted;
    deleted.emplace("by", nullable_schema(string_schema()));
    forms.push_back(tagged_record("deleted", std::move(deleted), {"by"}));
    return json::Object{{"oneOf", std::move(forms)},
                        {"description", "live, or deleted (with who deleted it, when known)."},
                        {"title", "ChatRowState"}};
}

}  // namespace

json::Value chat_part_schema() {
    json::Array forms;
    json::Object text;
    text.emplace("text", string_schema());
    forms.push_back(tagged_record("text", std::move(text), {"text"}));
    json::Object emote;
    emote.emplace("code", record_described("What was typed.", string_schema()));
    emote.emplace("url", record_described("The emote's picture (2x).", string_schema()));
    emote.emplace("animated", boolean_schema());
    emote.emplace("zero_width",
                  record_described("Drawn on top of the emote before it.", boolean_schema()));
    emote.emplace("source", record_described("Where it's from, such as \"7TV \u00b7 channel\".",
                                             string_schema()));
    emote.emplace("scales", record_described("Its 1x, 2x and 4x pictures, when the service has "
                                             "them.",
                                             array_schema(string_schema())));
    forms.push_back(tagged_record("emote", std::move(emote), {"code", "url", "animated"}));
    json::Object mention;
    mention.emplace("login", string_schema());
    forms.push_back(tagged_record("mention", std::move(mention), {"login"}));
    json::Object link;
    link.emplace("url", string_schema());
    forms.push_back(tagged_record("link", std::move(link), {"url"}));
    json::Object styled;
    styled.emplace("text", string_schema());
    styled.emplace("bold", boolean_schema());
    styled.emplace("italic", boolean_schema());
    forms.push_back(tagged_record("styled", std::move(styled), {"text"}));
    return json::Object{{"oneOf", std::move(forms)},
                        {"description",
                         "A piece of a message, told apart by t: text, an emote, a mention, a "
                         "link, or styled words (Orbisk chat's **bold** and *italic*)."},
                        {"title", "ChatPart"}};
}

json::Value chat_row_schema() {
    json::Object fields;
    fields.emplace("eid", record_described("Studio's number for this row, for chat.deleted and "
                                           "chat.edited.",
                                           integer_schema()));
    fields.emplace("platform", titled_words("ChatPlatform", {"orbisk", "twitch", "kick", "youtube",
                                                             "owncast", "rumble"}));
    fields.emplace("channel",
                   record_described("The channel's id on its platform.", string_schema()));
    fields.emplace("native_id", record_described("The platform's id for this message.",
                                                 nullable_schema(string_schema())));
    fields.emplace("ts", record_described("When, in Unix milliseconds.", integer_schema()));
    fields.emplace(
        "kind", titled_words("ChatRowKind",
                             {"message", "action", "system", "bot", "announcement", "follow", "sub",
                              "resub", "gift_sub", "support", "redemption", "raid", "card"}));
    fields.emplace("author", nullable_schema(chat_author_schema()));
    fields.emplace("parts", array_schema(chat_part_schema()));
    fields.emplace("text", record_described("The plain text.", string_schema()));
    fields.emplace("reply_to", nullable_schema(chat_reply_to_schema()));
    fields.emplace("amount", nullable_schema(chat_amount_schema()));
    fields.emplace("title", record_described("A card's headline: a reward's title, \"Poll "
                                             "ended\"\u2026",
                                             nullable_schema(string_schema())));
    fields.emplace("art", record_described("The platform's own picture for it (a reward's art).",
                                           nullable_schema(string_schema())));
    fields.emplace("accent", record_described("An accent color the platform gives it, "
                                              "\"#RRGGBB\".",
                                              nullable_schema(string_schema())));
    fields.emplace("flags", chat_flags_schema());
    fields.emplace("state", chat_row_state_schema());
    fields.emplace("meta", json::Object{{"description",
                                         "Anything else the platform sent that Studio doesn't "
                                         "describe yet. Any JSON; don't rely on its shape."}});
    return schema_with_title(
        "ChatRow",
        record_described("One row of chat or one activity, as Studio's chat panel shows it.",
                         object_schema(std::move(fields),
                                       {"eid", "platform", "channel", "native_id", "ts", "kind",
                                        "author", "parts", "text", "reply_to", "amount", "title",
                                        "art", "accent", "flags", "state", "meta"})));
}

}  // namespace tandra::control
