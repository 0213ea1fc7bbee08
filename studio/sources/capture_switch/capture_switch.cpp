#include "sources/capture_switch/capture_switch.h"

#include <QPointer>

#include "sources/typed_values.h"

namespace tandra::capture {
namespace {

QString text(const char* source) {
    return QObject::tr(source);
}

struct PickAnotherHandler {
    std::function<void(const QString&)> call;
    QPointer<QObject> owner;
};

PickAnotherHandler& handler() {
    static PickAnotherHandler registered;
    return registered;
}

QString missingWindowTitle(const QString& id) {
    QString title = id.section(':', 0, 0);
    return title.replace(QLatin1String("#3A"), QLatin1String(":")).replace(QLatin1String("#22"), QLatin1String("#"));
}

}  // namespace

QString positionLabel(const QString& position) {
    static const char* const words[] = {
        QT_TRANSLATE_NOOP("QObject", "left"),       QT_TRANSLATE_NOOP("QObject", "right"),
        QT_TRANSLATE_NOOP("QObject", "middle"),     QT_TRANSLATE_NOOP("QObject", "top"),
        QT_TRANSLATE_NOOP("QObject", "bottom"),     QT_TRANSLATE_NOOP("QObject", "top left"),
        QT_TRANSLATE_NOOP("QObject", "top right"),  QT_TRANSLATE_NOOP("QObject", "bottom left"),
        QT_TRANSLATE_NOOP("QObject", "bottom right")};
    for (const char* word : words) {
        if (position == QLatin1String(word)) {
            return text(word);
        }
    }
    return position;
}

QList<MenuEntry> menuEntries(const QJsonObject& targetList) {
    const QString kind = targetList.value("kind").toString();
    const bool system = targetList.value("chooser").toString() == QLatin1String("system");
    const bool screensOnly = targetList.value("screens_only").toBool(false);
    const QJsonArray targets = targetList.value("targets").toArray();
    if (system && kind != QLatin1String("game")) {
        return {{MenuEntry::ChooseAgain, text("Choose again\u2026"),
                 kind == QLatin1String("display") || screensOnly
                     ? text("Opens the system's screen-share dialog for this capture again: pick "
                            "another screen there")
                     : text("Opens the system's screen-share dialog for this capture again: pick "
                            "another window there"),
                 QStringLiteral("@choose"), false}};
    }
    bool hasGames = false;
    for (const QJsonValue& target : targets) {
        hasGames = hasGames || target.toObject().value("group").toString() == QLatin1String("games");
    }
    QList<MenuEntry> rows;
    QString previousGroup;
    bool anyTarget = false;
    for (const QJsonValue& value : targets) {
        const QJsonObject target = value.toObject();
        const QString id = target.value("id").toString();
        const bool current = target.value("current").toBool();
        const bool missing = target.value("missing").toBool(false);
        const QString group = target.value("group").toString();
        if (group == QLatin1String("front")) {
            rows.append({MenuEntry::Target, text("Whichever game is in front"),
                         system ? text("Studio finds the game itself among the games running "
                                       "through XWayland (most Steam and Proton games).")
                                : text("Studio finds the game itself: anything full screen or "
                                       "installed from Steam, Epic, Xbox and other game "
                                       "libraries. Browsers, video players and chat apps are "
                                       "never picked."),
                         id, current});
            continue;
        }
        if (group != previousGroup && group != QLatin1String("displays") &&
            (hasGames || kind == QLatin1String("game")) && !missing) {
            rows.append({MenuEntry::Heading,
                         group == QLatin1String("games") ? text("Games")
                         : system ? text("Other windows (XWayland)")
                                  : text("Other windows"),
                         {}, {}, false});
            previousGroup = group;
        }
        anyTarget = true;
        MenuEntry row{MenuEntry::Target, {}, {}, id, current};
        if (group == QLatin1String("displays")) {
            if (missing) {
                row.text = text("%1 (not connected)").arg(id);
            } else {
                row.text = target.value("display").toString();
                const int width = target.value("width").toInt(0);
                const int height = target.value("height").toInt(0);
                if (width > 0 && height > 0) {
                    row.text += QStringLiteral(" \u00B7 %1\u00D7%2").arg(width).arg(height);
                }
                const QString position = target.value("position").toString();
                if (!position.isEmpty()) {
                    row.text += QStringLiteral(" \u00B7 ") + positionLabel(position);
                }
                row.detail = target.value("primary").toBool() ? text("The main display") : QString();
            }
        } else if (missing) {
            row.text = text("%1 (not open)").arg(missingWindowTitle(id));
            row.detail = text("Chosen before and not open now: the capture finds it when it opens");
        } else {
            const QString title = target.value("title").toString();
            const QString exe = target.value("exe").toString();
            row.text = exe.isEmpty() ? title : QStringLiteral("%1  \u00B7  %2").arg(title, exe);
            row.detail = title;
        }
        rows.append(row);
    }
    if (!anyTarget) {
        rows.append({MenuEntry::Notice,
                     kind == QLatin1String("display") ? text("No displays found")
                                                      : text("No windows to capture"),
                     {}, {}, false});
    }
    if (kind != QLatin1String("display")) {
        rows.append({MenuEntry::PickAnother, text("Pick another\u2026"),
                     text("The Inspector's full list for this capture, with how it finds the "
                          "window again"),
                     {}, false});
    }
    return rows;
}

QJsonObject setPropertyCommand(const QString& node, const QString& key, const QJsonObject& value) {
    return {{"cmd", "set_property"}, {"node", node}, {"key", key}, {"value", value}};
}

Change switchCommands(const QJsonObject& source, const QString& value) {
    const QString node = source.value("id").toString();
    const QString type = source.value("type_id").toString();
    if (value == QLatin1String("@choose")) {
        const int pick = source.value("props").toObject().value("values").toObject()
                             .value("pick").toObject().value("v").toInt(0);
        return {text("Choose again"), QJsonArray{setPropertyCommand(node, "pick", typedInt(pick + 1))}};
    }
    if (type == QLatin1String("tandra.display_capture")) {
        return {text("Display"), QJsonArray{setPropertyCommand(node, "display", typedText(value))}};
    }
    if (type == QLatin1String("tandra.game_capture")) {
        if (value == QLatin1String("@front")) {
            return {text("Capture whichever game is in front"),
                    QJsonArray{setPropertyCommand(node, "capture_mode", typedEnum("any_fullscreen")),
                               setPropertyCommand(node, "window", typedText(QString()))}};
        }
        return {text("Window"), QJsonArray{setPropertyCommand(node, "capture_mode", typedEnum("window")),
                                           setPropertyCommand(node, "window", typedText(value))}};
    }
    return {text("Window"), QJsonArray{setPropertyCommand(node, "window", typedText(value))}};
}

void setPickAnotherHandler(QObject* owner, std::function<void(const QString&)> call) {
    handler() = {std::move(call), owner};
}

bool hasPickAnotherHandler() {
    return handler().call && !handler().owner.isNull();
}

void pickAnother(const QString& layerId) {
    if (hasPickAnotherHandler()) {
        handler().call(layerId);
    }
}

}  // namespace tandra::capture
