#include "automation/model/step_readout.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

#include "automation/model/step_tree.h"

namespace tandra {
namespace {

QString str(const char* text) { return QLatin1String(text); }

bool isFreezeKind(const QString& kind) {
    return kind == QLatin1String("freeze_on") || kind == QLatin1String("freeze_off") ||
           kind == QLatin1String("freeze_toggle");
}

class RowReader {
  public:
    explicit RowReader(const StepRowValues& row) : row_(row) {}

    bool has(const char* field) const { return row_.fields.contains(str(field)); }
    QString text(const char* field) const { return row_.fields.value(str(field)).toString(); }
    QString trimmed(const char* field) const { return text(field).trimmed(); }
    double number(const char* field) const { return row_.fields.value(str(field)).toDouble(); }
    int whole(const char* field) const { return row_.fields.value(str(field)).toInt(); }
    bool checked(const char* field) const { return row_.fields.value(str(field)).toBool(); }
    QJsonObject object(const char* field) const {
        return row_.fields.value(str(field)).toJsonObject();
    }
    qint32 ms(const char* field) const { return msFromSeconds(number(field)); }
    // A choice whose data is the text of a JSON object (an easing, a transition).
    QJsonObject parsed(const char* field) const {
        return QJsonDocument::fromJson(text(field).toUtf8()).object();
    }
    QJsonObject keptObject(const char* name) const {
        return row_.kept.value(str(name)).toJsonObject();
    }
    QString keptText(const char* name) const { return row_.kept.value(str(name)).toString(); }
    bool keeps(const char* name) const { return row_.kept.contains(str(name)); }

  private:
    const StepRowValues& row_;
};

void merge(QJsonObject& step, const QJsonObject& kept) {
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        step.insert(it.key(), it.value());
    }
}

QJsonObject shotOf(const QString& choice, bool screenshot) {
    if (choice.startsWith(QLatin1String("scene:"))) {
        return {{"kind", "scene"}, {"scene", choice.mid(6)}};
    }
    if (choice.startsWith(QLatin1String("source:"))) {
        return {{"kind", "source"}, {"source", choice.mid(7)}};
    }
    if (screenshot && choice == QLatin1String("captures")) {
        return {{"kind", "captures"}};
    }
    if (screenshot && choice.startsWith(QLatin1String("captures:"))) {
        return {{"kind", "captures"}, {"scene", choice.mid(9)}};
    }
    return {{"kind", "program"}};
}

bool isFolder(const QString& choice) { return !choice.isEmpty() && choice != QLatin1String("pick"); }

// "tile" alone for a tile by number; "tile_from" (and the number, when asked) for a reference.
void writeTileReference(QJsonObject& step, const RowReader& row, bool withNumber) {
    const QString from = row.has("wallTileFrom") ? row.text("wallTileFrom") : QString();
    const int tile = row.has("wallTile") ? row.whole("wallTile") : 1;
    if (from.isEmpty()) {
        step.insert("tile", tile);
        return;
    }
    step.insert("tile_from", from);
    if (withNumber) {
        step.insert("tile", tile);
    }
}

QJsonObject clipWallStep(const QString& kind, const RowReader& row) {
    QJsonObject step{{"kind", "clip_wall"}, {"source", row.text("wall")}};
    const QString op = kind.mid(5);
    if (kind == QLatin1String("wall_dim_on") || kind == QLatin1String("wall_dim_off")) {
        step.insert("op", "dim_others");
        step.insert("on", kind == QLatin1String("wall_dim_on"));
    } else if (kind == QLatin1String("wall_swap")) {
        step.insert("op", "swap");
        writeTileReference(step, row, true);
        step.insert("show", row.text("wallShow"));
    } else if (kind == QLatin1String("wall_unswap")) {
        step.insert("op", "swap");
        writeTileReference(step, row, true);
    } else if (kind == QLatin1String("wall_highlight") || kind == QLatin1String("wall_focus") ||
               kind == QLatin1String("wall_pull_back")) {
        step.insert("op", op);
        writeTileReference(step, row, false);
    } else if (kind == QLatin1String("wall_unhighlight")) {
        step.insert("op", "highlight");
    } else if (kind == QLatin1String("wall_focus_finish")) {
        step.insert("op", "focus");
        writeTileReference(step, row, false);
        step.insert("finish", true);
    } else if (kind == QLatin1String("wall_unfocus")) {
        step.insert("op", "focus");
    } else if (kind == QLatin1String("wall_build_out")) {
        step.insert("op", "build_out");
        if (!(row.has("wallTileFrom") && row.text("wallTileFrom") == QLatin1String("@view"))) {
            writeTileReference(step, row, false);
        }
        step.insert("delay_ms", row.ms("secs"));
    } else if (kind == QLatin1String("wall_set_folder")) {
        step.insert("op", "set_folder");
        step.insert("folder", row.trimmed("wallFolder"));
    } else {
        step.insert("op", op);
    }
    return step;
}

void writePluginValue(QJsonObject& step, const RowReader& row, const QString& key) {
    const QJsonObject edited = row.object("pluginValue");
    if (!edited.isEmpty()) {
        merge(step, edited);
        return;
    }
    if (row.keeps("tandra.pluginKey") && row.keptText("tandra.pluginKey") == key) {
        const QJsonObject kept = row.keptObject("tandra.pluginValue");
        for (const char* name : {"value", "switch"}) {
            if (kept.contains(str(name))) {
                step.insert(str(name), kept.value(str(name)));
            }
        }
    }
}

QJsonObject stillInto(const QString& choice, const RowReader& row) {
    if (choice.startsWith(QLatin1String("picture:"))) {
        return {{"kind", "source"}, {"source", choice.mid(8)}};
    }
    QJsonObject into{{"kind", "new_layer"}};
    if (choice.size() > 4) {
        into.insert("scene", choice.mid(4));
    }
    if (const QString name = row.keptText("tandra.stillName"); !name.isEmpty()) {
        into.insert("name", name);
    }
    if (row.has("stillHidden") && row.checked("stillHidden")) {
        into.insert("hidden", true);
    }
    return into;
}

QJsonObject visibility(const QString& item, bool visible) {
    return {{"kind", "set_item_visible"}, {"item", item}, {"visible", visible}};
}

}  // namespace

