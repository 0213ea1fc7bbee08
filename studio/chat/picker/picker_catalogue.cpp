#include "chat/picker/picker_catalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include "chat/chat_events.h"

namespace tandra::chat {

namespace {

QStringList texts(const QJsonValue& value) {
    QStringList out;
    for (const QJsonValue& item : value.toArray()) {
        out.append(item.toString());
    }
    return out;
}

QString favouriteKey(const QString& source, const QString& id, const QString& code) {
    return source + QLatin1Char('|') + (id.isEmpty() ? code : id);
}

}  // namespace

std::shared_ptr<PickerTab> parsePickerTab(const QJsonObject& json) {
    auto tab = std::make_shared<PickerTab>();
    tab->platform = jsonText(json, QStringLiteral("platform"));
    const QJsonObject style = json.value(QStringLiteral("style")).toObject();
    tab->style.look = jsonText(style, QStringLiteral("look"));
    tab->style.accent = QColor(style.value(QStringLiteral("accent")).toString(QStringLiteral("#8E8E93")));
    tab->style.cell = style.value(QStringLiteral("cell")).toInt(36);
    tab->style.emote = style.value(QStringLiteral("emote")).toInt(28);
    tab->style.gap = style.value(QStringLiteral("gap")).toInt(2);
    tab->style.radius = style.value(QStringLiteral("radius")).toInt(4);
    tab->style.tiles = style.value(QStringLiteral("tiles")).toBool(false);
    tab->style.header = style.value(QStringLiteral("header")).toString(QStringLiteral("bold"));
    tab->style.rail = style.value(QStringLiteral("rail")).toString(QStringLiteral("none"));
    tab->style.lock = style.value(QStringLiteral("lock")).toString(QStringLiteral("badge"));
    for (const QJsonValue& value : json.value(QStringLiteral("sections")).toArray()) {
        const QJsonObject s = value.toObject();
        PickerSection section;
        section.key = jsonText(s, QStringLiteral("key"));
        section.title = jsonText(s, QStringLiteral("title"));
        section.kind = jsonText(s, QStringLiteral("kind"));
        section.note = jsonText(s, QStringLiteral("note"));
        // The descriptor of the section's picture in the rail and its header.
        const QJsonObject descriptor = s.value(QStringLiteral("icon")).toObject();
        section.icon = descriptor;
        if (s.contains(QStringLiteral("accent"))) {
            section.accent = QColor(s.value(QStringLiteral("accent")).toString());
        }
        section.locked = s.value(QStringLiteral("locked")).toBool(false);
        for (const QJsonValue& e : s.value(QStringLiteral("emotes")).toArray()) {
            const QJsonObject o = e.toObject();
            PickerEmote emote;
            emote.code = jsonText(o, QStringLiteral("code"));
            emote.insert = jsonText(o, QStringLiteral("insert"));
            emote.id = jsonText(o, QStringLiteral("id"));
            emote.source = jsonText(o, QStringLiteral("source"));
            emote.platform = jsonText(o, QStringLiteral("platform"));
            emote.glyph = jsonText(o, QStringLiteral("glyph"));
            emote.locked = jsonText(o, QStringLiteral("locked"));
            emote.detail = jsonText(o, QStringLiteral("detail"));
            emote.urls = texts(o.value(QStringLiteral("urls")));
            emote.animated = o.value(QStringLiteral("animated")).toBool(false);
            emote.zeroWidth = o.value(QStringLiteral("zero_width")).toBool(false);
            emote.span = o.value(QStringLiteral("span")).toBool(true);
            emote.json = o;
            section.emoteIndexes.append(int(tab->emotes.size()));
            tab->emotes.append(emote);
        }
        tab->sections.append(section);
    }
    tab->notes = texts(json.value(QStringLiteral("notes")));
    tab->needsSignIn = json.value(QStringLiteral("needs_sign_in")).toBool(false);
    tab->count = json.value(QStringLiteral("count")).toInt(0);
    const QJsonValue all = json.value(QStringLiteral("all"));
    if (all.isObject()) {
        tab->hasAll = true;
        tab->allSections = texts(all.toObject().value(QStringLiteral("sections")));
        tab->allAccent = QColor(all.toObject().value(QStringLiteral("accent")).toString(QStringLiteral("#FCD34D")));
    }
    return tab;
}

QJsonObject pickerRequest(const ChatCoreEntries& core, const QJsonObject& request) {
    auto* entry = core.emotePickerRequest != nullptr ? core.emotePickerRequest : core.emotePicker;
    if (entry == nullptr) {
        return {};
    }
    return core.readJson(entry(QJsonDocument(request).toJson(QJsonDocument::Compact).constData()));
}

QJsonObject loadEmotePrefs() {
    QSettings settings;
    if (settings.contains(QStringLiteral("chat/emotePrefs"))) {
        const QJsonDocument stored =
            QJsonDocument::fromJson(settings.value(QStringLiteral("chat/emotePrefs")).toByteArray());
        return stored.isObject() ? stored.object() : QJsonObject();
    }
    QJsonObject platforms;
    for (const char* key : {"orbisk", "twitch", "kick", "youtube", "owncast"}) {
        const QString platform = QString::fromLatin1(key);
        QJsonObject lists;
        const std::pair<const char*, const char*> legacy[] = {{"chat/emoteRecent/", "recent"},
                                                              {"chat/emoteFavs/", "favourites"}};
        for (const auto& [prefix, member] : legacy) {
            const QJsonArray old =
                QJsonDocument::fromJson(settings.value(QString::fromLatin1(prefix) + platform).toByteArray())
                    .array();
            QJsonArray migrated;
            for (const QJsonValue& value : old) {
                const QJsonObject e = value.toObject();
                const QString code = jsonText(e, QStringLiteral("code"));
                const QString source = jsonText(e, QStringLiteral("source"));
                if (code.isEmpty() || source.isEmpty()) {
                    continue;
                }
                const QString insert = jsonText(e, QStringLiteral("insert"));
                const QString picture = jsonText(e.value(QStringLiteral("assetVariants")).toObject(),
                                                 QStringLiteral("static2x"));
                migrated.append(QJsonObject{
                    {"code", code},
                    {"insert", insert.isEmpty() ? code : insert},
                    {"id", e.value(QStringLiteral("id"))},
                    {"source", source},
                    {"platform", platform},
                    {"urls", picture.isEmpty() ? QJsonArray() : QJsonArray{picture}},
                    {"span", true}});
            }
            if (!migrated.isEmpty()) {
                lists.insert(QString::fromLatin1(member), migrated);
            }
        }
        if (!lists.isEmpty()) {
            platforms.insert(platform, lists);
        }
    }
    const QJsonObject prefs{{"platforms", platforms}};
    saveEmotePrefs(prefs);
    return prefs;
}

void saveEmotePrefs(const QJsonObject& prefs) {
    QSettings().setValue(QStringLiteral("chat/emotePrefs"),
                         QJsonDocument(prefs).toJson(QJsonDocument::Compact));
}

bool isFavourite(const QJsonObject& prefs, const PickerEmote& emote) {
    const QString key = favouriteKey(emote.source, emote.id, emote.code);
    const QJsonArray favourites = prefs.value(QStringLiteral("platforms"))
                                      .toObject()
                                      .value(emote.platform)
                                      .toObject()
                                      .value(QStringLiteral("favourites"))
                                      .toArray();
    for (const QJsonValue& value : favourites) {
        const QJsonObject e = value.toObject();
        if (favouriteKey(jsonText(e, QStringLiteral("source")), jsonText(e, QStringLiteral("id")),
                         jsonText(e, QStringLiteral("code"))) == key) {
            return true;
        }
    }
    return false;
}

void noteEmoteUse(const ChatCoreEntries& core, const QJsonObject& emote) {
    if (jsonText(emote, QStringLiteral("platform")).isEmpty() ||
        jsonText(emote, QStringLiteral("code")).isEmpty()) {
        return;
    }
    QJsonObject copy = emote;
    if (!copy.contains(QStringLiteral("insert"))) {
        copy.insert(QStringLiteral("insert"), copy.value(QStringLiteral("code")));
    }
    if (!copy.contains(QStringLiteral("span"))) {
        copy.insert(QStringLiteral("span"), true);
    }
    const QJsonObject answer =
        pickerRequest(core, {{"op", "use"}, {"prefs", loadEmotePrefs()}, {"emote", copy}});
    if (answer.value(QStringLiteral("prefs")).isObject()) {
        saveEmotePrefs(answer.value(QStringLiteral("prefs")).toObject());
    }
}

}  // namespace tandra::chat
