#include "looks/chat_look_keys.h"

namespace tandra {

const QStringList& chatLookKeys() {
    static const QStringList keys{"look",
                                  "font_family",
                                  "weight",
                                  "text_size",
                                  "color",
                                  "background",
                                  "radius",
                                  "gap",
                                  "order",
                                  "align",
                                  "fade_after",
                                  "entrance",
                                  "max_rows",
                                  "emote_size",
                                  "badges",
                                  "show_chat",
                                  "show_events",
                                  "show_platform",
                                  "show_roles",
                                  "show_pronouns",
                                  "show_featured",
                                  "hide_commands",
                                  "hide_bots",
                                  "host_color",
                                  "mod_color",
                                  "vip_color",
                                  "sub_color",
                                  "alert_image_size",
                                  "alert_text.follow",
                                  "alert_text.sub",
                                  "alert_text.resub",
                                  "alert_text.gift_sub",
                                  "alert_text.support",
                                  "alert_text.redemption",
                                  "alert_text.raid"};
    return keys;
}

}  // namespace tandra