qint32 msFromSeconds(double seconds) { return static_cast<qint32>(std::lround(seconds * 1000.0)); }

QJsonObject stepJson(const StepRowValues& values) {
    const RowReader row(values);
    const QString& k = values.kind;
    const QString item = row.has("layer") ? row.text("layer") : QString();
    auto is = [&k](const char* kind) { return k == QLatin1String(kind); };

    if (is("raw")) {
        return row.keptObject("tandra.raw");
    }
    if (is("move_to_framing")) {
        return {{"kind", "move_to_framing"}, {"item", item}, {"framing", row.text("framing")}};
    }
    if (is("show") || is("hide")) {
        return visibility(item, is("show"));
    }
    if (is("toggle_item") || is("restart_item")) {
        return {{"kind", k}, {"item", item}};
    }
    if (is("filter_on") || is("filter_off")) {
        return {{"kind", "set_filter_enabled"}, {"filter", row.text("filter")},
                {"enabled", is("filter_on")}};
    }
    if (is("toggle_filter") || is("replay_filter") || is("rewind_filter")) {
        return {{"kind", k}, {"filter", row.text("filter")}};
    }
    if (is("fade_filter")) {
        QJsonObject step{{"kind", "fade_filter"}, {"filter", row.text("filter")},
                         {"key", row.text("setting")}, {"to", row.number("target")},
                         {"duration_ms", row.ms("secs")}};
        const QJsonObject easing = row.parsed("easing");
        const bool usual = easing.value("curve").toString() == QLatin1String("cubic") &&
                           easing.value("mode").toString() == QLatin1String("in_out");
        if (!easing.isEmpty() && !usual) {
            step.insert("easing", easing);
        }
        return step;
    }
    if (is("mute_on") || is("mute_off") || is("mute_toggle")) {
        return {{"kind", "set_muted"}, {"source", row.text("audio")}, {"to", k.mid(5)}};
    }
    if (is("set_volume")) {
        const double db = row.number("db");
        return {{"kind", "set_volume"}, {"source", row.text("audio")},
                {"gain_db", db <= -100 ? QJsonValue() : QJsonValue(db)}};
    }
    if (is("restart_media")) {
        return {{"kind", "restart_media"}, {"source", row.text("media")}};
    }
    if (is("show_in_mirror")) {
        const QString shown = row.text("shown");
        return {{"kind", "show_in_mirror"}, {"mirror", row.text("mirror")},
                {"source", shown.isEmpty() ? QJsonValue() : QJsonValue(shown)}};
    }
    if (is("switch_scene")) {
        QJsonObject step{{"kind", "switch_scene"}, {"scene", row.text("scene")}};
        if (!row.text("with").isEmpty()) {
            step.insert("transition", row.parsed("with"));
        }
        return step;
    }
    if (is("wait")) {
        QJsonObject step{{"kind", "wait"}, {"ms", row.ms("secs")}};
        if (row.ms("waitMax") > row.ms("secs")) {
            step.insert("max_ms", row.ms("waitMax"));
        }
        return step;
    }
    if (is("wait_transition")) {
        QJsonObject step{{"kind", "wait_transition"}};
        if (!row.text("waitFor").isEmpty()) {
            step.insert("item", row.text("waitFor"));
        }
        return step;
    }
    if (is("set_text")) {
        QJsonObject step{{"kind", "set_text"}, {"source", row.text("textLayer")},
                         {"text", row.text("words")}};
        if (row.ms("secs") > 0) {
            step.insert("typing_ms", row.ms("secs"));
        }
        return step;
    }
    if (is("set_variable")) {
        return {{"kind", "set_variable"}, {"name", row.trimmed("varName")},
                {"value", row.text("value")}};
    }
    if (is("assign")) {
        return {{"kind", "assign"}, {"name", row.trimmed("varName")}, {"scope", row.text("scope")},
                {"value", row.object("expression")}};
    }
    if (is("output")) {
        return {{"kind", "output"}, {"output", row.text("output")}, {"to", row.text("onoff")}};
    }
    if (is("stop")) {
        QJsonObject step{{"kind", "stop"}};
        if (row.keeps("tandra.stopMessage")) {
            step.insert("message", row.keptText("tandra.stopMessage"));
        }
        return step;
    }
    if (is("neon_ignite") || is("neon_power_down")) {
        return {{"kind", "neon_sign"}, {"source", row.text("neonSign")},
                {"op", is("neon_ignite") ? "ignite" : "power_down"}};
    }
    if (is("neon_burst")) {
        QJsonObject step{{"kind", "neon_burst"}, {"source", row.text("neonSign")},
                         {"parts", row.whole("neonParts")}, {"duration_ms", row.ms("neonSecs")}};
        if (row.text("neonColor").startsWith(QLatin1Char('#'))) {
            step.insert("color", row.text("neonColor"));
        }
        return step;
    }
    if (is("neon_colors")) {
        const QString mode = row.text("neonMode");
        QJsonObject step{{"kind", "neon_colors"}, {"source", row.text("neonSign")}, {"mode", mode}};
        if (!row.text("neonPalette").isEmpty() &&
            (mode == QLatin1String("cycle") || mode == QLatin1String("light_ups"))) {
            step.insert("palette", row.text("neonPalette"));
        }
        if (mode == QLatin1String("holiday")) {
            if (!row.text("neonHoliday").isEmpty()) {
                step.insert("holiday", row.text("neonHoliday"));
            }
            step.insert("by_date", row.checked("neonByDate"));
        }
        return step;
    }
    if (is("set_plugin_setting")) {
        QJsonObject step{{"kind", "set_plugin_setting"}, {"source", row.text("pluginSource")},
                         {"key", row.text("pluginSetting")}};
        writePluginValue(step, row, row.text("pluginSetting"));
        return step;
    }
    if (is("trigger_plugin_action")) {
        return {{"kind", "trigger_plugin_action"}, {"source", row.text("pluginSource")},
                {"key", row.text("pluginSetting")}};
    }
    if (is("if") || is("while")) {
        return {{"kind", k}, {"when", row.object("condition")}};
    }
    if (is("else_if")) {
        return {{"kind", "_else_if"}, {"when", row.object("condition")}};
    }
    if (is("wait_until")) {
        QJsonObject step{{"kind", "wait_until"}, {"when", row.object("condition")},
                         {"timeout_ms", row.ms("secs")}};
        if (row.text("onTimeout") == QLatin1String("continue")) {
            step.insert("on_timeout", "continue");
        }
        return step;
    }
    if (is("repeat")) {
        return {{"kind", "repeat"}, {"times", row.object("expression")}};
    }
    if (is("else") || is("end_if") || is("end_loop")) {
        return {{"kind", QLatin1Char('_') + k}};
    }
    if (is("show_for") || is("hide_for")) {
        return {{"kind", "for"}, {"ms", row.ms("secs")}, {"action", visibility(item, is("show_for"))}};
    }
    if (is("screenshot")) {
        QJsonObject step{{"kind", "screenshot"}, {"of", shotOf(row.text("shot"), true)}};
        if (isFolder(row.text("where"))) {
            step.insert("folder", row.text("where"));
        }
        if (!row.trimmed("pattern").isEmpty()) {
            step.insert("name", QJsonObject{{"kind", "pattern"}, {"pattern", row.trimmed("pattern")}});
        }
        merge(step, row.keptObject("tandra.shotKeep"));
        return labelledStep(step, row.trimmed("stepLabel"));
    }
    if (is("freeze_still")) {
        QJsonObject step{{"kind", "freeze_still"}, {"of", shotOf(row.text("stillShot"), false)},
                         {"into", stillInto(row.text("stillInto"), row)}};
        if (isFolder(row.text("stillSave"))) {
            step.insert("save_to", row.text("stillSave"));
        }
        return labelledStep(step, row.trimmed("stepLabel"));
    }
    if (is("save_replay")) {
        QJsonObject step{{"kind", "save_replay"}};
        if (isFolder(row.text("where"))) {
            step.insert("folder", row.text("where"));
        }
        if (const QJsonObject name = row.keptObject("tandra.replayName"); !name.isEmpty()) {
            step.insert("name", name);
        }
        return labelledStep(step, row.trimmed("stepLabel"));
    }
    if (k.startsWith(QLatin1String("timer_"))) {
        const QString op = k.mid(6);
        QJsonObject step{{"kind", "timer"}, {"source", row.text("timer")}, {"op", op}};
        if (is("timer_add") || is("timer_remove") || is("timer_set")) {
            const qint64 unit = row.text("timerUnit").toLongLong();
            step.insert("ms", unit * static_cast<qint64>(std::llround(row.number("timerAmount"))));
            if (row.has("perAmount") && row.checked("perAmount")) {
                step.insert("per_amount", true);
            }
        }
        return step;
    }
    if (is("wall_pick")) {
        QJsonObject step{{"kind", "clip_wall_pick"}, {"source", row.text("wall")}, {"margin", 0.05}};
        merge(step, row.keptObject("tandra.pickKeep"));
        if (!row.text("wallPickScene").isEmpty()) {
            step.insert("scene", row.text("wallPickScene"));
        }
        if (row.has("wallWhole") && !row.checked("wallWhole")) {
            step.insert("partly", true);
        }
        if (row.has("wallCenter") && row.checked("wallCenter")) {
            step.insert("center", true);
        }
        return labelledStep(step, row.trimmed("stepLabel"));
    }
    if (isFreezeKind(k)) {
        QJsonObject step{{"kind", "freeze"}, {"to", k.mid(7)}};
        if (row.text("freezeTarget") == QLatin1String("tile")) {
            step.insert("wall", row.text("wall"));
            writeTileReference(step, row, false);
        } else {
            step.insert("node", row.text("freezeTarget"));
        }
        return step;
    }
    if (k.startsWith(QLatin1String("wall_"))) {
        return clipWallStep(k, row);
    }
    return {};
}

