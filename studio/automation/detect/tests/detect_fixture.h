#pragma once
// A collection on the real core for the detector windows' tests: a few sources of the kinds the
// watch list sorts, and the detector records the core keeps.

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "automation/detect/detector_editor.h"
#include "core/core_client.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"

namespace tandra::testing_support {

inline const QString cameraSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c101");
inline const QString screenSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c102");
inline const QString micSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c103");
inline const QString alphaSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c104");
inline const QString zuluSource = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000c105");
inline const QString raceDetector = QStringLiteral("0192f3a0-7a5e-7000-8000-00000000e101");

inline QJsonObject plainSource(const QString& id, const QString& typeId, const QString& name) {
    return {{"cmd", "create_source"},
            {"id", id},
            {"type_id", typeId},
            {"name", name},
            {"props", QJsonObject{{"values", QJsonObject{}}}}};
}

// The widgets of the editor, found as the user finds them.
struct EditorParts {
    explicit EditorParts(DetectorEditor& editor) {
        for (QLineEdit* line : editor.findChildren<QLineEdit*>()) {
            const QString placeholder = line->placeholderText();
            if (placeholder == QLatin1String("For example: Race finished"))
                name = line;
            if (placeholder == QLatin1String("Search sources"))
                search = line;
            if (placeholder.startsWith(QLatin1String("For example: Place")))
                words = line;
        }
        // In the form's order: the region's four, the colour tolerance, "Seen at", "gone below".
        const QList<QDoubleSpinBox*> boxes = editor.findChildren<QDoubleSpinBox*>();
        if (boxes.size() == 7) {
            region = {boxes[0], boxes[1], boxes[2], boxes[3]};
            tolerance = boxes[4];
            enter = boxes[5];
            exit = boxes[6];
        }
        for (QComboBox* box : editor.findChildren<QComboBox*>()) {
            const QString first = box->itemText(0);
            if (first == QLatin1String("A picture"))
                kind = box;
            if (first == QLatin1String("Snappy"))
                steadiness = box;
            if (first.startsWith(QLatin1String("They appear")))
                mode = box;
            if (first.startsWith(QLatin1String("Any one of")))
                seenWhen = box;
        }
        for (QPushButton* button : editor.findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String("Capture it now"))
                capture = button;
        }
        save = editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save);
    }
    QLineEdit* name = nullptr;
    QLineEdit* search = nullptr;
    QLineEdit* words = nullptr;
    QList<QDoubleSpinBox*> region;
    QDoubleSpinBox* tolerance = nullptr;
    QDoubleSpinBox* enter = nullptr;
    QDoubleSpinBox* exit = nullptr;
    QComboBox* kind = nullptr;
    QComboBox* steadiness = nullptr;
    QComboBox* mode = nullptr;
    QComboBox* seenWhen = nullptr;
    QPushButton* capture = nullptr;
    QPushButton* save = nullptr;
};

// A picture detector on the red source, its picture a file in the collection folder.
inline QJsonObject raceRecord(const QString& picture) {
    return {
        {"id", raceDetector},
        {"name", "Race finished"},
        {"enabled", true},
        {"watch", QJsonArray{QJsonObject{{"source", redSource}}}},
        {"region", QJsonArray{0.1, 0.2, 0.3, 0.4}},
        {"reference", QJsonObject{{"kind", "image"}, {"file", picture}, {"source_height", 720}}},
        {"margin", 0.3},
        {"rate_hz", 5},
        {"steadiness", "steady"},
        {"enter", 0.85},
        {"exit", 0.6}};
}

inline QString writePicture(const QString& path, const QColor& colour = Qt::green) {
    QImage image(32, 16, QImage::Format_RGBA8888);
    image.fill(colour);
    image.save(path);
    return path;
}

inline QJsonObject detectorIn(const CoreClient& client, const QString& id) {
    for (const QJsonValue& entry : client.readers().collection().value("detectors").toArray()) {
        if (entry.toObject().value("id").toString() == id)
            return entry.toObject();
    }
    return {};
}

}  // namespace tandra::testing_support
