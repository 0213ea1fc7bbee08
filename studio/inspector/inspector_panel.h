#pragma once
// The dock that shows and edits the selected layer: its own settings, its source's settings, its
// framings and its filters; or, for several picked layers, the settings they share. It owns no
// project state: it reads the last snapshot and sends every edit as one transaction.

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QToolButton>
#include <QWidget>

#include <functional>

#include "inspector/camera_lists.h"
#include "inspector/filters/filters_section.h"
#include "inspector/form_field.h"
#include "inspector/form_popups.h"
#include "inspector/chrome/layout_size_row.h"
#include "settings/home_network_prompt.h"
#include "inspector/sections/layer_sections.h"

class QFormLayout;
class QLineEdit;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

namespace tandra {

namespace fold {
class FoldSections;
}

class CoreClient;
class FieldRow;
class FramingsSection;
class TextDebounce;

class InspectorPanel : public QWidget {
    Q_OBJECT

  public:
    explicit InspectorPanel(CoreClient& client, QWidget* parent = nullptr);
    ~InspectorPanel() override;

    void showItem(const QString& itemId);
    // The background colour found around a source with the similarity it suggests, for the
    // chroma key's automatic colour; the page is built again with it.
    void setKeyColorProbe(FiltersSection::KeyColorProbe probe);
    // The colours of a picture the aurora follows, with their weights; the page is built again.
    void setPaletteProbe(AuroraProbe probe);
    // The status text of a live source (a camera, a capture, a receiver) for its Status row.
    using StatusTextHook = std::function<QString(const QString& sourceId)>;
    void setStatusTextHook(StatusTextHook hook);
    // The size of the picture a source sends now (false while it sends none), for a camera's
    // layout size row; read at the time of use.
    using PictureSizeProbe = std::function<bool(const QString& sourceId, QSize* size)>;
    void setPictureSizeProbe(PictureSizeProbe probe) { pictureSize_ = std::move(probe); }
    // The preview learnt new picture sizes of the source: the layout size row follows.
    void onLiveSizesChanged(const QString& sourceId);
    // A web page's state ({"state", "can_reload", "media_asked", "local_apps_asked",
    // "codecs_hint"}) and its reload (true when the open page was told to load again).
    using PageStateHook = std::function<QJsonObject(const QString& sourceId)>;
    using PageReloadHook = std::function<bool(const QString& sourceId)>;
    void setPageHooks(PageStateHook state, PageReloadHook reload);
    // Runs the live-status refresh once within 100 ms (after rendered preview frames).
    void scheduleLiveStatus();
    void refreshLiveStatus();
    QLabel* liveStatus() const { return liveStatus_; }
    // What an ambient filter follows now, for the filter cards' status line.
    void setAmbientProbe(FiltersSection::AmbientProbe probe);
    // Opens the window of a dynamic source's library (the source's id, the window to sit on);
    // without one the Library button is greyed.
    using LibraryOpener = std::function<void(const QString& sourceId, QWidget* parent)>;
    void setLibraryOpener(LibraryOpener opener) { libraryOpener_ = std::move(opener); }

    QString selectedItem() const { return itemId_; }
    QString formKey() const { return formKey_; }
    QJsonObject findItem(const QString& itemId) const;
    QJsonObject currentItem() const { return findItem(itemId_); }
    QJsonObject currentNode() const;
    QStringList multiSelection() const;
    double canvasHeight() const;
    double frameHeight(const QString& itemId) const;

    // The one writer of the selected layer's source settings.
    void setSourceProperty(const QString& key, const QJsonValue& value, const QString& label,
                           const QString& coalesce = {});
    static QLabel* sectionLabel(const QString& title, const QString& foldKey = {});

