#pragma once
// The strip under the canvas preview: studio mode on and off, the preview hidden, the
// collection's default transition with its duration and direction, custom shader transitions
// and Take. It keeps no collection state of its own: every control is written again from the
// snapshot on each change, and every action is one batch through the core client.

#include <QHash>
#include <QJsonArray>
#include <QIcon>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;
struct TandraRenderer;

namespace tandra {

class CoreClient;

class TransitionBar : public QWidget {
    Q_OBJECT

  public:
    // What the rows of the transition list carry.
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int SavedRole = Qt::UserRole + 2;
    static constexpr int ActionRole = Qt::UserRole + 3;
    static constexpr int ThumbRole = Qt::UserRole + 4;  // the row's frames are cached
    static constexpr int ThumbFrames = 16;

    explicit TransitionBar(CoreClient& core, QWidget* parent = nullptr);

    // The list's key of a transition: its effect, "pack:" and its id, or its type.
    static QString transitionKey(const QJsonObject& transition);
    // The thumbnails' animation timer, for the window to slow while nobody can see the bar.
    QTimer* animationTimer() const { return animationTimer_; }

    // Stores `transition` among the saved ones, in place of the entries named `previous` or
    // like itself (letters in any case), and makes it the default.
    void saveTransition(const QJsonObject& transition, const QString& previous);
    // A custom shader transition of that file, named after it, saved and made the default.
    void addShader(const QString& path);
    // A stinger of that video, set up in its dialog, then saved and made the default.
    void addStinger(const QString& path);
    // The default transition's own settings: the stinger or layer-by-layer dialog.
    void editSettings();

    // The renderer the list's thumbnails are drawn with; null while there is none.
    void setRendererProvider(std::function<TandraRenderer*()> provider);
    // What a row of the list plays, and the key its frames are kept under (empty for headers,
    // separators and chooser entries).
    QJsonObject itemTransition(int row) const;
    QString itemKey(int row) const;
    // The frame a row shows now: its animation's, else its own icon.
    QIcon thumbIcon(int row) const;
    // The frames kept under a key; empty when none are, or the drawing failed.
    QList<QIcon> cachedFrames(const QString& key) const { return thumbCache_.value(key); }
    int animationFrame() const { return animationFrame_; }

    QSize minimumSizeHint() const override;

    QToolButton* studioModeButton() const { return studioModeButton_; }
    QToolButton* hidePreviewButton() const { return hidePreviewButton_; }
    QComboBox* transitionBox() const { return transitionBox_; }
    QSpinBox* durationBox() const { return durationBox_; }
    QToolButton* reverseButton() const { return reverseButton_; }
    QToolButton* settingsButton() const { return settingsButton_; }
    QPushButton* takeButton() const { return takeButton_; }

  public slots:
    void refresh();
    void onTransitionActivated(int index);
    void onDurationChanged(int value);
    void onReverseToggled(bool on);
    // Draws the frames of the next row that has none, one row per turn of the event loop.
    void renderNextThumb();
    void advanceAnimation();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // False when the rows were kept as they were.
    bool fillTransitions(const QJsonObject& current);
    void selectTransition(const QJsonObject& current);
    void addFromFile(bool shader);
    void choosePack(const QJsonObject& current);
    void showPreviewHidden(bool hidden);
    void fitButtons();

    CoreClient& core_;
    QToolButton* studioModeButton_ = nullptr;
    QToolButton* hidePreviewButton_ = nullptr;
    QComboBox* transitionBox_ = nullptr;
    QSpinBox* durationBox_ = nullptr;
    QToolButton* reverseButton_ = nullptr;
    QToolButton* settingsButton_ = nullptr;
    QPushButton* takeButton_ = nullptr;
    // Set while refresh writes the controls: their handlers then send nothing.
    bool syncing_ = false;
    bool fitting_ = false;
    // What the list's rows were made from (the unnamed pack entry and the saved transitions),
    // and whether they are to be made again all the same (another theme's icons).
    QJsonArray listedFrom_;
    bool listStale_ = true;
    // Which of the row's controls were shown when it was last fitted after an edit.
    QList<bool> fittedShown_;
    std::function<TandraRenderer*()> rendererProvider_;
    QHash<QString, QList<QIcon>> thumbCache_;
    QTimer* thumbTimer_ = nullptr;
    QTimer* animationTimer_ = nullptr;
    int animationFrame_ = 7;
    int thumbAttempts_ = 0;
};

}  // namespace tandra
