#pragma once
// The window in which the user manages one Dynamic Source's library: a header bar (its name,
// what it mostly changes by, what shows now, a preview, the on-air swap, where it is used) over
// a list layout for category and title libraries or a year layout for date and time ones. It
// keeps no library data of its own: every refresh reads the snapshot, every edit is one batch.

#include <QByteArray>
#include <QDialog>
#include <QJsonObject>
#include <QPointer>

class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTimeEdit;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace tandra {

class CoreClient;
class DynamicItemPane;
class ReorderList;

namespace dynlib {
class YearRibbon;
}

class DynamicLibraryWindow : public QDialog {
    Q_OBJECT

  public:
    // The source's one window, made when it has none; null for a source that is not dynamic.
    static DynamicLibraryWindow* openFor(CoreClient& client, const QString& sourceId,
                                         QWidget* parent);

    DynamicLibraryWindow(CoreClient& client, const QString& sourceId, QWidget* parent = nullptr);

    QString sourceId() const { return sourceId_; }
    QString layoutMode() const { return layoutMode_; }
    QString currentItem() const { return currentItem_; }

    void refresh();
    // Menus, rebuilt each time they are about to show.
    void fillChangesByMenu(QMenu* menu);
    void fillOnAirMenu(QMenu* menu);
    void fillUsedInMenu(QMenu* menu);
    void fillPreviewMenu(QMenu* menu);
    QMenu* buildFallbackMenu();
    QMenu* buildItemMenu(const QString& itemId);

    // Edits, each one undoable batch; true when the core took it.
    bool setChangesBy(const QString& word, const QString& text);
    bool setOnAirChange(const QString& value, const QString& text);
    bool clearFallback();
    bool setFallbackItem(const QString& itemId);
    bool setItemWhen(const QString& itemId, const QJsonObject& when);
    // Copies each file into the library's folder through the core, then adds them all in one
    // batch; nothing is sent when a rule is incomplete or a copy fails.
    bool addItems(const QStringList& paths, const QList<QJsonObject>& whens);
    bool setFallbackPicture(const QString& path);
    // True when a batch was sent.
    bool reorderItems(const QStringList& ids);
    bool moveItem(const QString& itemId, int step);
    bool removeItem(const QString& itemId);
    bool renameItemTo(const QString& itemId, const QString& answer);

    // Previews change only what the window shows.
    QString previewCategory(const QString& key);
    void previewTitleText(const QString& title);
    void stopPreview();
    QString previewDate(const QDate& date);

    void selectItem(const QString& id);
    void openItem(const QString& id);

    QLabel* titleLabel() const { return titleLabel_; }
    QLabel* showingNow() const { return showingNow_; }
    QToolButton* changesByChip() const { return changesByChip_; }
    QToolButton* onAirChip() const { return onAirChip_; }
    QToolButton* usedInChip() const { return usedInChip_; }
    QToolButton* previewChip() const { return previewChip_; }
    ReorderList* itemList() const { return itemList_; }
    QToolButton* fallbackButton() const { return fallbackButton_; }
    DynamicItemPane* itemPane() const { return itemPane_; }
    dynlib::YearRibbon* ribbon() const { return ribbon_; }
    QListWidget* cardList() const { return cardList_; }
    QLabel* timePreview() const { return timePreviewLabel_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QToolButton* makeChip(QLayout* header);
    void rebuildPane();
    void buildListPane(QVBoxLayout* layout);
    void buildYearPane(QVBoxLayout* layout);
    void refreshStatus();
    void refreshList();
    void refreshYear();
    void refreshTimePreview();
    QString preview(const QJsonObject& extra);
    bool send(const QString& label, const QJsonArray& commands);
    void showFallbackMenu(QWidget* anchor);
    void showItemMenu(const QString& itemId, const QPoint& global);
    void addPictures();
    void pickFallbackPicture();
    void previewTitle();
    void pickCategoryPreview();
    void openFolder();
    void renameItem(const QString& itemId);

    CoreClient& client_;
    QString sourceId_;
    QString layoutMode_;
    QTimer* refreshTimer_;
    QString currentItem_;
    QLabel* titleLabel_;
    QToolButton* changesByChip_;
    QLabel* showingNow_;
    QToolButton* previewChip_;
    QToolButton* onAirChip_;
    QToolButton* usedInChip_;
    QWidget* body_;
    QLineEdit* search_ = nullptr;
    ReorderList* itemList_ = nullptr;
    QToolButton* fallbackButton_ = nullptr;
    DynamicItemPane* itemPane_ = nullptr;
    QString previewCategory_;
    QString previewTitle_;
    bool previewing_ = false;
    QString previewResult_;
    dynlib::YearRibbon* ribbon_ = nullptr;
    QLabel* caption_ = nullptr;
    QListWidget* cardList_ = nullptr;
    QDateEdit* dateEdit_ = nullptr;
    QTimeEdit* timeEdit_ = nullptr;
    QLabel* timePreviewLabel_ = nullptr;
    QByteArray listSignature_;
};

}  // namespace tandra
