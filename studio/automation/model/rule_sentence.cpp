#include "automation/model/rule_sentence.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

#include "automation/model/step_choices.h"
#include "automation/model/value_summary.h"
#include "core/state_readers.h"

namespace tandra {

namespace {

QString tx(const char* text) {
    return QCoreApplication::translate("QObject", text);
}

// Decimals as the templates write them: the C locale's notation, general format.
QString decimal(double value, int precision = 6) {
    return QString::number(value, 'g', precision);
}

QString named(const std::function<QString(const QString&)>& lookup, const QString& id) {
    return lookup ? lookup(id) : QString();
}

QString sceneName(const SentenceNames& names, const QString& id) {
    const QString name = named(names.sceneName, id);
    return name.isEmpty() ? tx("(deleted scene)") : name;
}

QString boldScene(const SentenceNames& names, const QString& id) {
    return boldName(sceneName(names, id));
}

QString layerName(const SentenceNames& names, const QString& item) {
    const QString label = named(names.layerLabel, item);
    return boldName(label.isEmpty() ? tx("(deleted layer)") : label);
}

QString sourceName(const SentenceNames& names, const QString& id) {
    const QString name = named(names.displayName, id);
    return boldName(name.isEmpty() ? tx("(deleted source)") : name);
}

QString filterName(const SentenceNames& names, const QString& id) {
    const QString label = named(names.filterLabel, id);
    return label.isEmpty() ? tx("(deleted filter)") : label;
}

// A thing named by its display name, or the given gone text.
QString displayed(const SentenceNames& names, const QString& id, const char* gone) {
    const QString name = named(names.displayName, id);
    return boldName(name.isEmpty() ? tx(gone) : name);
}

QString outputLabel(const QString& output) {
    if (output == QLatin1String("stream")) {
        return tx("streaming");
    }
    if (output == QLatin1String("record")) {
        return tx("recording");
    }
    if (output == QLatin1String("replay_buffer")) {
        return tx("the replay buffer");
    }
    return tx("the virtual camera");
}

QString quoted(const QString& text) {
    return boldName(QStringLiteral("\u201c%1\u201d").arg(text));
}

QString joinSteps(const QStringList& sentences) {
    return sentences.join(tx(", then "));
}

QString destinationLabel(const SentenceNames& names, const QString& destination) {
    QString label;
    if (destination.isEmpty()) {
        label = tx("any destination");
    } else if (destination == QLatin1String("orbisk")) {
        label = QStringLiteral("Orbisk");
    } else {
        label = tx("an unavailable destination");
    }
    if (const QString saved = named(names.destinationName, destination); !saved.isEmpty()) {
        label = saved;
    }
    return label;
}

QString outputEventLabel(const QString& event) {
    static const QHash<QString, const char*> labels = {
        {QStringLiteral("live"), QT_TRANSLATE_NOOP("QObject", "goes live")},
        {QStringLiteral("stopped"), QT_TRANSLATE_NOOP("QObject", "stops")},
        {QStringLiteral("reconnecting"), QT_TRANSLATE_NOOP("QObject", "drops or reconnects")},
        {QStringLiteral("recovered"), QT_TRANSLATE_NOOP("QObject", "recovers")},
        {QStringLiteral("failed"), QT_TRANSLATE_NOOP("QObject", "fails")},
    };
    const auto found = labels.constFind(event);
    return found == labels.constEnd() ? QString() : tx(*found);
}

QString detectorClause(const SentenceNames& names, const QJsonObject& trigger) {
    const QString id = trigger.value(QLatin1String("detector")).toString();
    QJsonObject detector;
    bool found = false;
    for (const QJsonValue& entry : names.detectors) {
        if (entry.toObject().value(QLatin1String("id")).toString() == id) {
            detector = entry.toObject();
            found = true;
        }
    }
    const QString label = boldName(found ? detector.value(QLatin1String("name")).toString()
                                         : tx("(deleted detector)"));
    const qsizetype watched = detector.value(QLatin1String("watch")).toArray().size();
    if (watched <= 1) {
        return tx("While %1 is seen").arg(label);
    }
    QString clause = trigger.value(QLatin1String("start")).toString() == QLatin1String("all")
                         ? tx("While %1 is seen on all %2 sources")
                         : tx("While %1 is seen on any of %2 sources");
    clause = clause.arg(label, QString::number(watched));
    return clause + (trigger.value(QLatin1String("stop")).toString() == QLatin1String("not_all")
                         ? tx(" (until one stops)")
                         : tx(" (until none do)"));
}

QString chatClause(const QJsonObject& trigger) {
    const QString event = trigger.value(QLatin1String("event")).toString(QStringLiteral("message"));
    const QString text = boldName(trigger.value(QLatin1String("text")).toString());
    if (event == QLatin1String("message")) {
        const QString matches =
            trigger.value(QLatin1String("matches")).toString(QStringLiteral("contains"));
        if (matches == QLatin1String("command")) {
            return tx("When someone uses the command %1").arg(text);
        }
        if (matches == QLatin1String("starts_with")) {
            return tx("When a chat message starts with %1").arg(text);
        }
        if (matches == QLatin1String("regex")) {
            return tx("When a chat message matches %1").arg(text);
        }
        return tx("When a chat message contains %1").arg(text);
    }
    static const QHash<QString, const char*> labels = {
        {QStringLiteral("follow"), QT_TRANSLATE_NOOP("QObject", "a follow")},
        {QStringLiteral("sub"), QT_TRANSLATE_NOOP("QObject", "a subscription")},
        {QStringLiteral("resub"), QT_TRANSLATE_NOOP("QObject", "a resubscription")},
        {QStringLiteral("gift_sub"), QT_TRANSLATE_NOOP("QObject", "a gift subscription")},
        {QStringLiteral("support"), QT_TRANSLATE_NOOP("QObject", "cheer or support")},
        {QStringLiteral("raid"), QT_TRANSLATE_NOOP("QObject", "a raid")},
        {QStringLiteral("redemption"), QT_TRANSLATE_NOOP("QObject", "a channel point redemption")},
    };
    const auto found = labels.constFind(event);
    QString clause = tx("When %1 arrives").arg(found == labels.constEnd() ? event : tx(*found));
    const QString reward = trigger.value(QLatin1String("reward")).toString();
    if (event == QLatin1String("redemption") && !reward.isEmpty()) {
        clause += tx(" for %1").arg(boldName(reward));
    }
    if (const double minimum = trigger.value(QLatin1String("minimum")).toDouble(); minimum > 0) {
        clause += tx(" of at least %1").arg(decimal(minimum));
    }
    return clause;
}

QString appClause(const QJsonObject& trigger, const char* anyTitle, const char* program) {
    const QString name = trigger.value(QLatin1String("program")).toString().trimmed();
    const QString title = trigger.value(QLatin1String("title")).toString().trimmed();
    if (trigger.value(QLatin1String("any_app")).toBool()) {
        return tx(anyTitle).arg(boldName(title));
    }
    QString clause = tx(program).arg(name.isEmpty() ? tx("a game") : boldName(name));
    if (!title.isEmpty()) {
        clause += tx(" (its title having %1)").arg(boldName(title));
    }
    return clause;
}

QString textCondition(const SentenceNames& names, const QJsonObject& condition, bool negated) {
    const QString kind = condition.value(QLatin1String("kind")).toString();
    if (kind == QLatin1String("source_text") && condition.value(QLatin1String("typing")).isBool()) {
        QJsonObject plain = condition;
        plain.remove(QLatin1String("typing"));
        return QStringLiteral("%1, %2").arg(
            conditionSentence(names, plain),
            condition.value(QLatin1String("typing")).toBool() ? tx("still being typed")
                                                             : tx("done typing"));
    }
    const QString subject =
        kind == QLatin1String("text")
            ? boldName(condition.value(QLatin1String("text")).toString())
            : tx("the text of %1").arg(sourceName(names, condition.value(QLatin1String("source")).toString()));
    const QString value = quoted(condition.value(QLatin1String("value")).toString());
    const QString matches = condition.value(QLatin1String("matches")).toString(QStringLiteral("is"));
    if (matches == QLatin1String("empty")) {
        return (negated ? tx("%1 isn't empty") : tx("%1 is empty")).arg(subject);
    }
    if (matches == QLatin1String("not_empty")) {
        return (negated ? tx("%1 is empty") : tx("%1 isn't empty")).arg(subject);
    }
    if (matches == QLatin1String("contains")) {
        return (negated ? tx("%1 doesn't contain %2") : tx("%1 contains %2")).arg(subject, value);
    }
    if (matches == QLatin1String("starts_with")) {
        return (negated ? tx("%1 doesn't start with %2") : tx("%1 starts with %2"))
            .arg(subject, value);
    }
    if (matches == QLatin1String("ends_with")) {
        return (negated ? tx("%1 doesn't end with %2") : tx("%1 ends with %2")).arg(subject, value);
    }
    return (negated ? tx("%1 isn't %2") : tx("%1 is %2")).arg(subject, value);
}

QString operatorLabel(const QString& op) {
    static const QHash<QString, const char*> labels = {
        {QStringLiteral("equals"), QT_TRANSLATE_NOOP("QObject", "equals")},
        {QStringLiteral("not_equals"), QT_TRANSLATE_NOOP("QObject", "does not equal")},
        {QStringLiteral("contains"), QT_TRANSLATE_NOOP("QObject", "contains")},
        {QStringLiteral("greater_than"), QT_TRANSLATE_NOOP("QObject", "is greater than")},
        {QStringLiteral("less_than"), QT_TRANSLATE_NOOP("QObject", "is less than")},
        {QStringLiteral("matches_regex"),
         QT_TRANSLATE_NOOP("QObject", "matches the regular expression")},
    };
    const auto found = labels.constFind(op);
    return found == labels.constEnd() ? QString() : tx(*found);
}

QString oneStep(const SentenceNames& names, const QJsonValue& action) {
    return joinSteps(stepSentences(names, QJsonArray{action}));
}

QString wallName(const SentenceNames& names, const QString& id) {
    return displayed(names, id, "(deleted clip wall)");
}

// The tile a step acts on: by number, the tile an earlier pick step named, or another reference.
QString tileText(const QJsonObject& step, int missingTile) {
    const QString from = step.value(QLatin1String("tile_from")).toString();
    if (from.isEmpty()) {
        return tx("tile %1").arg(step.value(QLatin1String("tile")).toInt(missingTile));
    }
    static const QRegularExpression picked(QStringLiteral("^steps\\.(.+)\\.tile$"));
    const QRegularExpressionMatch match = picked.match(from);
    if (match.hasMatch()) {
        return tx("the tile %1 picked").arg(boldName(match.captured(1)));
    }
    return tx("the tile in %1").arg(boldName(from));
}

// The subject of a screenshot or a still ("of").
QString shotSubject(const SentenceNames& names, const QJsonObject& of, bool captures) {
    const QString kind = of.value(QLatin1String("kind")).toString();
    if (kind == QLatin1String("scene")) {
        return boldScene(names, of.value(QLatin1String("scene")).toString());
    }
    if (kind == QLatin1String("source")) {
        return sourceName(names, of.value(QLatin1String("source")).toString());
    }
    if (captures && kind == QLatin1String("captures")) {
        const QString scene = of.value(QLatin1String("scene")).toString();
        return scene.isEmpty() ? tx("the capture(s) showing")
                               : tx("the capture(s) showing in %1").arg(boldScene(names, scene));
    }
    return tx("what's on air");
}

QString lastFolder(const QString& folder) {
    const QString last = folder.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    return boldName(last.isEmpty() ? folder : last);
}

QString clipWallSentence(const SentenceNames& names, const QJsonObject& step) {
    const QString wall = wallName(names, step.value(QLatin1String("source")).toString());
    const QString op = step.value(QLatin1String("op")).toString();
    const bool hasTile = !step.value(QLatin1String("tile_from")).toString().isEmpty() ||
                         step.value(QLatin1String("tile")).isDouble();
    const QString tile = tileText(step, 0);
    if (op == QLatin1String("pause")) return tx("pause %1").arg(wall);
    if (op == QLatin1String("resume")) return tx("resume %1").arg(wall);
    if (op == QLatin1String("toggle_drift")) return tx("pause or resume %1").arg(wall);
    if (op == QLatin1String("highlight")) {
        return hasTile ? tx("highlight %1 of %2").arg(tile, wall)
                       : tx("take the highlight off %1").arg(wall);
    }
    if (op == QLatin1String("dim_others")) {
        return (step.value(QLatin1String("on")).toBool() ? tx("dim the other tiles of %1")
                                                         : tx("bring back the other tiles of %1"))
            .arg(wall);
    }
    if (op == QLatin1String("swap")) {
        const QJsonValue show = step.value(QLatin1String("show"));
        if (show.isString()) {
            QString shown = named(names.displayName, show.toString());
            shown = shown.isEmpty() ? boldScene(names, show.toString()) : boldName(shown);
            return tx("show %1 in %2 of %3").arg(shown, tile, wall);
        }
        return tx("put %1 of %2 back to its clip").arg(tile, wall);
    }
    if (op == QLatin1String("focus")) {
        if (!hasTile) return tx("show all of %1").arg(wall);
        return (step.value(QLatin1String("finish")).toBool()
                    ? tx("focus %1 on %2 and switch to the scene in it")
                    : tx("focus %1 on %2"))
            .arg(wall, tile);
    }
    if (op == QLatin1String("set_folder")) {
        return tx("show the videos in %1 on %2")
            .arg(boldName(step.value(QLatin1String("folder")).toString()), wall);
    }
    if (op == QLatin1String("pull_back")) {
        return hasTile ? tx("pull %1 back out of %2").arg(wall, tile)
                       : tx("pull %1 back out of the tile it's on").arg(wall);
    }
    if (op == QLatin1String("build_out")) {
        return hasTile ? tx("build %1 out from %2").arg(wall, tile)
                       : tx("build %1 out from the tile the view is on").arg(wall);
    }
    if (op == QLatin1String("reshuffle")) return tx("reshuffle %1").arg(wall);
    return tx("reset %1").arg(wall);
}

// What a neon colours step sets: the mode, its palette and "by date" for holidays.
QString neonColorText(const SentenceNames& names, const QJsonObject& step) {
    const QString mode = step.value(QLatin1String("mode")).toString();
    QString text = mode == QLatin1String("single")      ? tx("a single color")
                   : mode == QLatin1String("light_ups") ? tx("light-ups")
                   : mode == QLatin1String("cycle")     ? tx("a color cycle")
                   : mode == QLatin1String("holiday")   ? tx("holiday colors")
                                                        : tx("its own colors");
    const QString palette = step.value(QLatin1String("palette")).toString();
    if (!palette.isEmpty()) {
        QString name;
        if (palette == QLatin1String("accent")) {
            name = tx("the accent color");
        } else {
            name = named(names.paletteName, palette);
            if (name.isEmpty()) {
                name = QUuid::fromString(palette).isNull() ? palette : tx("deleted palette");
            }
        }
        text += QStringLiteral(" (%1)").arg(name);
    }
    if (mode == QLatin1String("holiday") && step.value(QLatin1String("by_date")).toBool()) {
        text += tx(" by date");
    }
    return text;
}

QString stepSentence(const SentenceNames& names, const QJsonObject& step) {
    const QString kind = step.value(QLatin1String("kind")).toString();
    auto text = [&](const char* key) { return step.value(QLatin1String(key)).toString(); };
    const QString layer = layerName(names, text("item"));
    const QString filter = boldName(filterName(names, text("filter")));
    const QString source = sourceName(names, text("source"));
    if (kind == QLatin1String("set_item_visible")) {
        return (step.value(QLatin1String("visible")).toBool() ? tx("show %1") : tx("hide %1"))
            .arg(layer);
    }
    if (kind == QLatin1String("toggle_item")) {
        return tx("show or hide %1").arg(layer);
    }
    if (kind == QLatin1String("restart_item")) {
        return tx("restart %1").arg(layer);
    }
    if (kind == QLatin1String("set_filter_enabled")) {
        return (step.value(QLatin1String("enabled")).toBool() ? tx("turn on %1") : tx("turn off %1"))
            .arg(filter);
    }
    if (kind == QLatin1String("toggle_filter")) {
        return tx("turn %1 on or off").arg(filter);
    }
    if (kind == QLatin1String("replay_filter")) {
        return tx("replay %1").arg(filter);
    }
    if (kind == QLatin1String("rewind_filter")) {
        return tx("rewind %1").arg(filter);
    }
    if (kind == QLatin1String("show_in_mirror")) {
        return tx("show %1 in %2")
            .arg(text("source").isEmpty() ? tx("the screen that saw it") : source,
                 displayed(names, text("mirror"), "(deleted mirror)"));
    }
    if (kind == QLatin1String("switch_scene")) {
        const QJsonObject transition = step.value(QLatin1String("transition")).toObject();
        if (!transition.isEmpty() && names.transitionLabel) {
            return tx("switch to %1 with %2")
                .arg(boldScene(names, text("scene")), boldName(names.transitionLabel(transition)));
        }
        return tx("switch to %1").arg(boldScene(names, text("scene")));
    }
    if (kind == QLatin1String("wait")) {
        const qint64 ms = step.value(QLatin1String("ms")).toInteger();
        const qint64 max = step.value(QLatin1String("max_ms")).toInteger();
        return max > ms ? tx("wait a random %1 to %2").arg(waitDurationText(ms), waitDurationText(max))
                        : tx("wait %1").arg(waitDurationText(ms));
    }
    if (kind == QLatin1String("wait_transition")) {
        return text("item").isEmpty() ? tx("wait until the scene transition finishes")
                                      : tx("wait until %1 finishes its transition").arg(layer);
    }
    if (kind == QLatin1String("set_muted")) {
        const QString to = text("to");
        return (to == QLatin1String("on")    ? tx("mute %1")
                : to == QLatin1String("off") ? tx("unmute %1")
                                             : tx("mute or unmute %1"))
            .arg(source);
    }
    if (kind == QLatin1String("set_volume")) {
        const QJsonValue gain = step.value(QLatin1String("gain_db"));
        return tx("set %1 to %2")
            .arg(source, gain.isNull() ? tx("silent")
                                       : tx("%1 dB").arg(QString::number(gain.toDouble(), 'f', 1)));
    }
    if (kind == QLatin1String("restart_media")) {
        return tx("play %1 from the start").arg(source);
    }
    if (kind == QLatin1String("output")) {
        const QString to = text("to");
        return (to == QLatin1String("on")    ? tx("start %1")
                : to == QLatin1String("off") ? tx("stop %1")
                                             : tx("start or stop %1"))
            .arg(outputLabel(text("output")));
    }
    if (kind == QLatin1String("wait_until")) {
        const qint64 timeout = step.value(QLatin1String("timeout_ms")).toInteger(30000);
        return (text("on_timeout") == QLatin1String("continue")
                    ? tx("wait until %1 (up to %2 s, then carry on)")
                    : tx("wait until %1 (up to %2 s)"))
            .arg(conditionSentence(names, step.value(QLatin1String("when")).toObject()),
                 decimal(double(timeout) / 1000));
    }
    if (kind == QLatin1String("repeat")) {
        return tx("repeat %1 times: %2")
            .arg(boldName(valueSummary(step.value(QLatin1String("times")).toObject())),
                 joinSteps(stepSentences(names, step.value(QLatin1String("steps")).toArray())));
    }
    if (kind == QLatin1String("while")) {
        return tx("while %1: %2")
            .arg(conditionSentence(names, step.value(QLatin1String("when")).toObject()),
                 joinSteps(stepSentences(names, step.value(QLatin1String("steps")).toArray())));
    }
    if (kind == QLatin1String("for")) {
        return tx("%1 for %2 s, then put it back")
            .arg(oneStep(names, step.value(QLatin1String("action"))),
                 decimal(double(step.value(QLatin1String("ms")).toInteger()) / 1000));
    }
    if (kind == QLatin1String("stop")) {
        return tx("stop this rule");
    }
    if (kind == QLatin1String("assign")) {
        return tx("set %1 to %2")
            .arg(boldName(text("name")),
                 boldName(valueSummary(step.value(QLatin1String("value")).toObject())));
    }
    if (kind == QLatin1String("label")) {
        return tx("%1 (named %2)")
            .arg(oneStep(names, step.value(QLatin1String("action"))), boldName(text("name")));
    }
    if (kind == QLatin1String("set_variable")) {
        return tx("set %1 to %2").arg(boldName(text("name")), quoted(text("value")));
    }
    if (kind == QLatin1String("if")) {
        const QStringList then = stepSentences(names, step.value(QLatin1String("then")).toArray());
        const QStringList otherwise =
            stepSentences(names, step.value(QLatin1String("otherwise")).toArray());
        QString sentence =
            tx("if %1: %2")
                .arg(conditionSentence(names, step.value(QLatin1String("when")).toObject()),
                     then.isEmpty() ? tx("nothing") : joinSteps(then));
        if (!otherwise.isEmpty()) {
            sentence += tx("; otherwise %1").arg(joinSteps(otherwise));
        }
        return sentence;
    }
    if (kind == QLatin1String("set_text")) {
        const QString layerText = displayed(names, text("source"), "(deleted text)");
        const QString words = quoted(text("text"));
        const double typing = step.value(QLatin1String("typing_ms")).toDouble();
        if (typing <= 0) {
            return tx("change %1 to %2").arg(layerText, words);
        }
        return tx("type %1 into %2 over %3 s").arg(words, layerText, decimal(typing / 1000, 3));
    }
    if (kind == QLatin1String("move_to_framing")) {
        const std::optional<QString> framing =
            names.framingName ? names.framingName(text("item"), text("framing")) : std::nullopt;
        return tx("move %1 to %2").arg(layer, boldName(framing ? *framing : tx("(deleted framing)")));
    }
    if (kind == QLatin1String("neon_burst")) {
        const int parts = step.value(QLatin1String("parts")).toInt();
        const QString seconds =
            decimal(double(step.value(QLatin1String("duration_ms")).toInteger()) / 1000, 3);
        const QString color = text("color");
        if (color.isEmpty()) {
            return QCoreApplication::translate(
                       "QObject", "light up %n part(s) of %1's neon sign for %2 s", nullptr, parts)
                .arg(source, seconds);
        }
        return QCoreApplication::translate(
                   "QObject", "light up %n part(s) of %1's neon sign in %2 for %3 s", nullptr, parts)
            .arg(source, boldName(color), seconds);
    }
    if (kind == QLatin1String("neon_sign")) {
        return (text("op") == QLatin1String("power_down") ? tx("power down %1's neon sign")
                                                          : tx("ignite %1's neon sign"))
            .arg(source);
    }
    if (kind == QLatin1String("clip_wall")) {
        return clipWallSentence(names, step);
    }
    if (kind == QLatin1String("clip_wall_pick")) {
        const QString wall = wallName(names, text("source"));
        const bool centre = step.value(QLatin1String("center")).toBool();
        const QString scene = text("scene");
        QString sentence;
        if (scene.isEmpty()) {
            sentence = (centre ? tx("pick the tile of %1 nearest the middle")
                               : tx("pick a random visible tile of %1"))
                           .arg(wall);
        } else {
            sentence = (centre ? tx("pick the tile of %1 nearest the middle as %2 shows it")
                               : tx("pick a random tile of %1 as %2 shows it"))
                           .arg(wall, boldScene(names, scene));
        }
        if (step.value(QLatin1String("partly")).toBool()) {
            sentence += tx(" (partly on screen is enough)");
        }
        return sentence;
    }
    if (kind == QLatin1String("freeze")) {
        const QJsonValue node = step.value(QLatin1String("node"));
        const QString frozen =
            node.isString() ? displayed(names, node.toString(), "(deleted source)")
                            : tx("what %1 of %2 shows")
                                  .arg(tileText(step, 1), wallName(names, text("wall")));
        const QString to = step.value(QLatin1String("to")).toString(QStringLiteral("on"));
        return (to == QLatin1String("off")      ? tx("unfreeze %1")
                : to == QLatin1String("toggle") ? tx("freeze or unfreeze %1")
                                                : tx("freeze %1 to a still"))
            .arg(frozen);
    }
    if (kind == QLatin1String("screenshot")) {
        const QString subject =
            shotSubject(names, step.value(QLatin1String("of")).toObject(), true);
        const QString folder = text("folder");
        return folder.isEmpty() ? tx("take a screenshot of %1").arg(subject)
                                : tx("take a screenshot of %1 into %2").arg(subject, lastFolder(folder));
    }
    if (kind == QLatin1String("freeze_still")) {
        const QJsonObject into = step.value(QLatin1String("into")).toObject();
        QString target;
        if (into.value(QLatin1String("kind")).toString() == QLatin1String("source")) {
            target = tx("into %1").arg(
                displayed(names, into.value(QLatin1String("source")).toString(), "(deleted picture)"));
        } else {
            const QString scene = into.value(QLatin1String("scene")).toString();
            target = scene.isEmpty() ? tx("as a new layer on air")
                                     : tx("as a new layer in %1").arg(boldScene(names, scene));
            if (into.value(QLatin1String("hidden")).toBool()) target += tx(", hidden");
        }
        return tx("freeze %1 into a still %2")
            .arg(shotSubject(names, step.value(QLatin1String("of")).toObject(), false), target);
    }
    if (kind == QLatin1String("save_replay")) {
        const QString folder = text("folder");
        if (folder.isEmpty()) {
            return tx("save a replay");
        }
        const QString last = folder.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
        return tx("save a replay into %1").arg(boldName(last.isEmpty() ? folder : last));
    }
    if (kind == QLatin1String("fade_filter")) {
        QString sentence =
            tx("fade %1 %2 to %3 over %4 s")
                .arg(
                    filter, fadeSettingLabel(text("key")),
                    decimal(step.value(QLatin1String("to")).toDouble(), 3),
                    decimal(double(step.value(QLatin1String("duration_ms")).toDouble()) / 1000, 3));
        if (step.contains(QLatin1String("easing"))) {
            const QJsonObject easing = step.value(QLatin1String("easing")).toObject();
            sentence += tx(", %1").arg(
                (names.easingLabel ? names.easingLabel(easing) : QString()).toLower());
        }
        return sentence;
    }
    if (kind == QLatin1String("neon_colors")) {
        return tx("set %1's neon colors to %2").arg(source, boldName(neonColorText(names, step)));
    }
    if (kind == QLatin1String("timer")) {
        const QString timer = displayed(names, text("source"), "(deleted timer)");
        const QString amount =
            boldName(spanText(static_cast<qint64>(step.value(QLatin1String("ms")).toDouble())));
        const QString suffix = step.value(QLatin1String("per_amount")).toBool()
                                   ? tx(" for each one of the event's amount")
                                   : QString();
        const QString op = text("op");
        if (op == QLatin1String("add"))
            return tx("add %1 to %2%3").arg(amount, timer, suffix);
        if (op == QLatin1String("remove"))
            return tx("take %1 off %2%3").arg(amount, timer, suffix);
        if (op == QLatin1String("set"))
            return tx("set %1 to %2%3").arg(timer, amount, suffix);
        if (op == QLatin1String("start"))
            return tx("start %1").arg(timer);
        if (op == QLatin1String("pause"))
            return tx("pause %1").arg(timer);
        if (op == QLatin1String("reset"))
            return tx("reset %1").arg(timer);
        return tx("start or pause %1").arg(timer);
    }
    if (kind == QLatin1String("set_plugin_setting") ||
        kind == QLatin1String("trigger_plugin_action")) {
        const QString key = text("key");
        QJsonObject entry;
        if (names.pluginSettings) {
            for (const QJsonValue& setting :
                 names.pluginSettings(text("source")).value(QLatin1String("settings")).toArray()) {
                if (setting.toObject().value(QLatin1String("key")).toString() == key) {
                    entry = setting.toObject();
                    break;
                }
            }
        }
        const QString name = entry.value(QLatin1String("name")).toString();
        const QString label = boldName(name.isEmpty() ? key : name);
        if (kind == QLatin1String("trigger_plugin_action")) {
            return tx("%1 on %2").arg(label, source);
        }
        if (step.contains(QLatin1String("switch"))) {
            const QString to = text("switch");
            return (to == QLatin1String("on")    ? tx("turn on %1 of %2")
                    : to == QLatin1String("off") ? tx("turn off %1 of %2")
                                                 : tx("turn %1 of %2 on or off"))
                .arg(label, source);
        }
        return tx("set %1 of %2 to %3")
            .arg(label, source,
                 boldName(pluginValueText(entry, step.value(QLatin1String("value")).toObject())));
    }
    return tx("an unsupported step");
}

}  // namespace

QString spanText(qint64 ms) {
    constexpr qint64 hour = 3600000;
    constexpr qint64 minute = 60000;
    if (ms != 0 && ms % hour == 0) {
        const qint64 hours = ms / hour;
        return hours == 1 ? tx("1 hour") : tx("%1 hours").arg(hours);
    }
    if (ms != 0 && ms % minute == 0) {
        const qint64 minutes = ms / minute;
        return minutes == 1 ? tx("1 minute") : tx("%1 minutes").arg(minutes);
    }
    if (ms % 1000 != 0) {
        return tx("%1 seconds").arg(decimal(double(ms) / 1000));
    }
    return ms == 1000 ? tx("1 second") : tx("%1 seconds").arg(ms / 1000);
}

QString pluginValueText(const QJsonObject& entry, const QJsonObject& value) {
    const QJsonValue v = value.value(QLatin1String("v"));
    if (v.isBool()) {
        return v.toBool() ? tx("on") : tx("off");
    }
    const QString asText = v.isDouble() ? decimal(v.toDouble()) : v.toString();
    if (entry.value(QLatin1String("kind")).toString() == QLatin1String("choice")) {
        for (const QJsonValue& option : entry.value(QLatin1String("options")).toArray()) {
            if (option.toObject().value(QLatin1String("value")).toVariant().toString() == asText) {
                return option.toObject().value(QLatin1String("label")).toString();
            }
        }
    }
    if (value.value(QLatin1String("t")).toString() == QLatin1String("color")) {
        const QJsonObject c = v.toObject();
        auto channel = [&c](const char* key) {
            return qBound(0, qRound(c.value(QLatin1String(key)).toDouble() * 255), 255);
        };
        return QStringLiteral("#%1%2%3")
            .arg(channel("r"), 2, 16, QLatin1Char('0'))
            .arg(channel("g"), 2, 16, QLatin1Char('0'))
            .arg(channel("b"), 2, 16, QLatin1Char('0'));
    }
    if (v.isDouble()) {
        return decimal(v.toDouble(), 4);
    }
    return tx("\u201c%1\u201d").arg(v.toString());
}

SentenceNames collectionNames(const StateReaders& state) {
    SentenceNames names;
    const StateReaders* readers = &state;
    names.sceneName = [readers](const QString& id) {
        return readers->scene(id).value(QLatin1String("name")).toString();
    };
    names.displayName = [readers](const QString& id) { return readers->displayName(id); };
    names.layerLabel = [readers](const QString& item) {
        return StepChoiceIndex::of(*readers).layer(item).label;
    };
    names.framingName = [readers](const QString& item,
                                  const QString& framing) -> std::optional<QString> {
        const QJsonArray framings = StepChoiceIndex::of(*readers)
                                        .layer(item)
                                        .item.value(QLatin1String("framings"))
                                        .toArray();
        for (const QJsonValue& entry : framings) {
            if (entry.toObject().value(QLatin1String("id")).toString() == framing) {
                return entry.toObject().value(QLatin1String("name")).toString();
            }
        }
        return std::nullopt;
    };
    names.filterLabel = [readers](const QString& filter) {
        return StepChoiceIndex::of(*readers).filterLabel(filter);
    };
    names.detectors = state.collection().value(QLatin1String("detectors")).toArray();
    const QJsonArray palettes = state.collection().value(QLatin1String("neon_palettes")).toArray();
    names.paletteName = [palettes](const QString& id) {
        for (const QJsonValue& entry : palettes) {
            if (entry.toObject().value(QLatin1String("id")).toString() == id) {
                return entry.toObject().value(QLatin1String("name")).toString();
            }
        }
        return QString();
    };
    return names;
}

QString boldName(const QString& text) {
    return QStringLiteral("<b>%1</b>").arg(text.toHtmlEscaped());
}

QString waitDurationText(qint64 ms) {
    if (ms < 1000) {
        return tx("%1 ms").arg(ms);
    }
    return tx("%1 s").arg(QString::number(double(ms) / 1000, 'g', 3));
}

QString triggerClause(const SentenceNames& names, const QJsonObject& rule) {
    const QJsonObject trigger = rule.value(QLatin1String("trigger")).toObject();
    const QString kind = trigger.value(QLatin1String("kind")).toString();
    auto text = [&](const char* key) { return trigger.value(QLatin1String(key)).toString(); };
    if (kind == QLatin1String("scene_on_air")) {
        QString clause = tx("When %1 goes on air").arg(boldScene(names, text("scene")));
        if (trigger.value(QLatin1String("while_on_air")).toBool()) {
            clause += tx(" (stopping if it goes off air)");
        }
        return clause;
    }
    if (kind == QLatin1String("scene_off_air")) {
        return tx("When %1 goes off air").arg(boldScene(names, text("scene")));
    }
    if (kind == QLatin1String("layer_shown")) {
        return tx("When %1 is shown").arg(layerName(names, text("item")));
    }
    if (kind == QLatin1String("layer_hidden")) {
        return tx("When %1 is hidden").arg(layerName(names, text("item")));
    }
    if (kind == QLatin1String("media_reached")) {
        const QString source = sourceName(names, text("source"));
        const QString point = text("point");
        if (point == QLatin1String("percent")) {
            return tx("When %1 has played %2%")
                .arg(source, decimal(trigger.value(QLatin1String("percent")).toDouble()));
        }
        if (point == QLatin1String("seconds_left")) {
            return tx("When %1 has %2 s left")
                .arg(source, decimal(trigger.value(QLatin1String("seconds")).toDouble()));
        }
        return tx("When %1 has finished").arg(source);
    }
    if (kind == QLatin1String("category_changed")) {
        const QString name =
            trigger.value(QLatin1String("to")).toObject().value(QLatin1String("name")).toString();
        return name.isEmpty() ? tx("When the category changes")
                              : tx("When the category changes to %1").arg(boldName(name));
    }
    if (kind == QLatin1String("detect")) {
        return detectorClause(names, trigger);
    }
    if (kind == QLatin1String("app_in_front")) {
        return appClause(trigger, "While a window whose title has %1 is in front",
                         "While %1 is in front");
    }
    if (kind == QLatin1String("app_left_front")) {
        return appClause(trigger, "When a window whose title has %1 stops being in front",
                         "When %1 stops being in front");
    }
    if (kind == QLatin1String("chat")) {
        return chatClause(trigger);
    }
    if (kind == QLatin1String("output_state")) {
        return tx("When %1 %2").arg(boldName(destinationLabel(names, text("destination"))),
                                    outputEventLabel(text("event")));
    }
    if (kind == QLatin1String("output_health")) {
        const QString destination = boldName(destinationLabel(names, text("destination")));
        const QString threshold = decimal(trigger.value(QLatin1String("threshold")).toDouble());
        const QString seconds =
            decimal(double(trigger.value(QLatin1String("duration_ms")).toInteger()) / 1000);
        return (text("metric") == QLatin1String("bitrate_below")
                    ? tx("When %1 sends below %2 bits per second for %3 s")
                    : tx("When %1 drops above %2 frames per second for %3 s"))
            .arg(destination, threshold, seconds);
    }
    if (kind == QLatin1String("source_stopped")) {
        return tx("When %1 stops sending pictures for %2 s")
            .arg(sourceName(names, text("source")),
                 decimal(trigger.value(QLatin1String("after_ms")).toDouble(3000) / 1000));
    }
    if (kind == QLatin1String("recording")) {
        return trigger.value(QLatin1String("started")).toBool() ? tx("When recording starts")
                                                                : tx("When recording stops");
    }
    if (kind == QLatin1String("audio_level")) {
        const QString source = text("source").isEmpty() ? boldName(tx("the microphone"))
                                                        : sourceName(names, text("source"));
        if (trigger.value(QLatin1String("back_to_normal")).toBool()) {
            return tx("When %1 returns to normal").arg(source);
        }
        return tx("When %1 stays %2 %3 dB for %4 s")
            .arg(source,
                 text("direction") == QLatin1String("above") ? tx("above") : tx("below"),
                 decimal(trigger.value(QLatin1String("threshold_db")).toDouble()),
                 decimal(double(trigger.value(QLatin1String("duration_ms")).toInteger()) / 1000));
    }
    if (kind == QLatin1String("manual")) {
        const QString hotkey = rule.value(QLatin1String("hotkey")).toString();
        return hotkey.isEmpty() ? tx("When I press Run") : tx("When I press %1").arg(boldName(hotkey));
    }
    return tx("Unsupported trigger");
}

QString conditionSentence(const SentenceNames& names, const QJsonObject& condition) {
    const QString kind = condition.value(QLatin1String("kind")).toString();
    const bool negated = condition.value(QLatin1String("not")).toBool();
    auto text = [&](const char* key) { return condition.value(QLatin1String(key)).toString(); };
    auto either = [&](const char* plain, const char* turned) { return tx(negated ? turned : plain); };
    if (kind == QLatin1String("all")) {
        return either("all conditions match", "not all conditions match");
    }
    if (kind == QLatin1String("any")) {
        return either("any condition matches", "no condition matches");
    }
    if (kind == QLatin1String("not")) {
        return tx("not (%1)").arg(
            conditionSentence(names, condition.value(QLatin1String("condition")).toObject()));
    }
    if (kind == QLatin1String("compare")) {
        const QString compared =
            QStringLiteral("%1 %2 %3")
                .arg(boldName(valueSummary(condition.value(QLatin1String("left")).toObject())),
                     operatorLabel(text("operator")),
                     boldName(valueSummary(condition.value(QLatin1String("right")).toObject())));
        return negated ? tx("not (%1)").arg(compared) : compared;
    }
    if (kind == QLatin1String("time_window")) {
        return either("within the chosen times and weekdays", "outside the chosen times and weekdays");
    }
    if (kind == QLatin1String("audio_level")) {
        return either("the audio level matches", "the audio level does not match");
    }
    if (kind == QLatin1String("scene_on_air")) {
        return either("%1 is on air", "%1 isn't on air").arg(boldScene(names, text("scene")));
    }
    if (kind == QLatin1String("layer_visible")) {
        return either("%1 shows", "%1 is hidden").arg(layerName(names, text("item")));
    }
    if (kind == QLatin1String("layer_settled")) {
        return either("%1 has finished appearing", "%1 hasn't finished appearing")
            .arg(layerName(names, text("item")));
    }
    if (kind == QLatin1String("scene_settled")) {
        return either("%1 has settled", "%1 hasn't settled").arg(boldScene(names, text("scene")));
    }
    if (kind == QLatin1String("media_progress")) {
        const QString source = sourceName(names, text("source"));
        const QString point = text("point");
        if (point == QLatin1String("percent")) {
            return either("%1 has played %2%", "%1 hasn't played %2%")
                .arg(source, decimal(condition.value(QLatin1String("percent")).toDouble()));
        }
        if (point == QLatin1String("seconds_left")) {
            return either("%1 has %2 s left", "%1 has more than %2 s left")
                .arg(source, decimal(condition.value(QLatin1String("seconds")).toDouble()));
        }
        return either("%1 has finished", "%1 hasn't finished").arg(source);
    }
    if (kind == QLatin1String("filter_enabled")) {
        return either("%1 is on", "%1 is off").arg(boldName(filterName(names, text("filter"))));
    }
    if (kind == QLatin1String("muted")) {
        return either("%1 is muted", "%1 isn't muted").arg(sourceName(names, text("source")));
    }
    if (kind == QLatin1String("output_active")) {
        if (text("output") == QLatin1String("stream")) {
            return either("live", "not live");
        }
        return either("%1 is on", "%1 is off").arg(outputLabel(text("output")));
    }
    if (kind == QLatin1String("text") || kind == QLatin1String("source_text")) {
        return textCondition(names, condition, negated);
    }
    return tx("an unsupported condition");
}

QStringList stepSentences(const SentenceNames& names, const QJsonArray& steps) {
    QStringList sentences;
    sentences.reserve(steps.size());
    for (const QJsonValue& step : steps) {
        sentences.append(stepSentence(names, step.toObject()));
    }
    return sentences;
}

QString ruleSentence(const SentenceNames& names, const QJsonObject& rule) {
    QString sentence = triggerClause(names, rule);
    if (rule.contains(QLatin1String("only_if"))) {
        sentence += tx(", only if %1")
                        .arg(conditionSentence(names, rule.value(QLatin1String("only_if")).toObject()));
    }
    sentence += QStringLiteral(": ") +
                joinSteps(stepSentences(names, rule.value(QLatin1String("steps")).toArray()));
    const QString kind = rule.value(QLatin1String("trigger")).toObject().value(QLatin1String("kind")).toString();
    const bool putBack = rule.value(QLatin1String("put_back")).toBool(true);
    if (putBack && (kind == QLatin1String("detect") || kind == QLatin1String("app_in_front"))) {
        sentence += tx("; put it all back after");
    }
    if (putBack && kind == QLatin1String("source_stopped")) {
        sentence += tx("; put it all back when its pictures return");
    }
    return sentence;
}

}  // namespace tandra
