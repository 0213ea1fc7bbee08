#pragma once
// The "Message sounds" window: the main switch, which rows sound and with which sound (built-in
// or a file of the user's), the volume and the quiet time; each sound can be tried, and a note
// says whether the headphones can play them now. OK stores the settings, Cancel keeps them.

#include <QDialog>

#include <array>

#include "chat/sounds/chat_sound_rules.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;
class QToolButton;

namespace tandra {
class CoreClient;
}

namespace tandra::chat {

class ChatSoundPlayer;

QString chatSoundRowLabel(int row);
QString chatSoundRowHint(int row);

class ChatSoundsDialog : public QDialog {
    Q_OBJECT

  public:
    ChatSoundsDialog(CoreClient& core, ChatSoundPlayer* player, QWidget* parent = nullptr);

    ChatSoundRules rules() const;
    void refreshHeadphonesNote();

  private:
    struct Row {
        QCheckBox* on = nullptr;
        QComboBox* sound = nullptr;
        QToolButton* play = nullptr;
        QString file;
    };
    void fillSoundChoices(int row);
    void chooseSoundFile(int row);
    void preview(int row);
    void updateEnabled();

    CoreClient& core_;
    ChatSoundPlayer* player_ = nullptr;
    QCheckBox* soundsOn_ = nullptr;
    QSlider* volume_ = nullptr;
    QLabel* percent_ = nullptr;
    QSpinBox* quiet_ = nullptr;
    QLabel* note_ = nullptr;
    QWidget* body_ = nullptr;
    std::array<Row, chatSoundRows> rows_;
};

}  // namespace tandra::chat
