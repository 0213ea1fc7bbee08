#pragma once
// The forms the studio host's operations turn answers into: Orbisk's chat modes both ways, the
// stream-information change the editor's save takes, a saved replay clip, the avatars' pairing
// items and the status line that asks for a device reconnect.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answers/replies/pairing.h"
#include "json/value.h"
#include "model/records/automation/shot.h"
#include "output/stream/card/network_cards.h"
#include "output/stream/card/network_choice.h"
#include "web/page_health/page_status.h"

namespace tandra {

// All four modes {"emote_only", "followers_only", "slow_seconds", "subscribers_only"} from the
// service's answer: "slow_seconds" is its "slowModeSeconds" when that is a whole number above 0
// and "slowMode" is not false (absent or not a flag counts as on), else null; a flag that is
// absent or not a boolean is false.
json::Value chat_modes_from_service(const json::Value& answer);

// The service body for the modes a client sent: "slow_seconds" as a whole number N gives
// "slowMode" (N is not 0) and "slowModeSeconds" N; each flag given as a boolean gives its
// camelCase member; everything else, and a value that is no object, gives nothing.
json::Value chat_modes_to_service(const json::Value& modes);

// {"platforms", "record"} and, when "orbisk" is among the platforms, "orbisk": {"description"
// and "languages" from the channel as the service holds it (empty when unknown),
// "extras_changed": false, "sessionTags": the record's tags as slugs}.
json::Value stream_info_change_request(const json::Value& record,
                                       const std::vector<std::string>& platforms,
                                       const json::Value& orbisk_channel);

// {"bytes", "frames", "path", "seconds", "vertical_path"} from the replay saver's answer: the
// counts as whole numbers (0 when missing), "seconds" rounded to the thousandth, halves away
// from zero (null when it is not a finite number), "vertical_path" null when no vertical clip
// was saved.
json::Value replay_clip_answer(const json::Value& saved);

// The file naming remote control hands over ("date", "random", or "pattern:" and the pattern as
// the client gave it) as the screenshot service and the replay saver read it; any other word is
// the date.
ShotName shot_name_from_word(std::string_view naming);
// The replay saver's "name" option for a naming: "date", "random" or {"pattern": text}.
json::Value replay_name_option(const ShotName& name);
// A remote screenshot's save settings from its naming, its format ("png", or "jpeg:" and the
// quality, held to 1..100; any other word is PNG) and its fit box ("" for full resolution, else
// "<width>x<height>", each held to 16..16384; a box that doesn't read is full resolution).
ShotSave shot_save_from_words(std::string_view naming, std::string_view format,
                              std::string_view fit);

// The pairings of the avatar status by id, each {"enabled", "name", "protocol", "source",
// "source_name", "state", "target"} with what the running lip-sync reports of it ("off" while
// it does not run); {} while the feature is off.
json::Object avatar_items(const json::Value& status, const json::Value& running);

// {"cards", "choice"}: every card that is not a loopback and has a usable address (not
// 0.0.0.0, ::, 169.254/16 or fe80::/10), as {"addresses" (IPv4 first, none twice), "index",
// "key", "name", "streams" (it is up with a link, so a stream could leave by it), "up"}; the
// choice as {"backup": {"key", "name"} or "none", "preferred": {"key", "name"} or "auto"}. The
// card list's own JSON form, for remote control.
json::Value network_cards_report(const output::stream::NetworkCards& cards,
                                 const output::stream::NetworkChoice& choice);

// The pairings of the avatar status, as the settings read them; none that do not read.
std::vector<Pairing> avatar_status_pairings(const json::Value& status);
// The status's feature switch: only a true "feature" is on.
bool avatar_feature_on(const json::Value& status);

// A browser page's record as the "web" topic shows it: the page's short status with its
// "status" written as "state" ("loading", "ok" or "failed").
json::Value page_status(const web::PageLook& page);

// A source's status line that ends "Reconnect to use it".
bool status_asks_reconnect(std::string_view text);

}  // namespace tandra
