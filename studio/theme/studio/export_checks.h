#pragma once
// What the export sheet says of the answers typed in it: the theme ID's caption, the description's
// counter, and whether the sheet may be accepted.

#include <QSet>
#include <QString>

namespace tandra {

struct ExportAnswersCheck {
    QString caption;
    QString counter;
    QString counterName;  // its accessible name
    bool over = false;    // the description is too long
    bool acceptable = false;
};

constexpr int kDescriptionLimit = 4000;

// `starterId` is the id every new theme on the same base starts with (empty without a base); a
// submission to the gallery may not keep it.
ExportAnswersCheck checkExportAnswers(const QString& id, const QString& description, bool forGallery,
                                      const QString& starterId, const QSet<QString>& builtInIds);

}  // namespace tandra
