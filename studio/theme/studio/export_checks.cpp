#include "theme/studio/export_checks.h"

#include <QCoreApplication>

#include "theme/engine/theme_ids.h"

namespace tandra {

ExportAnswersCheck checkExportAnswers(const QString& id, const QString& description, bool forGallery,
                                      const QString& starterId, const QSet<QString>& builtInIds) {
    ExportAnswersCheck check;
    const bool wellFormed = isValidThemeId(id);
    const bool builtIn = builtInIds.contains(id);
    const bool starter = forGallery && !starterId.isEmpty() && id == starterId;
    if (!wellFormed) {
        check.caption = QCoreApplication::translate("tandra::ThemeStudio",
                                                    "Lowercase letters, digits and dashes.");
    } else if (builtIn) {
        check.caption = QCoreApplication::translate("tandra::ThemeStudio",
                                                    "That's a built-in theme's ID. Choose another.");
    } else if (starter) {
        check.caption = QCoreApplication::translate(
            "tandra::ThemeStudio", "Every new theme starts with this ID. Give yours its own name or ID.");
    } else {
        check.caption = QCoreApplication::translate(
            "tandra::ThemeStudio",
            "How Studio tells themes apart when people install yours. Made from its name.");
    }
    const int count = int(description.trimmed().toUcs4().size());
    check.over = count > kDescriptionLimit;
    if (check.over) {
        check.counter = QCoreApplication::translate("tandra::ThemeStudio", "%1 / %2: shorten it to continue")
                            .arg(count)
                            .arg(kDescriptionLimit);
        check.counterName = QCoreApplication::translate("tandra::ThemeStudio",
                                                        "The description is %1 characters over the limit")
                                .arg(count - kDescriptionLimit);
    } else {
        check.counter =
            QCoreApplication::translate("tandra::ThemeStudio", "%1 / %2").arg(count).arg(kDescriptionLimit);
        check.counterName = QCoreApplication::translate("tandra::ThemeStudio", "%1 of %2 characters used")
                                .arg(count)
                                .arg(kDescriptionLimit);
    }
    check.acceptable = wellFormed && !builtIn && !starter && !check.over;
    return check;
}

}  // namespace tandra
