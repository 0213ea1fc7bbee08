#include "inspector/sections/chat_overlay/chat_themes_built_in.h"

#include <QColor>
#include <QCoreApplication>

#include "sources/typed_values.h"

namespace tandra {

namespace {

QString trTheme(const char* text) {
    return QCoreApplication::translate("tandra::ChatThemes", text);
}

QJsonObject colour(double r, double g, double b, double a) {
    return typedColor(QColor::fromRgbF(static_cast<float>(r), static_cast<float>(g),
                                       static_cast<float>(b), static_cast<float>(a)));
}

QJsonObject number(double value) {
    return typedFloat(value);
}

}  // namespace

QList<ChatTheme> builtInChatThemes() {
    const QJsonObject white = colour(1, 1, 1, 1);
    return {
        {trTheme("Bubbles"),
         {{"look", typedEnum("bubbles")},
          {"weight", number(500)},
          {"text_size", number(0.026)},
          {"color", white},
          {"background", colour(0.07, 0.07, 0.09, 0.72)},
          {"radius", number(0.012)},
          {"gap", number(0.007)},
          {"entrance", typedEnum("slide")},
          {"fade_after", number(0)},
          {"emote_size", number(1.3)}}},
        {trTheme("Over gameplay"),
         {{"look", typedEnum("lines")},
          {"weight", number(700)},
          {"text_size", number(0.028)},
          {"color", white},
          {"gap", number(0.004)},
          {"entrance", typedEnum("fade")},
          {"fade_after", number(30)},
          {"emote_size", number(1.3)},
          {"hide_commands", typedBool(true)}}},
        {trTheme("Panel"),
         {{"look", typedEnum("panel")},
          {"weight", number(500)},
          {"text_size", number(0.025)},
          {"color", colour(0.95, 0.95, 0.97, 1)},
          {"background", colour(0.05, 0.05, 0.07, 0.86)},
          {"radius", number(0.016)},
          {"gap", number(0.006)},
          {"entrance", typedEnum("fade")},
          {"fade_after", number(0)},
          {"emote_size", number(1.3)}}},
        {trTheme("Big and bold"),
         {{"look", typedEnum("bubbles")},
          {"weight", number(800)},
          {"text_size", number(0.034)},
          {"color", white},
          {"background", colour(0.1, 0.06, 0.18, 0.82)},
          {"radius", number(0.02)},
          {"gap", number(0.009)},
          {"entrance", typedEnum("pop")},
          {"emote_size", number(1.6)}}},
        {trTheme("Alerts"),
         {{"look", typedEnum("bubbles")},
          {"weight", number(800)},
          {"text_size", number(0.04)},
          {"color", white},
          {"background", colour(0.09, 0.06, 0.16, 0.92)},
          {"radius", number(0.022)},
          {"gap", number(0.01)},
          {"entrance", typedEnum("pop")},
          {"fade_after", number(6)},
          {"emote_size", number(1.6)},
          {"max_rows", number(1)},
          {"align", typedEnum("center")},
          {"show_chat", typedBool(false)},
          {"show_events", typedBool(true)},
          {"show_platform", typedBool(false)}}},
        {trTheme("Minimal"),
         {{"look", typedEnum("lines")},
          {"weight", number(500)},
          {"text_size", number(0.022)},
          {"color", colour(1, 1, 1, 0.92)},
          {"gap", number(0.003)},
          {"entrance", typedEnum("fade")},
          {"fade_after", number(20)},
          {"show_platform", typedBool(false)},
          {"badges", typedEnum("none")},
          {"show_roles", typedBool(false)},
          {"show_pronouns", typedBool(false)}}},
    };
}

}  // namespace tandra
