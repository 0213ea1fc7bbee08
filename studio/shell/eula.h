#pragma once
// The first-run agreement: asked once per installation before the main window first opens.

#include <QDialog>
#include <QSettings>
#include <QString>
#include <QStringList>

namespace tandra::eula {

inline constexpr const char* kVersion = "2026-11-08";

QStringList formerOrganizations();
QStringList installFolders();
bool isExistingInstall();
// Decides once per launch and records the outcome; true when the agreement must be asked.
bool prepare();
bool needed();
bool runIfNeeded(QWidget* parent);
QString acceptedHow();
QDialog* buildDialog(QWidget* parent);
QString agreementText();
void recordAcceptance(QSettings& settings, const QString& how);

}  // namespace tandra::eula