QStringList stepFields(const QString& k) {
    auto in = [&k](std::initializer_list<const char*> kinds) {
        for (const char* kind : kinds) {
            if (k == QLatin1String(kind)) return true;
        }
        return false;
    };
    if (in({"if", "else_if", "while"})) return {"condition"};
    if (in({"wait_until"})) return {"condition", "secs", "onTimeout"};
    if (in({"repeat"})) return {"expression"};
    if (in({"assign"})) return {"varName", "scope", "expression"};
    if (in({"show_for", "hide_for"})) return {"layer", "secs"};
    if (in({"move_to_framing"})) return {"layer", "framing"};
    if (in({"show", "hide", "toggle_item", "restart_item"})) return {"layer"};
    if (in({"filter_on", "filter_off", "toggle_filter", "replay_filter", "rewind_filter"})) {
        return {"filter"};
    }
    if (in({"fade_filter"})) return {"filter", "setting", "target", "secs", "easing"};
    if (in({"show_in_mirror"})) return {"shown", "in", "mirror"};
    if (in({"switch_scene"})) return {"scene", "with"};
    if (in({"set_text"})) return {"textLayer", "words", "secs"};
    if (in({"wait"})) return {"secs", "waitMax"};
    if (in({"screenshot"})) return {"shot", "where", "pattern", "stepLabel"};
    if (in({"save_replay"})) return {"where", "stepLabel"};
    if (in({"freeze_still"})) {
        return {"stillShot", "stillInto", "stillHidden", "stillSave", "stepLabel"};
    }
    if (in({"mute_on", "mute_off", "mute_toggle"})) return {"audio"};
    if (in({"set_volume"})) return {"audio", "db"};
    if (in({"restart_media"})) return {"media"};
    if (in({"neon_ignite", "neon_power_down"})) return {"neonSign"};
    if (in({"neon_burst"})) return {"neonSign", "neonParts", "neonColor", "neonSecs"};
    if (in({"neon_colors"})) {
        return {"neonSign", "neonMode", "neonPalette", "neonHoliday", "neonByDate"};
    }
    if (in({"timer_add", "timer_remove", "timer_set"})) {
        return {"timer", "timerAmount", "timerUnit", "perAmount"};
    }
    if (in({"wall_pick"})) return {"wall", "wallPickScene", "wallWhole", "wallCenter", "stepLabel"};
    if (in({"wall_build_out"})) return {"wall", "wallTileFrom", "wallTile", "secs"};
    if (in({"wall_highlight", "wall_focus", "wall_focus_finish", "wall_unswap", "wall_pull_back"})) {
        return {"wall", "wallTileFrom", "wallTile"};
    }
    if (in({"wall_swap"})) return {"wall", "wallTileFrom", "wallTile", "wallShow"};
    if (in({"freeze_on", "freeze_off", "freeze_toggle"})) {
        return {"freezeTarget", "wall", "wallTileFrom", "wallTile"};
    }
    if (in({"wall_set_folder"})) return {"wall", "wallFolder"};
    if (in({"set_plugin_setting"})) return {"pluginSource", "pluginSetting", "pluginValue"};
    if (in({"trigger_plugin_action"})) return {"pluginSource", "pluginSetting"};
    if (in({"output"})) return {"output", "onoff"};
    if (in({"wait_transition"})) return {"waitFor"};
    if (in({"set_variable"})) return {"varName", "value"};
    if (k.startsWith(QLatin1String("timer_"))) return {"timer"};
    if (k.startsWith(QLatin1String("wall_"))) return {"wall"};
    return {};
}

}  // namespace tandra
