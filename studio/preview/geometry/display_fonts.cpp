#include "preview/geometry/display_fonts.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include "core/core_string.h"
#include "ffi/tandra_core.h"

namespace tandra {
namespace {

// The display font's file as the core reads it (a packed one unpacked: Qt's font library reads
// only some packed files); empty when the core has none.
QByteArray displayFontFile(const QString& family) {
    const QByteArray name = family.toUtf8();
    const uint64_t length = core_text_display_font(name.constData(), nullptr, 0);
    if (length == 0 || length > INT32_MAX) {
        return {};
    }
    QByteArray bytes(static_cast<qsizetype>(length), '\0');
    if (core_text_display_font(name.constData(), reinterpret_cast<uint8_t*>(bytes.data()),
                               length) != length) {
        return {};
    }
    return bytes;
}

// Each display font's name in lower case -> its family in Qt's database.
QHash<QString, QString> addDisplayFonts() {
    QHash<QString, QString> families;
    const QJsonArray names =
        QJsonDocument::fromJson(takeCoreString(core_text_display_fonts())).array();
    for (const QJsonValue& name : names) {
        const QString family = name.toString();
        const int id = QFontDatabase::addApplicationFontFromData(displayFontFile(family));
        const QStringList known =
            id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!known.isEmpty()) {
            families.insert(family.toLower(), known.first());
        }
    }
    return families;
}

}  // namespace

QString displayFontFamily(const QString& family) {
    // Qt's font database takes faces only while an application runs; none is remembered before.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        return {};
    }
    static const QHash<QString, QString> families = addDisplayFonts();
    return families.value(family.trimmed().toLower());
}

}  // namespace tandra