    // What tests and the window reach.
    QStackedWidget* stack() const { return stack_; }
    FiltersSection* filtersSection() const { return filters_; }
    // An application-audio source's chooser while it shows.
    QWidget* applicationPicker() const { return applicationPicker_; }
    // A device source's live status line while it shows.
    QLabel* statusLine() const;
    FramingsSection* framingsSection() const;
    FieldRow* sourceRow(const QString& key) const;
    FieldRow* layerRow(const QString& key) const;
    FieldRow* placementRow(const QString& key) const;
    // The Size row's aspect link and the 3D row's "Reset 3D" while they show.
    QToolButton* aspectLink() const { return aspectLink_; }
    QPushButton* resetTurnButton() const { return resetTurn_; }
    FieldRow* cropRow(const QString& key) const;
    FieldRow* noAudioRow() const;
    QLabel* soundCaption() const;
    QLineEdit* nameField() const;
    QWidget* lockNote() const;
    TextDebounce* textDebounce() const { return debounce_; }
    const LayerSections& sections() const { return sections_; }
    LayerSections& sections() { return sections_; }
    fold::FoldSections* foldSections() const { return folds_; }
    // Fits the form to its width on the next turn of the event loop; `relayoutNow` at once.
    void queueRefit();
    void relayoutNow();
    // Unfolds the Filters section and scrolls it into view.
    void revealSection();
    int rebuildCount() const { return rebuilds_; }

  private:
    // A form block of the page: a form layout on a widget of its own, added to `into`.
    static QFormLayout* formBlock(QVBoxLayout* into);
    // A described row added with its label (a toggle spans the block), shown as it says.
    static void addFieldRow(QFormLayout* block, FieldRow* row);
    void onStateChanged();
    void onSelectionChanged();
    void rebuild();
    void rebuildMulti(const QStringList& ids);
    void refresh();
    void refreshMulti();
    void tearDown();
    void applyFoldKeys();
    void refit();
    QString keyFor(const QJsonObject& item) const;
    void buildSingle(const QJsonObject& item);
    // A sound-only layer gets its visible and locked rows only.
    void addLayerRows(const QList<QJsonObject>& items, const QStringList& ids,
                      bool soundOnly = false);
    void addPlacementRows(const QList<QJsonObject>& items, const QStringList& ids);
    void addPlacementButtons(QFormLayout* block, const QStringList& ids);
    void addSizeRows(QFormLayout* block, const QJsonObject& item);
    // Skew, then the 3D turn with "Reset 3D"; each edit one step.
    void addTurnRows(QFormLayout* block, const QJsonObject& item);
    void refreshTurn(const QJsonObject& item);
    void sendTurn(const QString& key, double shown);
    void setKeepAspect(bool keep);
    void addGlideClipRows();
    void addOutputSections(const QJsonObject& node);
    void addReceiverRows(const QJsonObject& node);
    void addApplicationAudioRows(const QJsonObject& node);
    // `waitMs`: how long NDI discovery may look for senders (0 at builds and refreshes);
    // `seen` (optional) gets the senders it saw.
    QList<FormField> receiverForm(const QJsonObject& node, quint32 waitMs = 0,
                                  QJsonArray* seen = nullptr) const;
    // The receiver rows' lists asked again (NDI discovery looking `waitMs`).
    void refillReceiverLists(quint32 waitMs);
    // The note on the network shows while no sender is seen and the firewall question is not.
    void updateNdiHint();
    void addWebPageRows(QFormLayout* block);
    // "Private (don't keep logins)" with "Clear saved logins…" beside it.
    void addClearLoginsRow(QFormLayout* block);
    void refreshWebPageState();
    void addDynamicRows(const QJsonObject& node);
    // The shared "Status" row (its label, and `button` beside it, hidden until the status asks).
    QWidget* addStatusRow(QFormLayout* block, QToolButton* button = nullptr);
    void addCameraStatusRow(QFormLayout* block);
    void addLayoutSizeRow(QFormLayout* block, const QString& sourceId);
    QList<FormField> glideClipForm() const;
    // The scene that directly holds the layer on show (the edited scene when none is found).
    QString itemScene() const;
    // The layer's content size in heights of its frame; empty while it is not known.
    QSizeF contentSizeOf(const QJsonObject& item) const;
    void addHeader(const QJsonObject& item, const QJsonObject& node);
    void buildDivider(const QJsonObject& item);
    void rename(const QString& nodeId);
    void addLockNote();
    void addCropRows(QFormLayout* block, const QJsonObject& item);
    void addSoundRows(const QJsonObject& node);
    void setPlacementLocked(bool locked, const QString& note);
    void unlockLayers();
    void addSourceRows(const QJsonObject& node);
    void sendText(const QString& itemId, const QString& sourceId, const QString& key,
                  const QString& text);

