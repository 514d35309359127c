/*
 * Small actions on the main window and the process: turning twips into click pixels, showing or
 * hiding the taskbar button, loading the splash picture into a label supplied by a registered
 * provider, and ending the program. The splash provider is held in a function-local static and set
 * through SetSplashLogoProvider.
 */
#include "foundation/window_process.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "foundation/data_picture.h"
#include "foundation/main_window_link.h"
#include "foundation/small_routines.h"
#include "foundation/startup.h"
#include "foundation/vb.h"
#include "platform/process.h"
#include "platform/window_routines.h"

namespace modTLMain {

namespace {
std::function<QLabel*()>& splashProvider() {
    static std::function<QLabel*()> p;
    return p;
}
}  // namespace

int Click_Pixel(long twips) {
    // Twips are divided by vb::kTwipsPerPixel, 10 pixels are added, and the result is rounded with
    // CLng.
    return static_cast<int>(vb::CLng(static_cast<double>(twips) / vb::kTwipsPerPixel + 10));
}

void Click_At(long X, long Y) {
    // The cursor is never moved, so it is where it was afterwards.
    platform::clickAtPixel(QPoint(Click_Pixel(X), Click_Pixel(Y)));
}

void Set_Taskbar_Button(int16_t show, QWidget* mainWindow) {
    // Only -1 shows the button; every other value hides it.
    platform::setTaskbarButton(mainWindow, show == -1);
}

void Set_Taskbar_Button(int16_t show) {
    Set_Taskbar_Button(show, TLMainLink::window().widget());
}

bool Load_Splash_Picture(QLabel* logo) {
    if (!logo) return false;
    const QPixmap picture = Read_Data_Picture(DataFolder + kSplashPictureFile);
    // A missing or unreadable picture returns false and leaves the label as it was.
    if (picture.isNull()) return false;
    logo->setPixmap(picture);
    return true;
}

void Load_Splash_Picture() {
    // Does nothing until a provider has been registered.
    if (splashProvider()) Load_Splash_Picture(splashProvider()());
}

void SetSplashLogoProvider(std::function<QLabel*()> provider) { splashProvider() = std::move(provider); }

void Exit_Program() {
    // Set before the other forms unload; the process then ends with code 0 and this call does not
    // return.
    TLMainState::ForceExit = true;
    Unload_Other_Forms("");
    platform::exitProcess(0);
}

}  // namespace modTLMain
