#pragma once
// The update sheet: that a check runs or failed, that the studio is up to date, that a release
// is available with its notes, its download, that it waits downloaded and verified for a
// restart, or how a Flatpak update goes. It keeps no update state: each status of the update
// controller rebuilds its parts, and its buttons call the controller back.

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QString>

class QAbstractButton;
class QFrame;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace tandra {

class UpdateController;

// "Tandra Studio 2.0.0", or with "  ·  " and the release date.
QString releaseHeading(const QString& version, const QString& date);

class UpdateDialog : public QDialog {
    Q_OBJECT

  public:
    UpdateDialog(UpdateController* controller, QWidget* parent);

    // When not empty it stands for the status's "busy" (pictures of a busy studio).
    void setBusyOverride(const QString& busy);
    // The leading widget (or none), then the buttons left to right; the last is the default.
    void setButtons(const QList<QPushButton*>& buttons, QAbstractButton* leading = nullptr);

  public slots:
    void showStatus(const QJsonObject& status);

  private:
    QPushButton* closingButton(const QString& text, bool primary = false);
    QPushButton* button(const QString& text, bool primary = false);
    void showDetail(const QString& text, bool error);
    void showStudioIcon();
    void showStateIcon(const QString& name, bool accent);
    void showNotes(const QJsonObject& status);
    void showFlatpak(const QJsonObject& status, const QString& version, const QString& busy);

    UpdateController* controller_;
    QString busyOverride_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* subtitle_;
    QLabel* channelChip_;
    QFrame* banner_;
    QLabel* bannerText_;
    QLabel* notesLabel_;
    QTextBrowser* notesView_;
    QFrame* notesFrame_;
    QProgressBar* progress_;
    QLabel* progressCaption_;
    QLabel* signature_;
    QLabel* detail_;
    QHBoxLayout* buttonRow_;
    QString notesKey_;
};

}  // namespace tandra