    CoreClient& client_;
    QString itemId_;
    QString formKey_;
    QStringList multiIds_;
    QStackedWidget* stack_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* formHost_ = nullptr;
    QVBoxLayout* form_ = nullptr;
    TextDebounce* debounce_ = nullptr;
    fold::FoldSections* folds_ = nullptr;
    // The form host's size hint at the last refit; invalid before the first.
    QSize lastHint_;
    PopupWait* popupWait_ = nullptr;
    bool rebuilding_ = false;
    // The rebuild comes from a capture listing that arrived: it asks for no new one.
    bool listsArrived_ = false;
    int rebuilds_ = 0;
    FiltersSection::KeyColorProbe keyColorProbe_;
    FiltersSection::AmbientProbe ambientProbe_;
    LibraryOpener libraryOpener_;
    StatusTextHook statusTextHook_;
    PictureSizeProbe pictureSize_;
    QPointer<inspector::LayoutSizeRow> layoutSizeRow_;
    QString layoutSizeSource_;
    PageStateHook pageStateHook_;
    PageReloadHook pageReloadHook_;
    // A web page's live rows: the alert and "Reload now" beside its status, the banners of what
    // the page asked for and the note on the codecs it needs.
    QPointer<QLabel> webAlert_;
    QPointer<QToolButton> webReloadNow_;
    QPointer<QWidget> webMediaAsk_;
    QPointer<QWidget> webLocalAppsAsk_;
    QPointer<QLabel> webCodecs_;
    QTimer* liveTimer_ = nullptr;
    QPointer<QLabel> liveStatus_;
    QPointer<QToolButton> reconnect_;
    // The NDI rows' note shown while discovery sees no sender.
    QPointer<QLabel> ndiHint_;
    // The NDI rows' offer of the sender the core suggests instead of the stored one.
    QPointer<QToolButton> ndiUse_;
    QString ndiSuggestion_;
    // The question on the firewall under the NDI sender list, its form and whether no sender was
    // seen; when the receiver first said it was looking for its sender (0: it isn't).
    QPointer<HomeNetworkPrompt> ndiPrompt_;
    QPointer<QFormLayout> ndiForm_;
    bool ndiNoneFound_ = false;
    qint64 ndiLookingSinceMs_ = 0;
    // The core's audio endpoints, read once per rebuild of a device source's form.
    QJsonArray devices_;
    // A camera's devices, sounds, modes and rates, asked of the core at each build.
    CameraLists camera_;

    QPointer<QLineEdit> nameField_;
    QList<QPointer<FieldRow>> placementRows_;
    QList<QPointer<FieldRow>> sizeRows_;
    QList<QPointer<FieldRow>> turnRows_;
    QPointer<QPushButton> resetTurn_;
    QPointer<QToolButton> aspectLink_;
    QList<QPointer<FieldRow>> glideClipRows_;
    // The source's own recording and NDI sender.
    QList<QPointer<FieldRow>> outputRows_;
    QPointer<QWidget> lockNote_;
    // The Center and Fit to canvas buttons under the layout rows.
    QPointer<QWidget> placementButtons_;
    QList<QPointer<FieldRow>> cropRows_;
    QPointer<FieldRow> noAudioRow_;
    QPointer<QLabel> soundCaption_;
    QPointer<QLabel> lockCaption_;
    QList<QPointer<FieldRow>> layerRows_;
    QList<QPointer<FieldRow>> sourceRows_;
    QPointer<FramingsSection> framings_;
    QPointer<FiltersSection> filters_;
    // The sections beside the panel's own rows (corners and border).
    LayerSections sections_;
    QPointer<QWidget> applicationPicker_;
    QPointer<QLabel> statusLine_;
};

}  // namespace tandra
