// The canvas button's menu over a collection in memory: which size and rate are checked, the
// shape question before a size of another shape, what is sent for each answer, the rates held
// while something is produced, and the grid switch written at once.

#include <gtest/gtest.h>

#include "testing/qt_printers.h"

#include <QDialogButtonBox>
#include <QJsonArray>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/core_client.h"
#include "preview/widget/preview_widget.h"
#include "settings/canvas_size_dialog.h"
#include "settings/frame_rate_dialog.h"
#include "testing/popup_menu.h"
#include "testing/scratch_settings.h"
#include "testing/studio_fixture.h"
#include "testing/when_modal.h"
#include "window/canvas_menu.h"
#include "window/header_bar.h"

namespace tandra {
namespace {

class CanvasMenu : public testing::Test {
  protected:
    void SetUp() override {
        testing_support::keepSettingsIn(folder_.path());
        testing_support::openTwoScenes(client_);
        bar_ = std::make_unique<HeaderBar>(client_, "Show");
    }
    QStringList lines() {
        return testing_support::popupLines([this] { bar_->showCanvasMenu(); });
    }
    // The entries checked in the menu.
    QStringList checked() {
        QStringList found;
        testing_support::withPopupMenu([this] { bar_->showCanvasMenu(); },
                                       [&](QMenu* menu) {
                                           for (QAction* action : menu->actions()) {
                                               if (action->isChecked()) {
                                                   found << action->text();
                                               }
                                           }
                                       });
        return found;
    }
    bool setSize(QSize size) {
        return applyCanvasResolution(client_, nullptr, client_.readers().mainCanvas(), size,
                                     "Size");
    }
    bool setRate(int num, int den) {
        return client_.transact(
            "Rate", QJsonArray{QJsonObject{{"cmd", "set_canvas_fps"},
                                           {"canvas", client_.readers().mainCanvas().value("id")},
                                           {"fps", QJsonObject{{"num", num}, {"den", den}}}}});
    }

    // Picks the entry of that object name from the canvas menu (or, with `settings`, from the
    // settings menu) and answers the dialog it opens with `answer`, which returns whether to
    // press OK. The dialog is handed over as the menu's code made it.
    template <typename Dialog>
    Dialog* pickCustom(const char* entry, bool settings, std::function<bool(Dialog*)> answer) {
        Dialog* seen = nullptr;
        testing_support::whenModal([&](QDialog* dialog) {
            seen = qobject_cast<Dialog*>(dialog);
            if (seen == nullptr) {
                dialog->reject();
                return;
            }
            if (answer(seen)) {
                seen->template findChild<QDialogButtonBox*>()
                    ->button(QDialogButtonBox::Ok)
                    ->click();
            } else {
                seen->reject();
            }
        });
        const bool picked = testing_support::withPopupMenu(
            [&] { settings ? bar_->showSettingsMenu() : bar_->showCanvasMenu(); },
            [&](QMenu* menu) {
                auto* action = menu->findChild<QAction*>(QString::fromLatin1(entry));
                ASSERT_NE(action, nullptr) << entry;
                menu->close();
                action->trigger();
            });
        EXPECT_TRUE(picked) << entry;
        return seen;
    }

