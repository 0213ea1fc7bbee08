#pragma once
// Theme Studio: the window that edits one theme file of the user's themes folder. Every change is
// resolved through the theme engine at once, shown on the preview's stage once the edits pause for
// 30 ms, on the whole program after half a second more, and saved by the writer 400 ms after the
// last one; edits another program makes to the file are taken over, and closing makes the theme
// the active one (unless the user chose another meanwhile).

#include <QByteArray>
#include <QColor>
#include <QDialog>
#include <QImage>
#include <QJsonObject>
#include <QHash>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "theme/engine/theme_document.h"
#include "theme/engine/theme_file_writer.h"
#include "theme/engine/theme_loader.h"

class QBoxLayout;
class QButtonGroup;
class QColorDialog;
class QGridLayout;
class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QTemporaryDir;
class QTimer;
class QVBoxLayout;

namespace tandra {

class ExampleHighlight;
class ThemePreview;
struct TokenInfo;
struct TokenRow;
class VisionOverlay;

class ThemeStudio : public QDialog {
    Q_OBJECT

  public:
    static constexpr int kPreviewPauseMs = 30;
    static constexpr int kApplyPauseMs = 500;

    // Opens on the user theme `themeId`; an empty id, a built-in theme or an unknown id starts a new
    // theme from the active one, its file written before the window shows. `writerTimer` stands in
    // for the save's pause (tests give one of an injected clock). `headerText` titles the header bar
    // of the preview and of the bundle's picture.
    explicit ThemeStudio(const QString& themeId, QWidget* parent = nullptr,
                         std::unique_ptr<WriterTimer> writerTimer = {}, const QString& headerText = {});
    ~ThemeStudio() override;

    // One token of the document changed and nothing else (no refresh, no save).
    void setTokenValue(const QString& name, const QJsonValue& value);
    // The same, then the edit cycle: the entry used from outside the window.
    void setToken(const QString& name, const QJsonValue& value);
    // Resolves the document and brings the window in line; `noSave` only for a version just read
    // from the file.
    void refresh(bool noSave);
    // The theme file or its folder changed.
    void fileChanged();
    // The id the document's name proposes (for an export).
    QString nameId() const;
    QString themeDisplayName(const QString& id) const;
    // Where the token's value comes from, as its row's caption says.
    QString provenanceText(const QString& token) const;

    // The token rows brought in line with the last resolved draft.
    void refreshRows();
    // The one colour dialog, on that token: every colour it passes through is written at once.
    void pickColor(const QString& token);
    QColorDialog* colorDialogFor(const QString& token);
    // Scrolls to the token's row, marks it for a moment and puts the focus in its value field.
    void revealToken(const QString& token);
    // The colour row's value field; null for another row or an unknown token.
    QLineEdit* tokenField(const QString& token) const;
    const TokenRow* tokenRow(const QString& token) const;
    QScrollArea* tokenScroll() const { return tokenScroll_; }

    void setAppearance(int buttonId);
    void rebaseTo(int index);
    void startFromTheme(const QString& builtInId);
    void startFromAccent(const QColor& accent, bool light);
    // Asks for a picture when `path` is empty; the dialog of its colours, or null when there was
    // no picture (told in the status line when the file isn't one).
    QWidget* startFromPicture(const QString& path);
    // The preview as seen with a colour-vision deficiency (1 to 3), or as it is (0).
    void setVisionMode(int mode);
    // The checks brought up to date with the last resolved draft; the list is rebuilt only when
    // what it shows changed.
    void refreshChecks();
    // The row of the entry's text colour in view and focused, its background's with Shift held.
    void editCheckedToken(QListWidgetItem* item);
    // The places of the entry outlined in the preview; none for null.
    void locatePair(QListWidgetItem* item);
    // The places the preview lacks or can't show, one line each.
    QStringList exampleProblems();
    QListWidget* contrastList() const { return contrastList_; }
    QLabel* checksSummary() const { return checksSummary_; }
    QCheckBox* showAllBox() const { return showAllBox_; }
    ExampleHighlight* highlight() const { return highlight_; }

