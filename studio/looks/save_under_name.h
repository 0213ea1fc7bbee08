#pragma once
// Saving a look into one of the saved-looks libraries under a name the user gives: a cancel or
// an empty name saves nothing, and a name the library refuses or a file it could not write is
// said in a message box.

#include <QColor>
#include <QList>
#include <QString>

#include <functional>

#include "looks/library_file.h"

class QWidget;

namespace tandra {

struct SaveUnderNameTexts {
    QString title;    // of the question and of its message boxes
    QString refused;  // for a name the library refuses, "%1" standing for the name
    QString path;     // the library's file, named when it could not be written
};

// Asks `parent`'s user for a name (trimmed) and saves under it with `save`.
void saveUnderName(QWidget* parent, const SaveUnderNameTexts& texts,
                   const std::function<looks::StoreResult(const QString& name)>& save);

// Saves `colors` as a gradient of the library under a name the user gives.
void saveGradientAs(QWidget* parent, const QList<QColor>& colors);

}  // namespace tandra
