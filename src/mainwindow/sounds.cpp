/*
 * Plays the program's wave sounds from the data folder and keeps the [Options] Sound switch and
 * its status-bar icon in step. SoundEffects marks TLMainState::SoundPlaying while it repeats a
 * sound, lets pending events run before each play, and stops early once something clears the flag.
 * Toggle_Sound flips the config value, redraws the registered icon if it still exists, and reports
 * the change on the status line. Each SoundIcon registers itself on construction, and a left click
 * on it calls Toggle_Sound.
 */
#include "mainwindow/sounds.h"

#include <QMouseEvent>
#include <QPointer>
#include <QStyle>

#include "foundation/config_store.h"
#include "foundation/data_file.h"
#include "foundation/whole_file.h"
#include "foundation/startup.h"
#include "items/bid_status.h"
#include "platform/sound_player.h"
#include "platform/timers.h"

namespace {
// The icon that was constructed last; QPointer turns null when that label is destroyed, so the
// checks in Toggle_Sound skip a deleted icon.
QPointer<SoundIcon> g_icon;
}

namespace TLMainSounds {

void SoundEffects(const std::string& Name, int Times) {
    // Non-zero while the repetitions run; anything that sets it to 0 during doEvents ends them
    // before the next play.
    TLMainState::SoundPlaying = -1;
    // For Name "General" the path is DataFolder + kSoundsFolder + "General.wav".
    const std::string path = modTLMain::DataFolder + kSoundsFolder + Name + ".wav";
    // The player opens the file itself: a file that is none of the program's own is not handed to it
    // (a missing one is silence there).
    if (modTLMain::File_Exists(path) && !modTLMain::Data_File_Opens(path)) return;
    // A Times of 0 or less plays nothing.
    for (int i = 0; i < Times; ++i) {
        // A key press or a grid click handled here ends the repetitions.
        platform::timers().doEvents();
        if (!TLMainState::SoundPlaying) break;
        platform::soundPlayer().playWave(path);
    }
    TLMainState::SoundPlaying = 0;
}

// With no stored value, sound counts as off.
bool Sound_On() { return TLMainItems::Config_True("Options", "Sound", false); }

void Toggle_Sound() {
    if (Sound_On()) {
        modTLC::Set_Config_Value("Options", "Sound", "0");
        if (g_icon) g_icon->setSoundOn(false);
        TLMainLink::statusLine().setStatus("Sound is Off....");
    } else {
        modTLC::Set_Config_Value("Options", "Sound", "1");
        if (g_icon) g_icon->setSoundOn(true);
        TLMainLink::statusLine().setStatus("Sound is On....");
        // The sound named by [Sounds] General (default "General") plays once, after the setting is
        // already "1".
        SoundEffects(modTLC::Get_Config_Value("Sounds", "General", "General"), 1);
    }
}

}  // namespace TLMainSounds

SoundIcon::SoundIcon(QWidget* parent) : QLabel(parent) {
    setObjectName("SoundIcon");
    setToolTip("Click to Turn Sound On/Off");
    setSoundOn(false);
    // Only one icon is tracked: a later SoundIcon replaces this one in g_icon.
    g_icon = this;
}

SoundIcon::~SoundIcon() = default;

void SoundIcon::Show_Sound_State() { setSoundOn(TLMainSounds::Sound_On()); }

void SoundIcon::setSoundOn(bool on) {
    m_on = on;
    const QIcon icon = style()->standardIcon(on ? QStyle::SP_MediaVolume : QStyle::SP_MediaVolumeMuted);
    setPixmap(icon.pixmap(16, 16));
}

void SoundIcon::SoundIcon_Click() { TLMainSounds::Toggle_Sound(); }

SoundIcon* SoundIcon::current() { return g_icon; }

void SoundIcon::mouseReleaseEvent(QMouseEvent* e) {
    // Only a release inside the label counts, so a press that is dragged off the icon and released
    // outside toggles nothing.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) SoundIcon_Click();
    QLabel::mouseReleaseEvent(e);
}
