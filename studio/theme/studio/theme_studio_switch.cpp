#include "theme/studio/theme_studio_switch.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "theme/studio/theme_studio.h"
#include "theme/theme_manager.h"

namespace tandra {
namespace {

QString switchText(const char* text) {
    return QCoreApplication::translate("tandra::MainWindow", text);
}

}  // namespace

bool confirmThemeStudioSwitch(QWidget* parent, const ThemeStudio& open, const QString& askedId) {
    if (!open.hasUnsavedChanges())
        return true;
    QString askedName = askedId;
    for (const ThemeSummary& theme : ThemeManager::instance().themes()) {
        if (theme.id == askedId)
            askedName = theme.name;
    }
    QMessageBox question(QMessageBox::Question, switchText("Theme Studio"),
                         askedId.isEmpty() ? switchText("Start a new theme?")
                                           : switchText("Edit %1?").arg(askedName),
                         QMessageBox::NoButton, parent);
    question.setInformativeText(switchText("Your changes to %1 are saved on this computer.").arg(open.document().name));
    QPushButton* go = question.addButton(askedId.isEmpty() ? switchText("Start") : switchText("Edit"),
                                         QMessageBox::AcceptRole);
    question.addButton(switchText("Cancel"), QMessageBox::RejectRole);
    question.setDefaultButton(go);
    question.exec();
    return question.clickedButton() == go;
}

}  // namespace tandra
