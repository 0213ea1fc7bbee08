#include "sources/scenes_choice/add_to_scenes_rules.h"

#include <QCoreApplication>
#include <QSettings>

namespace tandra {

QString addToScenesText(const char* text) {
    return QCoreApplication::translate("AddToScenes", text);
}

bool AddToScenesRows::eligible(const SceneTarget& row) const {
    return row.blocked.isEmpty() && (row.layers == 0 || (fromEditor && isEditScene(row)));
}

bool AddToScenesRows::hasItAlready(const SceneTarget& row) const {
    return row.blocked.isEmpty() && row.layers != 0 && !(fromEditor && isEditScene(row));
}

QString AddToScenesRows::caption(const SceneTarget& row) const {
    if (!row.blocked.isEmpty()) {
        return row.blocked;
    }
    if (isEditScene(row)) {
        return row.layers == 0 || fromEditor ? addToScenesText("This scene")
                                             : addToScenesText("This scene \u00B7 has it");
    }
    if (row.layers == 1) {
        return addToScenesText("Has it");
    }
    return row.layers > 1 ? addToScenesText("Has it %1 times").arg(row.layers) : QString();
}

QList<bool> AddToScenesRows::ticks(int mode, const QStringList& chosen) const {
    QList<bool> out;
    for (const SceneTarget& row : targets) {
        if (mode == ThisScene) {
            out.append(isEditScene(row) && eligible(row));
        } else if (mode == AllScenes) {
            out.append(eligible(row));
        } else {
            out.append(chosen.contains(row.scene) && row.blocked.isEmpty());
        }
    }
    return out;
}

QString AddToScenesRows::summary(int mode, const QList<bool>& ticked, const QString& editName) const {
    int n = 0;
    int blocked = 0;
    int have = 0;
    for (int i = 0; i < targets.size(); ++i) {
        // A ticked box counts only while it can be ticked at all.
        n += ticked.value(i) && targets[i].blocked.isEmpty() ? 1 : 0;
        blocked += targets[i].blocked.isEmpty() ? 0 : 1;
        have += hasItAlready(targets[i]) ? 1 : 0;
    }
    QString sentence;
    if (mode == ThisScene) {
        sentence = n == 0 ? addToScenesText("\u201C%1\u201D has it already.").arg(editName)
                          : addToScenesText("Only \u201C%1\u201D gets a layer.").arg(editName);
    } else if (mode == AllScenes) {
        sentence = n == 0   ? addToScenesText("Every scene has it already.")
                   : n == 1 ? addToScenesText("A layer in the one scene without it.")
                            : addToScenesText("A layer in each of %1 scenes.").arg(n);
    } else {
        sentence = n == 0   ? addToScenesText("Tick the scenes that get a layer.")
                   : n == 1 ? addToScenesText("A layer in the ticked scene.")
                            : addToScenesText("A layer in each of the %1 ticked scenes.").arg(n);
    }
    QStringList notes;
    if (mode != ThisScene && have > 0) {
        notes.append(have == 1 ? addToScenesText("1 has it already")
                               : addToScenesText("%1 have it already").arg(have));
    }
    if (blocked > 0) {
        notes.append(blocked == 1 ? addToScenesText("1 can't hold it")
                                  : addToScenesText("%1 can't hold it").arg(blocked));
    }
    return notes.isEmpty() ? sentence
                           : sentence + QStringLiteral("  \u00B7  ") + notes.join(QStringLiteral(", "));
}

QString addButtonText(int ticked) {
    return ticked > 1 ? addToScenesText("Add to %1 scenes").arg(ticked) : addToScenesText("Add");
}

QString addToScenesKey(const QString& typeId, const QString& name) {
    return QStringLiteral("addToScenes/%1/%2").arg(QString(typeId).replace('/', '~'), name);
}

QString modeName(int mode) {
    return mode == AllScenes      ? QStringLiteral("all")
           : mode == ChooseScenes ? QStringLiteral("choose")
                                  : QStringLiteral("this");
}

bool isAudioType(const QString& typeId) {
    return typeId.startsWith(QLatin1String("tandra.audio_"));
}

int rememberedMode(const QString& typeId) {
    const QString word = QSettings().value(addToScenesKey(typeId, "mode")).toString();
    if (word == QLatin1String("this")) {
        return ThisScene;
    }
    if (word == QLatin1String("all")) {
        return AllScenes;
    }
    if (word == QLatin1String("choose")) {
        return ChooseScenes;
    }
    return isAudioType(typeId) ? AllScenes : ThisScene;
}

}  // namespace tandra
