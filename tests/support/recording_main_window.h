// recording_main_window.h — stand-ins for the main window's duties: each records what the lower
// parts of the program asked of it and takes on its duty for the life of the object.
//
// A test that needs one duty makes that one (RecordingStatusLine, RecordingMenus, ...);
// RecordingMainWindow is a plain widget that carries out all of them.
#pragma once

#include <QWidget>
#include <map>
#include <functional>
#include <string>
#include <vector>

#include "foundation/main_window_link.h"

namespace testsupport {

// A member of a stand-in that takes on the stand-in's duties while it lives. It is a member, not a
// base, so that it names the stand-in only once the stand-in's own bases are built.
template <class Self>
class HoldsDuties {
public:
    explicit HoldsDuties(Self* self) : m_self(self) { TLMainLink::registerDuties(m_self); }
    ~HoldsDuties() { TLMainLink::releaseDuties(m_self); }
    HoldsDuties(const HoldsDuties&) = delete;
    HoldsDuties& operator=(const HoldsDuties&) = delete;

private:
    Self* m_self;
};

class RecordingStatusLine : public TLMainLink::StatusLine {
    HoldsDuties<RecordingStatusLine> m_duties{this};

public:
    void setStatus(const std::string& text) override {
        status = text;
        statuses.push_back(text);
        if (onStatus) onStatus(text);
    }
    std::string statusText() const override { return status; }
    std::string status;
    std::vector<std::string> statuses;  // every message in order
    // Runs after each message (a test plays the user while the program works).
    std::function<void(const std::string&)> onStatus;
};

class RecordingItemNumberBox : public TLMainLink::ItemNumberBox {
    HoldsDuties<RecordingItemNumberBox> m_duties{this};

public:
    std::string itemNumberText() const override { return itemNumber; }
    void setItemNumberText(const std::string& text) override { itemNumber = text; }
    std::string itemNumber;
};

class RecordingLogBox : public TLMainLink::LogBox {
    HoldsDuties<RecordingLogBox> m_duties{this};

public:
    void showLogBox(const std::string& text, TLMainLink::LogView view) override {
        logBox = text;
        logBoxShown = true;
        logView = view;
    }
    void hideLogBox() override { logBoxShown = false; }
    bool logBoxVisible() const override { return logBoxShown; }
    TLMainLink::LogView logBoxView() const override { return logBoxShown ? logView : TLMainLink::LogView::Other; }
    std::string logBoxSelectedText() const override { return logBoxSelection; }
    std::string logBox;
    bool logBoxShown = false;
    TLMainLink::LogView logView = TLMainLink::LogView::Other;
    std::string logBoxSelection;
};

class RecordingMenus : public TLMainLink::Menus {
    HoldsDuties<RecordingMenus> m_duties{this};

public:
    bool menuChecked(TLMainLink::MenuItem item) const override {
        const auto it = checked.find(item);
        return it != checked.end() && it->second;
    }
    void setMenuChecked(TLMainLink::MenuItem item, bool on) override { checked[item] = on; }
    void setMenuVisible(TLMainLink::MenuItem item, bool on) override { menuVisible[item] = on; }
    std::map<TLMainLink::MenuItem, bool> checked;      // only the items that were set
    std::map<TLMainLink::MenuItem, bool> menuVisible;
};

// A real widget, so that the tray icon, the subclass and popup menus have a window to go to.
class RecordingWindow : public QWidget, public TLMainLink::Window {
    HoldsDuties<RecordingWindow> m_duties{this};

public:
    QWidget* widget() override { return this; }
    void setWindowState(int state) override { windowStates.push_back(state); }
    void setVisible(bool on) override {
        shows.push_back(on);
        QWidget::setVisible(on);
    }
    std::vector<int> windowStates;
    std::vector<bool> shows;
};

class RecordingToolbar : public TLMainLink::Toolbar {
    HoldsDuties<RecordingToolbar> m_duties{this};

public:
    void setToolbarButtonTip(int button, const std::string& text) override { tips[button] = text; }
    std::map<int, std::string> tips;
};

class RecordingTrayAndWheel : public TLMainLink::TrayAndWheel {
    HoldsDuties<RecordingTrayAndWheel> m_duties{this};

public:
    struct Wheel { long keys, rotation, x, y; };
    void AddLinkMenu() override { ++linkMenus; }
    void MouseWheel(long keys, long rotation, long x, long y) override { wheels.push_back({keys, rotation, x, y}); }
    std::string wakeUpTipText() const override { return wakeUpTip; }
    int linkMenus = 0;
    std::vector<Wheel> wheels;
    std::string wakeUpTip;
};

class RecordingSounds : public TLMainLink::Sounds {
    HoldsDuties<RecordingSounds> m_duties{this};

public:
    struct Played { std::string name; int repeat; };
    void SoundEffects(const std::string& name, int repeat) override { played.push_back({name, repeat}); }
    std::vector<Played> played;
};

class RecordingMainWindow final : public RecordingWindow,
                                  public RecordingStatusLine,
                                  public RecordingItemNumberBox,
                                  public RecordingLogBox,
                                  public RecordingMenus,
                                  public RecordingToolbar,
                                  public RecordingTrayAndWheel,
                                  public RecordingSounds {};

}  // namespace testsupport
