#pragma once
// The emote picker's data: one platform's catalogue as the core describes it (sections of
// emotes in that platform's look), the requests behind the picker, and the user's recent and
// favourite emotes, which the core orders and the settings keep.

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

#include "chat/chat_core.h"

namespace tandra::chat {

struct PickerStyle {
    QString look;
    QColor accent;
    int cell = 36;
    int emote = 28;
    int gap = 2;
    int radius = 4;
    bool tiles = false;
    QString header;
    QString rail;
    QString lock;
};

struct PickerSection {
    QString key;
    QString title;
    QString kind;
    QString note;
    QJsonObject icon;
    QColor accent;
    bool locked = false;
    QList<int> emoteIndexes;
};

struct PickerEmote {
    QString code;
    QString insert;
    QString id;
    QString source;
    QString platform;
    QString glyph;
    QString locked;
    QString detail;
    QStringList urls;
    bool animated = false;
    bool zeroWidth = false;
    bool span = true;
    QJsonObject json;
};

struct PickerTab {
    QString platform;
    PickerStyle style;
    QList<PickerEmote> emotes;
    QList<PickerSection> sections;
    QStringList notes;
    bool needsSignIn = false;
    int count = 0;
    bool hasAll = false;
    QStringList allSections;
    QColor allAccent;
};

std::shared_ptr<PickerTab> parsePickerTab(const QJsonObject& tab);
// One request of the picker to the core; {} when the core has no picker or answered nothing.
QJsonObject pickerRequest(const ChatCoreEntries& core, const QJsonObject& request);
QJsonObject loadEmotePrefs();
void saveEmotePrefs(const QJsonObject& prefs);
bool isFavourite(const QJsonObject& prefs, const PickerEmote& emote);
void noteEmoteUse(const ChatCoreEntries& core, const QJsonObject& emote);

}  // namespace tandra::chat
