#include "inspector/capture_form.h"

#include <QCoreApplication>

#include "inspector/typed_values.h"

namespace tandra {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("tandra::InspectorPanel", text);
}

QJsonObject importedSettings(const QJsonObject& values) {
    return values.value("obs_settings").toObject().value("v").toObject();
}

QString typeOf(const QJsonObject& source) {
    return source.value("type_id").toString();
}

// The stored flag, else the imported setting of that name, else the fallback.
bool flagOf(const QJsonObject& values, const QString& key, const QString& importedKey,
            bool fallback) {
    const QJsonValue v = values.value(key).toObject().value("v");
    if (v.isBool()) {
        return v.toBool();
    }
    const QJsonValue imported = importedSettings(values).value(importedKey);
    return imported.isBool() ? imported.toBool() : fallback;
}

FormField toggleRow(const QString& key, const QString& label, bool on) {
    FormField field;
    field.key = key;
    field.kind = FormField::Kind::Toggle;
    field.label = label;
    field.typedKind = QStringLiteral("bool");
    field.shown = on;
    field.undoLabel = label;
    return field;
}

QString captureKind(const QJsonObject& source) {
    const QString type = typeOf(source);
    if (type == "tandra.display_capture") {
        return QStringLiteral("display");
    }
    return type == "tandra.game_capture" ? QStringLiteral("game") : QStringLiteral("window");
}

}  // namespace

bool isCaptureSource(const QJsonObject& source) {
    const QString type = typeOf(source);
    return type == "tandra.display_capture" || type == "tandra.window_capture" ||
           type == "tandra.game_capture";
}

bool isGameCaptureLike(const QJsonObject& source) {
    const QString obsId = storedText(recordValues(source), QStringLiteral("obs_id"));
    return obsId == "game_capture" || (obsId.isEmpty() && typeOf(source) == "tandra.game_capture");
}

QString captureTarget(const QJsonObject& source) {
    const QJsonObject values = recordValues(source);
    const bool display = typeOf(source) == "tandra.display_capture";
    const QString key = display ? QStringLiteral("display") : QStringLiteral("window");
    const QJsonValue v = values.value(key).toObject().value("v");
    if (v.isString()) {
        return v.toString();
    }
    const QJsonValue imported =
        importedSettings(values).value(display ? QStringLiteral("monitor_id") : key);
    return imported.isString() ? imported.toString() : QString();
}

bool followsFrontGame(const QJsonObject& source) {
    if (typeOf(source) != "tandra.game_capture") {
        return false;
    }
    const QJsonObject values = recordValues(source);
    QString mode = storedText(values, QStringLiteral("capture_mode"));
    if (!values.contains("capture_mode")) {
        mode = importedSettings(values).value("capture_mode").toString();
    }
    return storedText(values, QStringLiteral("window")).isEmpty() && mode != "window";
}

int capturePriority(const QJsonObject& source) {
    const QJsonObject values = recordValues(source);
    const QJsonValue v = values.value("priority").toObject().value("v");
    if (v.isDouble()) {
        return v.toInt();
    }
    const QJsonValue imported = importedSettings(values).value("priority");
    if (imported.isDouble()) {
        return imported.toInt();
    }
    return isGameCaptureLike(source) ? 2 : 0;
}

QString windowTitlePart(const QString& identifier) {
    QString title = identifier.section(QLatin1Char(':'), 0, 0);
    title.replace(QStringLiteral("#3A"), QStringLiteral(":"));
    title.replace(QStringLiteral("#22"), QStringLiteral("#"));
    return title;
}

FormField captureTargetRow(const QJsonObject& source, const QJsonArray& targets) {
    const QString kind = captureKind(source);
    FormField field;
    field.kind = FormField::Kind::Choice;
    field.key = kind == "display" ? QStringLiteral("display") : QStringLiteral("window");
    field.label = kind == "display" ? tr("Display") : tr("Window");
    field.typedKind = kind;
    QString stored = captureTarget(source);
    QJsonValue chosen = QJsonValue::Undefined;
    if (kind == "game") {
        field.choices << FormChoice{tr("Whichever game is in front"), QStringLiteral("@front")};
        if (followsFrontGame(source)) {
            chosen = QStringLiteral("@front");
            stored.clear();
        }
    }
    if (kind == "display") {
        for (const QJsonValue& value : targets) {
            const QJsonObject display = value.toObject();
            const QString id = display.value("id").toString();
            field.choices << FormChoice{QStringLiteral("%1  ·  %2 × %3")
                                            .arg(display.value("name").toString())
                                            .arg(display.value("width").toInt())
                                            .arg(display.value("height").toInt()),
                                        id};
            if (chosen.isUndefined() &&
                (stored.isEmpty() ? display.value("primary").toBool() : id == stored)) {
                chosen = id;
            }
        }
        if (chosen.isUndefined() && stored.isEmpty()) {
            if (field.choices.isEmpty()) {
                field.choices << FormChoice{tr("No displays found"), QString()};
            }
            chosen = field.choices.front().data;
        }
    } else {
        for (const QJsonValue& value : targets) {
            const QJsonObject window = value.toObject();
            QString text = window.value("label").toString();
            if (text.isEmpty()) {
                text = QStringLiteral("%1  ·  %2")
                           .arg(window.value("title").toString(), window.value("exe").toString());
            }
            const bool matched = window.value("matched").toBool();
            const QString data = matched ? stored : window.value("window").toString();
            field.choices << FormChoice{text, data};
            if (matched && chosen.isUndefined()) {
                chosen = data;
            }
        }
    }
    if (chosen.isUndefined() && !stored.isEmpty()) {
        // A target that is gone stays the chosen one, so the stored target is not lost.
        const QString name = kind == "display" ? tr("%1 (not connected)").arg(stored)
                                               : tr("%1 (not open)").arg(windowTitlePart(stored));
        field.choices << FormChoice{name, stored};
        chosen = stored;
    }
    if (chosen.isUndefined()) {
        // Nothing stored: the row says so, and any window chosen is sent.
        field.choices << FormChoice{tr("Choose a window…"), QString()};
        chosen = QString();
    }
    field.shown = chosen;
    return field;
}

