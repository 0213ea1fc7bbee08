#pragma once
// The modal editor of the gallery text a listing or a submission in review shows: a summary, a
// description and tags, and for a submission the Beta badge, which a pre-release number sets by
// itself.

#include <QDialog>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tandra::developer {

class GalleryTextEditor : public QDialog {
  public:
    // `beta` given: the badge row is shown for `version`.
    GalleryTextEditor(QWidget* parent, const QString& title, const QString& intro, const QString& okText,
                      const QJsonObject& record, std::optional<bool> beta, const QString& version);

    // {"summary", "description", "tags"} as edited.
    QJsonObject record() const;
    // The badge as edited; a badge the version sets stays as it was given.
    std::optional<bool> beta() const;

  private:
    QLineEdit* summary_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QLineEdit* tags_ = nullptr;
    QCheckBox* beta_ = nullptr;
    QPushButton* ok_ = nullptr;
    std::optional<bool> givenBeta_;
};

// Shows the editor through `exec` (the dialog's own exec when empty); on confirmation replaces
// `record` (and `beta`, when given) and answers true.
bool editGalleryText(QWidget* parent, const QString& title, const QString& intro, const QString& okText,
                     QJsonObject& record, std::optional<bool>* beta, const QString& version,
                     const std::function<int(QDialog&)>& exec = {});

}  // namespace tandra::developer
