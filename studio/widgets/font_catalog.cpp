#include "widgets/font_catalog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>

#include "core/core_jobs.h"
#include "ffi/tandra_core.h"

namespace tandra {

namespace {

constexpr int recentLimit = 8;
const char* const recentKey = "fonts/recent";

}  // namespace

FontCatalog& FontCatalog::instance() {
    // Lives to the end of the process, past every picker.
    static auto* catalog = new FontCatalog;
    return *catalog;
}

QStringList FontCatalog::parseFamilies(const char* json) {
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(json == nullptr ? "[]" : json));
    QStringList families;
    for (const QJsonValue& value : document.array()) {
        families.append(value.toString());
    }
    if (families.isEmpty()) {
        families.append(QStringLiteral("Inter"));
    }
    return families;
}

void FontCatalog::preload() {
    if (loading_) {
        return;
    }
    loading_ = true;
    // On the job pool, whose end the program's end waits for: a detached thread still reading the
    // fonts when main returns would run in the core while its statics are destroyed.
    offThread(
        this, nullptr,
        [] {
            char* text = core_text_font_families();
            const QStringList families = parseFamilies(text);
            if (text != nullptr) {
                core_free_string(text);
            }
            return QJsonObject{{"families", QJsonArray::fromStringList(families)}};
        },
        [this](const QJsonObject& answer) {
            QStringList families;
            for (const QJsonValue& family : answer.value(QStringLiteral("families")).toArray()) {
                families.append(family.toString());
            }
            arrive(families);
        });
}

void FontCatalog::arrive(const QStringList& families) {
    families_ = families;
    ready_ = true;
    emit loaded();
}

void FontCatalog::setFamiliesForTest(const QStringList& families) {
    loading_ = true;
    arrive(families);
}

QStringList FontCatalog::recentFamilies() {
    return QSettings().value(recentKey).toStringList();
}

void FontCatalog::rememberRecent(const QString& family) {
    QStringList recent = recentFamilies();
    recent.removeAll(family);
    recent.prepend(family);
    while (recent.size() > recentLimit) {
        recent.removeLast();
    }
    QSettings().setValue(recentKey, recent);
}

}  // namespace tandra