    const ThemeDocument& document() const { return document_; }
    // The document as the window opened it: compared with the current one, whether anything changed.
    const QByteArray& openedJson() const { return openedJson_; }
    const ThemeLoadResult& lastLoad() const { return lastLoad_; }
    // The document, as theme-file text, differs from the text last saved, or waits to be saved.
    bool hasUnsavedChanges() const { return writer_.hasPending() || document_.toJson() != savedJson_; }
    ThemeFileWriter& writer() { return writer_; }
    QString themeFile() const { return writer_.path; }
    const QString& headerText() const { return headerText_; }
    QLabel* statusLine() const { return statusLine_; }
    // Where the draft is shown before the whole program takes it.
    QWidget* previewStage() const { return previewStage_; }
    ThemePreview* preview() const { return preview_; }
    VisionOverlay* visionOverlay() const { return vision_; }
    bool switchedAway() const { return switchedAway_; }

    // The sheet asking for the export ID and the description, not yet shown.
    QDialog* descriptionSheet(bool forGallery);
    bool askDescription(bool forGallery);
    void exportTheme();
    // Exports the theme into a folder of its own and opens the developer dialog on the bundle.
    void submitToGallery();
    using DeveloperOpener =
        std::function<void(QWidget* parent, const QString& bundle, std::shared_ptr<QTemporaryDir> folder)>;
    // Stands in for the developer dialog (tests); empty for the real one.
    void setDeveloperOpener(DeveloperOpener opener) { developerOpener_ = std::move(opener); }
    // Empty once the bundle is written, else what to tell the user.
    QString exportTo(const QString& path);
    // The saved export ID when it is one, else the id the name proposes.
    QString exportId() const;
    void saveExportId(const QString& id);
    QString savedDescription() const;
    void saveDescription(const QString& text);
    // The user-made theme this one is based on, as the bundle names it; empty for a built-in base.
    QJsonObject basedOnJson() const;
    QImage bundlePreview();
    QImage bundleIcon() const;

    void done(int result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Enter in a field commits that field (its edits already apply as typed): the window stays.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* checksPanel();
    void showVision(int mode);
    void openDocument(const QString& themeId);
    void buildLayout();
    QWidget* headerPanel();
    void buildTokenRows(QBoxLayout* layout);
    TokenRow* buildTokenRow(QGridLayout* grid, int i, const TokenInfo& info);
    void showLinkMenu(const TokenRow& row);
    void syncHeader();
    void showStatus(const QString& text, const QString& objectName = {});
    void watchThemeFile();

    ThemeDocument document_;
    QByteArray openedJson_;
    QByteArray savedJson_;
    ThemeLoadResult lastLoad_;
    ThemeFileWriter writer_;
    QString headerText_;
    QTimer* previewTimer_ = nullptr;
    QTimer* applyTimer_ = nullptr;
    QColor startAccent_;
    QJsonObject startTokens_;
    std::optional<ThemeRebase> lastRebase_;
    bool switchedAway_ = false;
    // The file couldn't be read at opening: it is not replaced until the document changes.
    bool keepUnreadFile_ = false;

    QLineEdit* nameEdit_ = nullptr;
    QButtonGroup* appearanceGroup_ = nullptr;
    QComboBox* baseCombo_ = nullptr;
    QCheckBox* accentCheck_ = nullptr;
    QStringList baseItems_;
    QLabel* statusLine_ = nullptr;
    QScrollArea* tokenScroll_ = nullptr;
    ThemePreview* preview_ = nullptr;
    QWidget* previewStage_ = nullptr;
    VisionOverlay* vision_ = nullptr;
    ExampleHighlight* highlight_ = nullptr;
    QLabel* checksSummary_ = nullptr;
    QCheckBox* showAllBox_ = nullptr;
    QButtonGroup* visionGroup_ = nullptr;
    QListWidget* contrastList_ = nullptr;
    QStringList checksSignature_;
    QHash<QString, TokenRow*> rows_;
    QPointer<QColorDialog> colorDialog_;
    QString pickingToken_;
    DeveloperOpener developerOpener_;
};

}  // namespace tandra