FormField captureSoundRow(const QJsonObject& source) {
    const bool game = captureKind(source) == "game";
    FormField row = toggleRow(QStringLiteral("capture_sound"),
                              game ? tr("Capture the game's sound") : tr("Capture the window's sound"),
                              source.value("audio").isObject());
    row.tooltip = game ? tr("The game's own sound on a mixer channel of its own, following the "
                            "game this capture shows")
                       : tr("The sound of the app this window belongs to, on a mixer channel of "
                            "its own");
    return row;
}

QString captureSoundNote() {
    return tr("Desktop audio may already include it: mute one of them in the mixer so it isn't "
              "heard twice.");
}

QList<FormField> captureForm(const QJsonObject& source, const QJsonArray& targets) {
    const QJsonObject values = recordValues(source);
    const bool windows = captureKind(source) != "display";
    QList<FormField> form;
    form << captureTargetRow(source, targets);
    if (windows) {
        FormField match;
        match.key = QStringLiteral("priority");
        match.kind = FormField::Kind::Choice;
        match.label = tr("Find it by");
        match.typedKind = QStringLiteral("int");
        match.choices = {
            {tr("Same app, any title"), 2}, {tr("Same kind of window"), 0}, {tr("Exact title"), 1}};
        match.shown = capturePriority(source);
        match.tooltip =
            tr("How Studio finds this window again when its title changes or the app "
               "restarts");
        match.undoLabel = tr("Window match");
        form << match;
        FormField titleBar = toggleRow(QStringLiteral("client_area"), tr("Hide the title bar"),
                                       flagOf(values, "client_area", "client_area", true));
        titleBar.tooltip =
            tr("Capture just the window's content, without its title bar and borders");
        form << titleBar;
    }
    const QString obsId = storedText(values, QStringLiteral("obs_id"));
    QString importedCursor = QStringLiteral("cursor");
    if (obsId == "game_capture" || obsId == "monitor_capture") {
        importedCursor = QStringLiteral("capture_cursor");
    } else if (obsId == "xshm_input" || obsId == "xcomposite_input") {
        importedCursor = QStringLiteral("show_cursor");
    }
    form << toggleRow(QStringLiteral("cursor"), tr("Show the pointer"),
                      flagOf(values, "cursor", importedCursor, true));
    FormField running =
        toggleRow(QStringLiteral("keep_running_hidden"), tr("Keep running when hidden"),
                  storedBool(values, QStringLiteral("keep_running_hidden"), false));
    running.tooltip =
        tr("Off, the capture rests while it isn't on air, in a preview or kept ready, so it costs "
           "nothing; it keeps its last picture and picks up at once when shown. On, it keeps "
           "grabbing pictures all the time.");
    form << running;
    if (windows) {
        form << captureSoundRow(source);
    }
    return form;
}

SourceEdit captureTargetEdit(const QString& sourceId, const QString& captureKind,
                             const QJsonObject& values, const QJsonValue& data) {
    const auto set = [&](const QString& key, const QJsonValue& value) {
        return QJsonObject{
            {"cmd", "set_property"}, {"node", sourceId}, {"key", key}, {"value", value}};
    };
    const QString target = data.toString();
    SourceEdit edit;
    if (target == "@choose") {
        const qint64 pick = static_cast<qint64>(storedFloat(values, QStringLiteral("pick"), 0));
        edit.commands.append(set("pick", QJsonObject{{"t", "int"}, {"v", pick + 1}}));
        edit.label = tr("Choose again");
    } else if (captureKind == "display") {
        edit.commands.append(set("display", typedText(target)));
        edit.label = tr("Display");
    } else if (captureKind == "game" && target == "@front") {
        edit.commands.append(set("capture_mode", typedEnum(QStringLiteral("any_fullscreen"))));
        edit.commands.append(set("window", typedText(QString())));
        edit.label = tr("Capture whichever game is in front");
    } else if (captureKind == "game") {
        edit.commands.append(set("capture_mode", typedEnum(QStringLiteral("window"))));
        edit.commands.append(set("window", typedText(target)));
        edit.label = tr("Window");
    } else {
        edit.commands.append(set("window", typedText(target)));
        edit.label = tr("Window");
    }
    return edit;
}

}  // namespace tandra
