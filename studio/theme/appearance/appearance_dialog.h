#pragma once
// "Appearance": the themes to choose from (a pick applies at once), following the desktop's accent
// colour, the outcome of the last theme change, and the ways to Theme Studio, the themes folder and
// the neighbouring settings windows, asked of the main window by signal. The dialog holds no theme
// state: the theme manager owns the choice and both settings behind it.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tandra {

class AppearanceDialog : public QDialog {
    Q_OBJECT

  public:
    explicit AppearanceDialog(QWidget* parent = nullptr);

    // The list made again from the theme manager's, the active theme current.
    void reloadThemes();
    void updateAccentCaption();

    QListWidget* themeList() const { return themeList_; }
    QLabel* statusLabel() const { return statusLabel_; }
    QLabel* accentCaption() const { return accentCaption_; }
    QPushButton* editButton() const { return editButton_; }
    QCheckBox* systemAccentBox() const { return systemAccentBox_; }

  signals:
    void filesRequested();
    void remoteControlRequested();
    void updatesRequested();
    void galleryRequested();
    void developerRequested();
    // An empty id asks for a new theme based on the active one.
    void themeStudioRequested(const QString& themeId);

  private:
    void chooseTheme();

    QListWidget* themeList_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QCheckBox* systemAccentBox_ = nullptr;
    QLabel* accentCaption_ = nullptr;
};

}  // namespace tandra
