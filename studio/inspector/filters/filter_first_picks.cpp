// Choices that need something first: a chroma key's own colour with no colour kept yet asks for
// one, a shader of the user's own with no file kept yet asks for the file; both go out with the
// choice as one step, and a cancelled dialog puts the choice back and sends nothing.

#include <QColorDialog>
#include <QFileDialog>
#include <QJsonArray>
#include <QPointer>

#include "core/core_client.h"
#include "inspector/filters/filter_values.h"
#include "inspector/filters/filters_section.h"
#include "inspector/typed_values.h"
#include "sources/typed_values.h"

namespace tandra {
namespace {

QJsonObject propertyCommand(const QString& filterId, const QString& key, const QJsonValue& value) {
    return {{"cmd", "set_filter_property"}, {"filter", filterId}, {"key", key}, {"value", value}};
}

}  // namespace

void FiltersSection::refreshCard(const QString& filterId) {
    for (const CardEntry& entry : QList<CardEntry>(entries_)) {
        if (entry.filterId == filterId) {
            for (const Refresher& refresher : entry.refreshers) {
                refresher();
            }
        }
    }
}

void FiltersSection::chooseKeyColor(QString filterId, QString word) {
    QJsonArray commands{propertyCommand(filterId, "key", typedEnum(word))};
    if (word == "custom" && !propValues(filter(filterId)).contains("key_color")) {
        const QPointer<FiltersSection> self(this);
        const QColor colour =
            QColorDialog::getColor(QColor(0, 255, 0), this, tr("Background color"));
        if (self == nullptr) {
            return;
        }
        if (!colour.isValid()) {
            // The list shows the kept word again.
            refreshCard(filterId);
            return;
        }
        commands.append(propertyCommand(filterId, "key_color", typedColor(colour)));
    }
    client_->transact(tr("Background color"), commands, {});
}

void FiltersSection::chooseShader(QString filterId, QString shader, QString label) {
    if (shader == "file" && storedText(propValues(filter(filterId)), "file").isEmpty()) {
        const QPointer<FiltersSection> self(this);
        const QString path = QFileDialog::getOpenFileName(
            this, tr("Shader file"), QString(), tr("WGSL shaders (*.wgsl);;All files (*)"));
        if (self == nullptr) {
            return;
        }
        if (path.isEmpty()) {
            refreshCard(filterId);
            return;
        }
        client_->transact(tr("Shader file"),
                          QJsonArray{propertyCommand(filterId, "file", typedPath(path)),
                                     propertyCommand(filterId, "shader", typedEnum("file"))},
                          {});
        return;
    }
    commitFilterProperty(filterId, "shader", typedEnum(shader), label);
}

}  // namespace tandra
