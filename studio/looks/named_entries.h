#pragma once
// The saved-looks libraries' edits by name, on any entry type with a `name`: names are one
// regardless of case, and each library keeps its own rules for which names it takes.

#include <QList>
#include <QString>

namespace tandra::looks {

// Puts `entry` in place of the entries of its name, or at the end.
template <typename Entry>
void putNamed(QList<Entry>& list, const Entry& entry) {
    bool replaced = false;
    for (Entry& kept : list) {
        if (kept.name.compare(entry.name, Qt::CaseInsensitive) == 0) {
            kept = entry;
            replaced = true;
        }
    }
    if (!replaced) {
        list.append(entry);
    }
}

// The entry named exactly `name`; an empty entry when there is none.
template <typename Entry>
Entry namedEntry(const QList<Entry>& list, const QString& name) {
    for (const Entry& kept : list) {
        if (kept.name == name) {
            return kept;
        }
    }
    return {};
}

// Whether an entry other than `oldName` already carries `newName`.
template <typename Entry>
bool nameTakenByAnother(const QList<Entry>& list, const QString& oldName, const QString& newName) {
    for (const Entry& kept : list) {
        if (kept.name.compare(newName, Qt::CaseInsensitive) == 0 &&
            kept.name.compare(oldName, Qt::CaseInsensitive) != 0) {
            return true;
        }
    }
    return false;
}

// Gives the entries named exactly `oldName` the new name; whether there was one.
template <typename Entry>
bool renameNamed(QList<Entry>& list, const QString& oldName, const QString& newName) {
    bool renamed = false;
    for (Entry& kept : list) {
        if (kept.name == oldName) {
            kept.name = newName;
            renamed = true;
        }
    }
    return renamed;
}

}  // namespace tandra::looks
