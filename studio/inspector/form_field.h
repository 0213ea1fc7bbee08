#pragma once
// One row of an inspector form as a plain description: which stored key it edits, how it is
// shown and what it holds now. Forms are lists of these, built from the snapshot without widgets.

#include <QJsonValue>
#include <QList>
#include <QString>

#include "core/gesture_keys.h"

namespace tandra {

struct FormChoice {
    QString label;
    QJsonValue data;
    QString icon{};
    QString tooltip{};

    friend bool operator==(const FormChoice&, const FormChoice&) = default;
};

struct FormField {
    // Buttons: a choice shown as a row of exclusive buttons, each choice's data its object name
    // and each a click that sends (the checked one again too).
    // File: the stored file's name (" (not found)" when it is gone) and a button that chooses
    // another in a file dialog.
    // Font: a font family picked from every family the studio draws (`FontPicker`).
    enum class Kind { Text, Line, Color, Choice, Number, Toggle, Buttons, File, Font };

    QString key;
    Kind kind = Kind::Line;
    QString label;
    // The typed kind sent back ("text", "float", "int", "enum", "color", "bool", "path").
    QString typedKind;
    // What the row shows: the text, the number (in shown units), the colour's typed value, the
    // choice's data or the flag.
    QJsonValue shown{};
    QList<FormChoice> choices{};
    double minimum = 0;
    double maximum = 0;
    int decimals = 0;
    // A shown number is the stored one times this factor (pixels of the frame, percents).
    double scale = 1;
    QString suffix{};
    QString undoLabel{};
    // A dragged control: edits go live under one coalescing key and settle on release.
    bool continuous = false;
    // Set by the row from the press of its slider (or the opening of its colour picker) to the
    // release: a fresh number per gesture, 0 between gestures.
    quint64 gesture = 0;
    // Several layers hold different values: the row shows the first one's and says "Mixed".
    bool mixed = false;
    // The row is built but not shown now (it shows again at a refresh that says so).
    bool hidden = false;
    // The row is shown greyed: nothing to choose from now.
    bool disabled = false;
    QString tooltip{};
    // A file row's dialog: its title and filter.
    QString dialogTitle{};
    QString fileFilter{};
    // A file row with a second button that chooses further files to play after it ("files").
    bool playlist = false;
    // A file row's reveal button is a bare icon (a filter card's) rather than a labelled button.
    bool revealIcon = false;
};

// The coalescing key of a continuous edit made within the field's gesture: the core joins a
// gesture's edits into one undo step however long the hand pauses. Unchanged between gestures
// and for an empty key.
inline QString gestureCoalesceKey(const FormField& field, const QString& key) {
    return gestureKey(field.gesture, key);
}

}  // namespace tandra
