#pragma once
// The chooser of the transition pack: a searchable list of the core's ready-made shader
// transitions, for a scene switch or for a layer's show and hide. Each row plays a small
// animation of its transition, drawn by the renderer one row per turn of the event loop while a
// picker is open and kept for the rest of the process.

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QTimer;

struct TandraRenderer;

namespace tandra {

// 0 a scene transition; 1 a layer's show and hide.
enum PackPickerMode : int { PackForScenes = 0, PackForLayers = 1 };

class TransitionPackPicker : public QDialog {
    Q_OBJECT

  public:
    static constexpr int PackIdRole = Qt::UserRole + 1;
    static constexpr int PackSearchRole = Qt::UserRole + 2;
    static constexpr int FrameCount = 16;

    TransitionPackPicker(int mode, const QString& currentId, QWidget* parent = nullptr);
    ~TransitionPackPicker() override;

    // Modal: the chosen id, or empty when cancelled or when no shown row is current.
    static QString pick(QWidget* parent, int mode, const QString& currentId);
    // Non-modal, deleted when closed.
    static TransitionPackPicker* open(QWidget* parent, int mode, const QString& currentId);

    void setSearchText(const QString& text);
    // The id a press of Ok gives now.
    QString chosenId() const;

    QLineEdit* searchEdit() const { return searchEdit_; }
    QListWidget* entryList() const { return entryList_; }
    QLabel* countLabel() const { return countLabel_; }

  public slots:
    void filter(const QString& text);
    void renderNext();
    void animate();

  private:
    QString cacheKey(const QString& id) const;
    QListWidgetItem* nextToRender() const;
    QList<QIcon> renderFrames(TandraRenderer* renderer, const QString& id) const;
    qreal pixelRatio() const;

    int pickerMode_ = PackForScenes;
    QLineEdit* searchEdit_ = nullptr;
    QListWidget* entryList_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QTimer* renderTimer_ = nullptr;
    QTimer* animTimer_ = nullptr;
    int renderRetries_ = 0;
    int animFrame_ = 0;
};

// The renderer pack thumbnails are drawn with; the main window installs one that starts the
// main preview's renderer. Null when none is installed or it has none.
void setPackRenderer(std::function<TandraRenderer*()> provider);
TandraRenderer* packRenderer();
// The frames kept for "s:" (scene) or "l:" (layer) and an id; empty when none are (or the
// render failed).
QList<QIcon> packThumbnailFrames(const QString& key);

// A layer's progress through its show for frame i of n: still at both ends.
double packLayerProgress(int i, int n);
// The sample layer a layer thumbnail shows arriving: a rounded accent card reading "Aa".
QImage packSamplePicture(QSize size);
// The pictures of the leaving and the arriving scene a scene thumbnail goes between.
QImage packLeavingPicture(QSize size);
QImage packArrivingPicture(QSize size);
// The pack transition between the two sample scenes in n evenly spaced frames of `size`; empty
// without a renderer or when the drawing fails.
QList<QImage> renderPackSceneFrames(TandraRenderer* renderer, const QString& id, QSize size,
                                    int frameCount);
// `picture` showing or leaving through a pack transition, in n evenly spaced frames; empty
// without a renderer, a picture or two frames, or when the drawing fails.
QList<QImage> renderPackLayerFrames(const QString& id, const QImage& picture, bool pictureLeaves,
                                    int frameCount);
// The icon drawn in a centred square of `side` within a tile of `tile`, for a list whose icons
// are wider than the icon.
QIcon paddedIcon(const QIcon& icon, QSize tile, int side, double dpr);

}  // namespace tandra