    QTemporaryDir folder_;
    CoreClient client_;
    std::unique_ptr<HeaderBar> bar_;
};

TEST_F(CanvasMenu, ChecksTheCurrentSizeAndRateOrNamesThemAsCustom) {
    ASSERT_EQ(canvasSize(client_.readers().mainCanvas()), QSize(1920, 1080));
    ASSERT_TRUE(setRate(30000, 1001));
    EXPECT_EQ(checked(), QStringList({"1920 × 1080", "29.97 fps"}));
    const QStringList all = lines();
    EXPECT_EQ(all.mid(0, 8), QStringList({"1280 × 720", "1920 × 1080", "2560 × 1440", "3840 × 2160",
                                          "1080 × 1080", "2560 × 1080", "Custom…", "---"}));
    ASSERT_TRUE(setSize({1600, 900}));
    ASSERT_TRUE(setRate(24000, 1001));
    EXPECT_EQ(checked(), QStringList({"Custom (1600 × 900)", "Custom (23.976 fps)"}));
    EXPECT_EQ(lines().last(), "Snap to grid");
}

TEST_F(CanvasMenu, AnotherShapeAsksHowTheLayersAdjustFirst) {
    ASSERT_EQ(canvasSize(client_.readers().mainCanvas()), QSize(1920, 1080));
    QSignalSpy committed(&client_, &CoreClient::committed);
    const struct {
        QSize size;
        const char* answer;  // null: no question may come
        bool sent;
        QJsonValue policy;  // undefined: sent without one
    } cases[] = {
        {{1080, 1080}, "Keep centered", true, "keep_centered"},
        {{1920, 1080}, "Cancel", false, {}},
        {{1080, 1080}, nullptr, false, {}},  // the size it has: nothing to send, nothing to ask
        {{1920, 1080}, "Keep edges", true, "anchor_to_edges"},
        {{3840, 2160}, nullptr, true, QJsonValue::Undefined},
        {{0, 2160}, nullptr, false, {}},
    };
    for (const auto& c : cases) {
        committed.clear();
        QString asked;
        if (c.answer != nullptr) {
            testing_support::whenModal([&](QDialog* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_NE(box, nullptr);
                asked = box->objectName();
                for (QAbstractButton* button : box->buttons()) {
                    if (button->text() == c.answer) {
                        button->click();
                    }
                }
            });
        }
        EXPECT_EQ(setSize(c.size), c.sent) << c.size.width();
        EXPECT_EQ(asked, c.answer != nullptr ? "CanvasShapeQuestion" : "") << c.size.width();
        ASSERT_EQ(committed.count(), c.sent ? 1 : 0) << c.size.width();
        if (c.sent) {
            const QJsonObject sent = committed.at(0).at(0).toJsonArray().at(0).toObject();
            EXPECT_EQ(sent.value("aspect_policy"), c.policy) << c.size.width();
            EXPECT_EQ(canvasSize(client_.readers().mainCanvas()), c.size);
        }
    }
}

TEST_F(CanvasMenu, WhileRecordingOnlyTheCurrentRateStaysOffered) {
    ASSERT_TRUE(setRate(60, 1));
    bar_->setRecording(true, "0:01", "Recording");
    EXPECT_TRUE(bar_->outputsBusy());
    const QStringList all = lines();
    EXPECT_EQ(all.mid(all.indexOf("24 fps [off]"), 8),
              QStringList({"24 fps [off]", "25 fps [off]", "29.97 fps [off]", "30 fps [off]",
                           "48 fps [off]", "50 fps [off]", "59.94 fps [off]", "60 fps"}));
    EXPECT_TRUE(all.contains("1280 × 720"));
    EXPECT_EQ(all.at(all.size() - 3),
              "Changes once the stream, recording, replay buffer and virtual camera have stopped "
              "[off]");
    bar_->setRecording(false, "", "");
    EXPECT_FALSE(bar_->outputsBusy());
    EXPECT_TRUE(testing_support::pickFromPopup([this] { bar_->showCanvasMenu(); }, "50 fps"));
    EXPECT_TRUE(canvasFrameRate(client_.readers().mainCanvas()).sameAs({50, 1}));
    EXPECT_EQ(client_.undoLabel(), "Frame rate 50 fps");
}

TEST_F(CanvasMenu, SnapToGridIsWrittenAtOnce) {
    for (bool on : {true, false}) {
        testing_support::withPopupMenu(
            [this] { bar_->showCanvasMenu(); },
            [&](QMenu* menu) {
                QAction* grid = testing_support::menuEntry(menu, "Snap to grid");
                ASSERT_NE(grid, nullptr);
                EXPECT_EQ(grid->isChecked(), !on);
                grid->trigger();
                EXPECT_EQ(QSettings().value("canvas/snapToGrid").toBool(), on);
            });
    }
}

TEST_F(CanvasMenu, TheSettingsVideoMenuOffersTheVerticalCanvasRatesItCanDraw) {
    ASSERT_TRUE(setRate(60, 1));
    auto videoLines = [this] {
        QStringList video;
        testing_support::withPopupMenu([this] { bar_->showSettingsMenu(); },
                                       [&](QMenu* menu) {
                                           QAction* entry =
                                               testing_support::menuEntry(menu, "Video");
                                           ASSERT_NE(entry, nullptr);
                                           video = testing_support::menuLines(entry->menu());
                                       });
        return video;
    };
    QStringList video = videoLines();
    ASSERT_FALSE(video.isEmpty());
    EXPECT_EQ(video.first(), "Frame rate");
    EXPECT_EQ(video.mid(video.size() - 2),
              QStringList({"Vertical canvas", "Remove all vertical layouts… [off]"}));
    EXPECT_FALSE(video.contains("Vertical frame rate"));

    ASSERT_TRUE(
        testing_support::pickFromPopup([this] { bar_->showSettingsMenu(); }, "Vertical canvas"));
    ASSERT_FALSE(client_.readers().activeVerticalCanvas().isEmpty());
    video = videoLines();
    const qsizetype rates = video.indexOf("Vertical frame rate");
    ASSERT_GE(rates, 0);
    EXPECT_TRUE(video.contains("Vertical 1080 × 1920")) << video.join('|').toStdString();
    EXPECT_EQ(video.mid(rates + 1, 4),
              QStringList({"> 60 fps", "> 30 fps", "> 20 fps", "> 15 fps"}));
    EXPECT_TRUE(video.contains("Vertical shows"));

    const CanvasRate before = canvasFrameRate(client_.readers().activeVerticalCanvas());
    const QString other = before.sameAs({20, 1}) ? "15 fps" : "20 fps";
    ASSERT_TRUE(testing_support::withPopupMenu(
        [this] { bar_->showSettingsMenu(); },
        [&](QMenu* menu) {
            auto* rateMenu = menu->findChild<QMenu*>("VerticalFrameRate");
            ASSERT_NE(rateMenu, nullptr);
            EXPECT_TRUE(rateMenu->toolTip().startsWith(
                "The vertical canvas draws on the horizontal canvas's clock, so it runs at 60 fps "
                "or a whole fraction of it (60, 30, 20, 15)."))
                << rateMenu->toolTip().toStdString();
            testing_support::menuEntry(rateMenu, other)->trigger();
        }));
    const QString chosen = other.left(2);
    EXPECT_TRUE(
        canvasFrameRate(client_.readers().activeVerticalCanvas()).sameAs({chosen.toInt(), 1}));
    EXPECT_EQ(client_.undoLabel(), "Vertical frame rate " + chosen + " fps");
}

TEST_F(CanvasMenu, TheSettingsMenusSwitchesFollowTheirOwners) {
    EXPECT_FALSE(CoreClient::headphonesOnAir());
    ASSERT_TRUE(testing_support::pickFromPopup([this] { bar_->showSettingsMenu(); },
                                               "Headphones play only what's on air"));
    EXPECT_TRUE(CoreClient::headphonesOnAir());

    PreviewWidget::setPreviewHidden(false);
    ASSERT_TRUE(testing_support::withPopupMenu([this] { bar_->showSettingsMenu(); },
                                               [&](QMenu* menu) {
                                                   QAction* hide = testing_support::menuEntry(
                                                       menu, "Hide the preview");
                                                   ASSERT_NE(hide, nullptr);
                                                   EXPECT_FALSE(hide->isChecked());
                                                   // Hidden from elsewhere while open.
                                                   PreviewWidget::setPreviewHidden(true);
                                                   EXPECT_TRUE(hide->isChecked());
                                               }));
    EXPECT_TRUE(PreviewWidget::previewHidden());
    PreviewWidget::setPreviewHidden(false);
}

TEST_F(CanvasMenu, TheSnappingEntriesShowAndWriteTheStoredChoices) {
    auto distanceChecked = [this] {
        QStringList found;
        testing_support::withPopupMenu([this] { bar_->showSettingsMenu(); },
                                       [&](QMenu* menu) {
                                           QAction* entry =
                                               testing_support::menuEntry(menu, "Snap distance");
                                           ASSERT_NE(entry, nullptr);
                                           for (QAction* action : entry->menu()->actions()) {
                                               if (action->isChecked()) {
                                                   found << action->text();
                                               }
                                           }
                                       });
        return found;
    };
    const struct {
        QVariant stored;
        QStringList checked;
    } cases[] = {{QVariant(), {"6 px (default)"}},
                 {6, {"6 px (default)"}},
                 {20, {"20 px"}},
                 {7, {}},
                 {"wide", {"6 px (default)"}}};
    for (const auto& c : cases) {
        if (c.stored.isValid()) {
            QSettings().setValue("canvas/snapDistance", c.stored);
        } else {
            QSettings().remove("canvas/snapDistance");
        }
        EXPECT_EQ(distanceChecked(), c.checked) << c.stored.toString().toStdString();
    }
    ASSERT_TRUE(testing_support::pickFromPopup([this] { bar_->showSettingsMenu(); }, "10 px"));
    EXPECT_EQ(QSettings().value("canvas/snapDistance").toInt(), 10);
    ASSERT_TRUE(testing_support::pickFromPopup([this] { bar_->showSettingsMenu(); },
                                               "Snap layers while moving and resizing"));
    EXPECT_FALSE(QSettings().value("canvas/snap").toBool());
}

TEST_F(CanvasMenu, ACustomSizeIsTypedInTheDialogAndSentAsOneUndoableStep) {
    QSignalSpy committed(&client_, &CoreClient::committed);
    // Cancelled: nothing is sent.
    auto* dialog = pickCustom<CanvasSizeDialog>("CanvasCustom", false, [](CanvasSizeDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Canvas size");
        EXPECT_EQ(d->size(), QSize(1920, 1080));
        d->setSize({1599, 900});
        return false;
    });
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(committed.count(), 0);
    // Confirmed: the typed size, made even, in one batch the core can undo.
    pickCustom<CanvasSizeDialog>("CanvasCustom", false, [](CanvasSizeDialog* d) {
        d->setSize({1599, 900});
        return true;
    });
    ASSERT_EQ(committed.count(), 1);
    EXPECT_EQ(canvasSize(client_.readers().mainCanvas()), QSize(1600, 900));
    EXPECT_EQ(client_.undoLabel(), "Canvas 1600 × 900");
    ASSERT_TRUE(client_.undo());
    EXPECT_EQ(canvasSize(client_.readers().mainCanvas()), QSize(1920, 1080));
}

TEST_F(CanvasMenu, ACustomRateIsSentOnlyWhenItChangesTheRate) {
    ASSERT_TRUE(setRate(60, 1));
    QSignalSpy committed(&client_, &CoreClient::committed);
    pickCustom<FrameRateDialog>("FpsCustom", false, [](FrameRateDialog* d) {
        EXPECT_EQ(d->rate().num, 60);
        d->chooseCustomFraction(120, 2);  // 60 again
        return true;
    });
    EXPECT_EQ(committed.count(), 0);
    pickCustom<FrameRateDialog>("FpsCustom", false, [](FrameRateDialog* d) {
        d->chooseCustomFraction(48000, 2002);
        return true;
    });
    ASSERT_EQ(committed.count(), 1);
    EXPECT_TRUE(canvasFrameRate(client_.readers().mainCanvas()).sameAs({24000, 1001}));
    EXPECT_EQ(client_.undoLabel(), "Frame rate 23.976 fps");
    ASSERT_TRUE(client_.undo());
    EXPECT_TRUE(canvasFrameRate(client_.readers().mainCanvas()).sameAs({60, 1}));
    // While recording the dialog is not offered at all.
    bar_->setRecording(true, "0:01", "Recording");
    EXPECT_TRUE(lines().contains("Custom… [off]"));
}

TEST_F(CanvasMenu, ACustomVerticalRateMustDivideTheMainRateOrIsRefused) {
    ASSERT_TRUE(setRate(60, 1));
    ASSERT_TRUE(client_.setVerticalCanvas(true));
    const QString vertical = client_.readers().activeVerticalCanvas().value("id").toString();
    ASSERT_FALSE(vertical.isEmpty());
    QSignalSpy committed(&client_, &CoreClient::committed);
    QString refusal;
    pickCustom<FrameRateDialog>("VerticalFpsCustom", true, [&](FrameRateDialog* d) {
        d->chooseCustomRate(50);
        testing_support::whenModal([&](QDialog* box) {
            if (auto* message = qobject_cast<QMessageBox*>(box)) {
                EXPECT_EQ(message->windowTitle(), "Vertical frame rate");
                refusal = message->text();
            }
            box->accept();
        });
        return true;
    });
    EXPECT_EQ(refusal,
              "50 fps can't be drawn beside the horizontal canvas's 60 fps: the vertical canvas "
              "runs on its clock, at its rate or a whole fraction of it. Change the horizontal "
              "canvas's frame rate first for other rates.");
    EXPECT_EQ(committed.count(), 0);

    // 12 is no entry of the menu (60 / 5) but runs into 60 a whole number of times.
    pickCustom<FrameRateDialog>("VerticalFpsCustom", true, [](FrameRateDialog* d) {
        d->chooseCustomRate(12);
        return true;
    });
    ASSERT_EQ(committed.count(), 1);
    EXPECT_TRUE(canvasFrameRate(client_.readers().activeVerticalCanvas()).sameAs({12, 1}));
    EXPECT_EQ(client_.undoLabel(), "Vertical frame rate 12 fps");

    pickCustom<CanvasSizeDialog>("VerticalCanvasCustom", true, [](CanvasSizeDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Vertical canvas size");
        d->setSize({720, 1280});
        return true;
    });
    EXPECT_EQ(canvasSize(client_.readers().activeVerticalCanvas()), QSize(720, 1280));
    EXPECT_EQ(client_.undoLabel(), "Vertical canvas 720 × 1280");

    // Switched off while the dialog is open: the size confirmed afterwards goes nowhere.
    pickCustom<CanvasSizeDialog>("VerticalCanvasCustom", true, [this](CanvasSizeDialog* d) {
        EXPECT_TRUE(client_.setVerticalCanvas(false));
        d->setSize({1440, 2560});
        return true;
    });
    EXPECT_TRUE(client_.readers().activeVerticalCanvas().isEmpty());
    EXPECT_NE(client_.undoLabel(), "Vertical canvas 1440 × 2560");
    EXPECT_EQ(canvasSize(client_.readers().verticalCanvas()), QSize(720, 1280));
}

TEST_F(CanvasMenu, RemovingAllVerticalLayoutsAsksFirstAndIsOneUndoableStep) {
    const testing_support::TwoScenes scenes{};
    auto removeEntry = [this](const std::function<void(QAction*)>& use) {
        ASSERT_TRUE(testing_support::withPopupMenu([this] { bar_->showSettingsMenu(); },
                                                   [&](QMenu* menu) {
                                                       auto* entry = menu->findChild<QAction*>(
                                                           "RemoveVerticalLayouts");
                                                       ASSERT_NE(entry, nullptr);
                                                       use(entry);
                                                   }));
    };
    removeEntry([](QAction* entry) {
        EXPECT_FALSE(entry->isEnabled());
        EXPECT_EQ(entry->toolTip(), "No scene has a vertical layout.");
    });
    ASSERT_TRUE(client_.setVerticalCanvas(true));
    const QString main = client_.readers().mainCanvas().value("id").toString();
    const QString vertical = client_.readers().activeVerticalCanvas().value("id").toString();
    QJsonArray layouts;
    for (const QString& scene : {scenes.one, scenes.two}) {
        layouts.append(QJsonObject{{"cmd", "create_layout"},
                                   {"scene", scene},
                                   {"canvas", vertical},
                                   {"from", QJsonObject{{"kind", "copy_from"}, {"canvas", main}}}});
    }
    ASSERT_TRUE(client_.transact("Layouts", layouts));
    // The layouts stay when the vertical canvas is switched off, and so does the entry.
    ASSERT_TRUE(client_.setVerticalCanvas(false));
    ASSERT_TRUE(client_.readers().activeVerticalCanvas().isEmpty());
    QSignalSpy committed(&client_, &CoreClient::committed);
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString asked;
        testing_support::whenModal([&](QDialog* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_NE(box, nullptr);
            asked = box->text();
            box->button(answer)->click();
        });
        removeEntry([](QAction* entry) {
            EXPECT_TRUE(entry->isEnabled());
            EXPECT_EQ(entry->toolTip(),
                      "2 scenes have a vertical layout. Horizontal layouts aren't changed.");
            entry->trigger();
        });
        EXPECT_EQ(asked,
                  "Remove the vertical layouts of 2 scenes? They show their horizontal layouts on "
                  "the vertical canvas again, fitted. Horizontal layouts aren't changed, and the "
                  "vertical canvas and its settings stay. Edit › Undo puts them back.")
            << answer;
        if (answer == QMessageBox::No) {
            EXPECT_EQ(committed.count(), 0);
        }
    }
    ASSERT_EQ(committed.count(), 1);
    const QJsonArray sent = committed.at(0).at(0).toJsonArray();
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sent.at(0).toObject(),
              (QJsonObject{{"cmd", "remove_layout"}, {"scene", scenes.one}, {"canvas", vertical}}));
    EXPECT_EQ(sent.at(1).toObject().value("scene"), scenes.two);
    EXPECT_FALSE(client_.readers().hasLayout(scenes.one, vertical));
    EXPECT_FALSE(client_.readers().hasLayout(scenes.two, vertical));
    EXPECT_EQ(client_.undoLabel(), "Remove all vertical layouts");
    ASSERT_TRUE(client_.undo());
    EXPECT_TRUE(client_.readers().hasLayout(scenes.two, vertical));
}

}  // namespace
}  // namespace tandra
