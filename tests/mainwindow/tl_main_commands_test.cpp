// The main window's commands: the toolbar's guards and texts, the hot keys (seen by the window
// before the control with the focus), the timed refresh's on/off and custom intervals, the shift
// keys held at a mouse click, and the menu commands of the window itself.
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <optional>

#include "bidding/dial_state.h"
#include "desktop_launch.h"
#include "fake_item_pages.h"
#include "fake_service.h"
#include "foundation/bid_engine_state.h"
#include "foundation/logs.h"
#include "scripted_popup_menus.h"
#include "items/add_item.h"
#include "tl_main_fixture.h"
#include "mainwindow/item_grid_view.h"
#include "mainwindow/tray_menu.h"
#include "platform/tray.h"

using namespace testsupport;

namespace {

class Commands : public TLMainTest {
protected:
    // A key pressed and released while the item-number box has the focus.
    void key(TLMain& w, int qtKey, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, qtKey, mods);
        QApplication::sendEvent(w.ItemNumBox, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods);
        QApplication::sendEvent(w.ItemNumBox, &release);
    }
    // A left click on a widget with the keys held.
    void click(QWidget* target, Qt::KeyboardModifiers mods) {
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, mods);
        QApplication::sendEvent(target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, mods);
        QApplication::sendEvent(target, &release);
    }
};

// While a download or a refresh runs the buttons refuse, saying so, and change nothing.
TEST_F(Commands, ButtonsRefuseWhileADownloadRuns) {
    TLMain& w = loadQuiet();
    for (const char* key : {"ViewItem", "Home", "Search", "Add", "DeleteItem", "SetClock", "Setup", "Sort", "myebay"}) {
        for (int16_t* flag : {&TLMainState::DownloadBusy, &TLMainState::UpdateBusy}) {
            w.setStatus("");
            later.calls.clear();
            *flag = -1;
            w.Toolbar1_ButtonClick(key);
            *flag = 0;
            EXPECT_EQ(w.statusText(), "Busy, Download In Progress....") << key;
            EXPECT_TRUE(later.calls.empty()) << key;
            EXPECT_TRUE(openers.navigated.empty() && openers.newWindows.empty()) << key;
            EXPECT_EQ(TLMainState::AddPending, 0) << key;
        }
    }
}

TEST_F(Commands, InAFeedbackViewNoButtonActsAndEscReturnsToTheItems) {
    TLMain& w = loadQuiet();
    later.calls.clear();
    w.show();
    TLMainItems::GridViewMode = 1;
    w.Toolbar1_ButtonClick("Add");
    w.Toolbar1_ButtonClick("myebay");
    EXPECT_EQ(TLMainState::AddPending, 0);
    EXPECT_TRUE(later.calls.empty());
    key(w, Qt::Key_Escape);
    EXPECT_EQ(TLMainItems::GridViewMode, 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(later.count("Show_Item_Feedback"), 0);

    // The seller analysis of a listed item: the analyzer comes back beside the window.
    TLMainItems::GridViewMode = 2;
    key(w, Qt::Key_Escape);
    EXPECT_EQ(TLMainItems::GridViewMode, 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(later.count("Show_Item_Feedback"), 1);
    later.calls.clear();

    // The seller analysis of a handed-over item: its own window comes back instead.
    later.handedOverAnalysis = true;
    TLMainItems::GridViewMode = 2;
    key(w, Qt::Key_Escape);
    EXPECT_EQ(TLMainItems::GridViewMode, 0);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(later.count("Show_Item_Feedback"), 1);
}

TEST_F(Commands, TheFeedbackAnalyzerOpensFromTheFeedbackMenu) {
    TLMain& w = loadQuiet();
    later.calls.clear();
    w.menuAction("MnuTitleFeedbackAnalyzer")->trigger();
    EXPECT_EQ(later.calls, std::vector<std::string>{"Feedback_Analyzer"});
}

TEST_F(Commands, TheUpdateButtons) {
    TLMain& w = loadQuiet();
    // A bid a minute away: no manual refresh (the debug mode may).
    TLMainState::MinuteWarningGiven = -1;
    w.Toolbar1_ButtonClick("UpdateAll");
    EXPECT_EQ(w.statusText(), "Bids Pending! Manual Item Updates are Disabled.");
    EXPECT_EQ(TLMainState::AutoUpdateDue, 0);
    TLMainState::MinuteWarningGiven = 0;

    // An empty list: nothing.
    w.Toolbar1_ButtonClick("UpdateAll");
    EXPECT_EQ(TLMainState::AutoUpdateDue, 0);

    addItem("100", 3600);
    w.Toolbar1_ButtonClick("UpdateAll");
    EXPECT_EQ(TLMainState::AutoUpdateDue, -1);
    EXPECT_EQ(TLMainState::ManualUpdateRequest, -1);

    // Pressed again while a refresh runs, it stops the refresh.
    TLMainState::AutoUpdateDue = 0;
    TLMainState::UpdateBusy = -1;
    w.Toolbar1_ButtonClick("UpdateAll");
    EXPECT_EQ(TLMainState::CancelUpdate, -1);
    EXPECT_EQ(TLMainState::AutoUpdateDue, 0);
    TLMainState::UpdateBusy = 0;
    TLMainState::CancelUpdate = 0;

    // Shift and Ctrl held at the click: the end times only, told at its end.
    click(w.Toolbar1->widgetForAction(w.toolbarButton("UpdateAll")), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(w.statusText(), "Ending Time Update Completed....");
    EXPECT_EQ(TLMainState::AutoUpdateDue, 0);
    EXPECT_EQ(TLMainState::ManualEndTimeUpdate, 0);
}

// While a refresh (of the list or of the selected items), a list import or a bulk add runs, both
// update buttons say that a press stops it, by their tip and a stop picture; when it ends they are
// back as they were, with a tip the settings changed meanwhile.
TEST_F(Commands, TheUpdateButtonsShowThatTheyStopTheWorkRunning) {
    TLMain& w = loadQuiet();
    QAction* buttons[] = {w.toolbarButton("UpdateItem"), w.toolbarButton("UpdateAll")};
    const QString usualTips[] = {buttons[0]->toolTip(), buttons[1]->toolTip()};
    const qint64 usualIcons[] = {buttons[0]->icon().cacheKey(), buttons[1]->icon().cacheKey()};
    struct Case {
        const char* work;
        int16_t& flag;
        QString tip;
    };
    const Case cases[] = {
        {"list refresh or import", TLMainState::UpdateBusy, "Stop the Update Now Running"},
        {"selected items refresh", TLMainState::SelectedUpdateBusy, "Stop the Update Now Running"},
        {"bulk add", TLMainItems::BulkAddActive, "Stop Adding Items"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        c.flag = -1;
        time.advanceMs(100);
        for (QAction* b : buttons) {
            EXPECT_EQ(b->toolTip(), c.tip);
            EXPECT_NE(b->icon().cacheKey(), usualIcons[b == buttons[0] ? 0 : 1]);
        }
        c.flag = 0;
        time.advanceMs(100);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(buttons[k]->toolTip(), usualTips[k]);
            EXPECT_EQ(buttons[k]->icon().cacheKey(), usualIcons[k]);
        }
    }
    TLMainState::UpdateBusy = -1;
    time.advanceMs(100);
    w.setToolbarButtonTip(4, "Manual Update of Every Item");
    EXPECT_EQ(buttons[1]->toolTip(), "Stop the Update Now Running");
    TLMainState::UpdateBusy = 0;
    time.advanceMs(100);
    EXPECT_EQ(buttons[1]->toolTip(), "Manual Update of Every Item");
}

// The service answers a listing it removed with a page of its own ("Invalid Item"), answered 200.
// A manual Update (the toolbar button) and the timed refresh leave that item as it was, log it
// with its number, and refresh the items after it.
TEST_F(Commands, ARefreshGoesPastAListingTheServiceRemoved) {
    FakeService service;
    service.useForClient();
    modTLC::Set_Config_Value("Categories", "Default", "1");
    const std::vector<std::string> numbers = {"101", "102", "103"};
    std::vector<std::unique_ptr<ItemPages>> pages;
    long secs = 0;
    for (const std::string& n : numbers) {
        addItem(n, secs += 86400);
        pages.push_back(std::make_unique<ItemPages>(service, modTLMain::National_Site(0)->itemHost, n));
    }
    TLMainItems::Save_Auction_Items();
    pages[0]->setItemPage(removedItemPage(numbers[0]));
    const auto raiseTo = [&](const char* price) {
        for (size_t k = 1; k < numbers.size(); ++k) {
            ItemPageContent c;
            c.itemNumber = numbers[k];
            c.endDate = "Jun 05, 2026";
            c.price = price;
            pages[k]->setItemPage(itemPageHtml(c));
        }
    };
    TLMain& w = load({{"Options", "Refresh", "10"}, {"Options", "ChkUpdates", "0"}});
    tick();
    const std::string passedOver = "Error! Item Update Failed - Not an Item Page - 101";
    const auto prices = [] {
        std::vector<std::string> p;
        for (int i = 1; i <= TLMainItems::ItemCount; ++i) p.push_back(item(i).CurrentPrice);
        return p;
    };

    struct Run {
        const char* what;
        const char* price;
        const char* stored;
        std::function<void()> start;
        int ticks;  // seconds the run is given, from its start
    };
    const Run runs[] = {
        {"manual Update", "US $14.00", "US 14.00",
         [&] { click(w.Toolbar1->widgetForAction(w.toolbarButton("UpdateAll")), Qt::NoModifier); }, 10},
        {"timed refresh", "US $16.00", "US 16.00", [&] { key(w, Qt::Key_F6); }, 10 * 60 + 10},
    };
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        raiseTo(r.price);
        service.clearRequests();
        data.write("OperationLog.txt", "");
        r.start();
        tick(r.ticks);
        EXPECT_EQ(prices(), (std::vector<std::string>{"US 10.00", r.stored, r.stored}));
        EXPECT_EQ(item(1).BidCount, "3");
        EXPECT_EQ(item(1).Title, "Item 101");
        EXPECT_TRUE(logged(passedOver)) << opLog();
        EXPECT_EQ(w.statusText().rfind("Update Completed - 2 Items - 1 Not Updated - ", 0), 0u) << w.statusText();
        EXPECT_EQ(service.requestCount(), 3u);
        EXPECT_EQ(TLMainState::UpdateBusy, 0);
    }
}

TEST_F(Commands, BidSetupNeedsAUserAndADescriptionOrBidsCell) {
    modTLC::Set_Config_Value("Categories", "Default", "1");
    addItem("100", 3600);
    TLMainItems::Save_Auction_Items();
    TLMain& w = loadQuiet();
    TLMainItems::ItemGrid().setRow(1);
    TLMainItems::ItemGrid().setCol(2);
    w.setStatus("");
    w.Toolbar1_ButtonClick("BidSetup");
    EXPECT_EQ(w.statusText(), "No User! Can't Setup Bid...");
}

TEST_F(Commands, ButtonsAndTheirPages) {
    TLMain& w = loadQuiet({{"Locale", "HomeSite", "http://www.ebay.co.uk/"}});
    later.calls.clear();
    w.Toolbar1_ButtonClick("Home");
    EXPECT_EQ(openers.navigated, std::vector<std::string>{"http://www.ebay.co.uk/"});
    w.Toolbar1_ButtonClick("Search");
    EXPECT_EQ(openers.newWindows.size(), 1u);
    w.Toolbar1_ButtonClick("Add");
    EXPECT_EQ(TLMainState::AddPending, -1);
    w.Toolbar1_ButtonClick("SetClock");
    EXPECT_EQ(TLMainState::ManualClockSet, 1);
    EXPECT_EQ(later.count("SetSysClock"), 1);
    w.Toolbar1_ButtonClick("myebay");
    w.Toolbar1_ButtonMenuClick("myebay", 3);
    EXPECT_EQ(later.calls, (std::vector<std::string>{"SetSysClock", "MyeBayView", "MyeBayFunction 2"}));

    // The alternate browser gets the home page as its argument.
    modTLC::Set_Config_Value("Options", "AltBrowser", "1");
    modTLC::Set_Config_Value("Options", "AltBrowserPath", "/usr/bin/otherbrowser");
    w.Toolbar1_ButtonClick("Home");
    ASSERT_EQ(openers.started.size(), 1u);
    EXPECT_EQ(openers.started[0].program, "/usr/bin/otherbrowser");
    EXPECT_EQ(openers.started[0].arguments, std::vector<std::string>{"http://www.ebay.co.uk/"});
}

// F6, the count-down label and the menu entry switch the timed refresh; with the shift keys held
// they make a custom interval.
TEST_F(Commands, TheTimedRefreshIsSwitchedOrGivenACustomInterval) {
    TLMain& w = loadQuiet({{"Options", "Refresh", "45"}});
    key(w, Qt::Key_F6);
    EXPECT_EQ(TLMainState::AutoUpdateMinutes, 45);
    EXPECT_EQ(TLMainState::AutoUpdateCountdown, 2700);
    EXPECT_EQ(w.statusText(), "Auto Update is On...");
    key(w, Qt::Key_F6);
    EXPECT_EQ(TLMainState::AutoUpdateMinutes, 0);
    EXPECT_EQ(TLMainState::AutoUpdateCountdown, 0);
    EXPECT_EQ(w.TimeToUpdateLab->text(), "00:00");
    EXPECT_EQ(w.statusText(), "Auto Update is Off...");

    for (int i = 0; i < 3; ++i) key(w, Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(TLMainState::AutoUpdateMinutes, 15);
    EXPECT_EQ(TLMainState::AutoUpdateCountdown, 900);
    EXPECT_EQ(w.statusText(), "Custom Auto Update Time....15 Minutes");
    key(w, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(TLMainState::AutoUpdateMinutes, 16);

    TLMainState::AutoUpdateMinutes = 1435;
    TLMainState::AutoUpdateCountdown = 1234;
    key(w, Qt::Key_F6, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(w.statusText(), "Custom Auto Update Time....1445 Minutes");
    EXPECT_EQ(TLMainState::AutoUpdateMinutes, 1440);
    EXPECT_EQ(TLMainState::AutoUpdateCountdown, 1234);

    // A click on the count-down with Ctrl held is the same as Ctrl+F6.
    TLMainState::AutoUpdateMinutes = 0;
    click(w.TimeToUpdateLab, Qt::ControlModifier);
    EXPECT_EQ(TLMainState::AutoUpdateMinutes, 5);
    EXPECT_EQ(TLMainState::KeyShiftState, 2);
}

TEST_F(Commands, APresetOfZeroIsAnError) {
    TLMain& w = loadQuiet({{"Options", "Refresh", "0"}});
    w.MnuSubToggleUpdate_Click();
    EXPECT_EQ(w.statusText(), "Error! Preset Update Time Is Set To Zero!");
    EXPECT_EQ(TLMainState::AutoUpdateMinutes, 0);
}

TEST_F(Commands, EscCancelsTheDialAndTheHangUp) {
    TLMain& w = loadQuiet();
    modRAS::DialBusy = -1;
    w.HangupTimer.setEnabled(true);
    key(w, Qt::Key_Escape);
    EXPECT_EQ(modRAS::DialCancel, -1);
    EXPECT_FALSE(w.HangupTimer.enabled());
    EXPECT_EQ(w.statusText(), "Auto Disconnect Cancelled!");
    modRAS::ResetDialStateForTests();
}

// Enter in the item-number box adds as Add does. The menu bar's titles have their Alt letters,
// the entries with a key show it beside them, Ctrl+Q is Exit, and Tab leaves the grid.
TEST_F(Commands, EnterAddsAndTheMenusShowTheirKeys) {
    TLMain& w = loadQuiet();
    w.show();
    w.ItemNumBox->setText("130000000007");
    TLMainState::AddPending = 0;
    key(w, Qt::Key_Return);
    EXPECT_EQ(TLMainState::AddPending, -1);

    QStringList titles;
    for (QAction* a : w.menuBar()->actions())
        if (a->isVisible()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&View", "&Links", "&Searches", "&Categories", "F&eedback", "&Help"}));
    EXPECT_EQ(w.menuAction("MnuExit")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_TRUE(w.menuAction("MnuSubViewOpLog")->text().endsWith("\tCtrl+O"));
    EXPECT_TRUE(w.menuAction("MnuSubViewHistory")->text().endsWith("\tCtrl+H"));
    EXPECT_FALSE(w.ItemGrid->tabKeyNavigation());
}

TEST_F(Commands, TheLogPaneKeys) {
    modTLMain::Write_Op_Log("Something happened");
    TLMain& w = loadQuiet();
    w.show();
    key(w, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(w.logBoxVisible());
    EXPECT_NE(w.OpLog->toPlainText().toStdString().find("Something happened"), std::string::npos);
    key(w, Qt::Key_O, Qt::ControlModifier);
    EXPECT_FALSE(w.logBoxVisible());
    key(w, Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(w.logBoxVisible());
    w.setStatus("x");
    key(w, Qt::Key_Escape);
    EXPECT_FALSE(w.logBoxVisible());
    EXPECT_EQ(w.statusText(), "");

    // Over the shown log Shift+C clears it without asking; the menu's Clear asks, before and after.
    boxes.answer(platform::vbNo);
    w.clickMenu("MnuSubClearOpLog");
    EXPECT_EQ(boxes.texts(), std::vector<std::string>{"Clear Operations Log?"});
    EXPECT_TRUE(logged("Something happened"));
    key(w, Qt::Key_O, Qt::ControlModifier);
    key(w, Qt::Key_C, Qt::ShiftModifier);
    EXPECT_EQ(boxes.shown().size(), 1u) << "Shift+C asked";
    EXPECT_FALSE(logged("Something happened"));
    EXPECT_TRUE(logged("LOG CLEARED...."));
    w.clickMenu("MnuSubClearOpLog");
    EXPECT_EQ(boxes.shown().size(), 2u) << "the menu's Clear asked nothing after Shift+C";
}

// Shift+C clears only the operation log, only while that log is shown, and the pane shows the
// cleared log at once. Over the item history (the same pane) or with the pane hidden it clears
// nothing.
TEST_F(Commands, ShiftCClearsOnlyTheShownOperationLog) {
    modTLMain::Write_Op_Log("A bid went out");
    TLMain& w = loadQuiet();
    w.show();
    const auto paneShows = [&](const char* text) {
        return w.OpLog->toPlainText().toStdString().find(text) != std::string::npos;
    };

    key(w, Qt::Key_H, Qt::ControlModifier);
    ASSERT_TRUE(w.logBoxVisible());
    key(w, Qt::Key_C, Qt::ShiftModifier);
    EXPECT_TRUE(logged("A bid went out")) << "cleared over the item history";
    EXPECT_TRUE(w.logBoxVisible());
    key(w, Qt::Key_Escape);
    key(w, Qt::Key_C, Qt::ShiftModifier);
    EXPECT_TRUE(logged("A bid went out")) << "cleared with the pane hidden";

    key(w, Qt::Key_O, Qt::ControlModifier);
    ASSERT_TRUE(paneShows("A bid went out"));
    key(w, Qt::Key_C, Qt::ShiftModifier);
    EXPECT_FALSE(logged("A bid went out"));
    EXPECT_TRUE(w.logBoxVisible());
    EXPECT_FALSE(paneShows("A bid went out")) << "the pane still shows the cleared lines";
    EXPECT_TRUE(paneShows("LOG CLEARED...."));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Commands, HotKeysForTheWindowSoundAndCategories) {
    TLMain& w = loadQuiet({{"Options", "Sound", "0"}});
    w.show();
    key(w, Qt::Key_F9);
    EXPECT_EQ(modTLC::Get_Config_Value("Options", "Sound"), "1");
    EXPECT_EQ(w.statusText(), "Sound is On....");
    key(w, Qt::Key_F8);
    EXPECT_TRUE(w.isMaximized());
    key(w, Qt::Key_F8);
    EXPECT_FALSE(w.isMaximized());

    // A key press ends a repeating sound.
    TLMainState::SoundPlaying = -1;
    key(w, Qt::Key_A);
    EXPECT_EQ(TLMainState::SoundPlaying, 0);
    EXPECT_EQ(TLMainState::KeyShiftState, 0) << "released";
}

// A double click on the item-number box empties it.
TEST_F(Commands, ADoubleClickEmptiesTheItemNumberBox) {
    TLMain& w = loadQuiet();
    w.setItemNumberText("123456789012");
    const QPointF at(5, 5);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, w.ItemNumBox->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(w.ItemNumBox, &dbl);
    EXPECT_EQ(w.itemNumberText(), "");
}

// A click into the item-number box selects its number, so that typing replaces it; a drag keeps
// the part it selected.
TEST_F(Commands, AClickIntoTheItemNumberBoxSelectsTheNumber) {
    TLMain& w = loadQuiet();
    w.setItemNumberText("123456789012");
    w.ItemNumBox->setCursorPosition(3);
    click(w.ItemNumBox, Qt::NoModifier);
    EXPECT_EQ(w.ItemNumBox->selectedText().toStdString(), "123456789012");
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_4, Qt::NoModifier, "4");
    QApplication::sendEvent(w.ItemNumBox, &typed);
    EXPECT_EQ(w.itemNumberText(), "4");

    click(w.ItemNumBox, Qt::NoModifier);  // once more, with nothing selected
    EXPECT_EQ(w.ItemNumBox->selectedText().toStdString(), "4");

    w.setItemNumberText("123456789012");
    w.ItemNumBox->setSelection(2, 4);  // what a drag selected
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), w.ItemNumBox->mapToGlobal(QPointF(5, 5)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.ItemNumBox, &release);
    EXPECT_EQ(w.ItemNumBox->selectedText().toStdString(), "3456");
}

// The window system may hand each new key at the address of the one before: every delivery is a
// key of its own, while a key that the focused control passes up to its parents acts once.
TEST_F(Commands, EveryKeyActsOnceEvenAtAReusedAddress) {
    TLMain& w = loadQuiet({{"Options", "Sound", "0"}});
    w.show();
    std::optional<QKeyEvent> slot;  // every event of the window system in one place
    const char* expected[] = {"1", "0", "1"};
    for (const char* sound : expected) {
        slot.emplace(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
        QApplication::sendEvent(w.ItemNumBox, &*slot);
        slot.emplace(QEvent::KeyRelease, Qt::Key_F9, Qt::NoModifier);
        QApplication::sendEvent(w.ItemNumBox, &*slot);
        EXPECT_EQ(modTLC::Get_Config_Value("Options", "Sound"), sound);
    }

    // F9 is not the box's: it goes on to the box's parents and still switches the sound once.
    QWidget* parent = w.ItemNumBox->parentWidget();
    ASSERT_NE(parent, nullptr);
    QKeyEvent again(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    QApplication::sendEvent(w.ItemNumBox, &again);
    EXPECT_EQ(modTLC::Get_Config_Value("Options", "Sound"), "0");
}

// A command that yields (a sound plays as F9 turns the sound on) handles the keys that came
// meanwhile, among them its own key's release; the key still acts once on its way up.
TEST_F(Commands, AKeyActsOnceWhenItsReleaseComesWhileItsCommandRuns) {
    TLMain& w = loadQuiet({{"Options", "Sound", "0"}});
    w.show();
    for (const char* sound : {"1", "0", "1", "0"}) {
        QCoreApplication::postEvent(w.ItemNumBox, new QKeyEvent(QEvent::KeyRelease, Qt::Key_F9, Qt::NoModifier));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
        QApplication::sendEvent(w.ItemNumBox, &press);
        QCoreApplication::processEvents();
        EXPECT_EQ(modTLC::Get_Config_Value("Options", "Sound"), sound);
    }
}

// The Delete key, "Delete All Auction Items" and the sort menu refuse while work runs on the
// items: a download in the status line; a bid on its way in a box too, since the bid's own status
// line follows at once. Delete All checks again once its question is answered: a bid that went on
// its way meanwhile keeps the list.
TEST_F(Commands, ItemCommandsRefuseWhileWorkRunsOnTheItems) {
    addItem("100", 3600);
    TLMainItems::Save_Auction_Items();
    TLMain& w = loadQuiet();
    const std::string store = data.read("Auction Items.dat");
    struct Busy {
        const char* what;
        std::function<void(bool)> set;
        bool boxed;
    };
    const Busy busy[] = {
        {"a refresh of the selected rows", [](bool on) { TLMainState::SelectedUpdateBusy = on ? -1 : 0; }, false},
        {"a bid being placed", [](bool on) { item(1).BidStatus = on ? "Placing Bid" : ""; }, true},
    };
    struct C { const char* what; std::function<void()> run; };
    const C cases[] = {
        {"Delete key", [&] { key(w, Qt::Key_Delete, Qt::ShiftModifier); }},
        {"Delete All", [&] { w.clickMenu("MnuFileDelAllItems"); }},
        {"sort entry", [&] { w.Toolbar1_ButtonMenuClick("sort", 2); }},
    };
    const std::string told =
        "Busy, Download In Progress....\r\n\r\nThe bid on item 100 is being placed. Nothing has "
        "been changed: try again once it is done.";
    for (const Busy& b : busy) {
        for (const C& c : cases) {
            SCOPED_TRACE(std::string(b.what) + " / " + c.what);
            w.setStatus("");
            boxes.clear();
            b.set(true);
            c.run();
            b.set(false);
            EXPECT_EQ(w.statusText(), "Busy, Download In Progress....");
            EXPECT_EQ(boxes.texts(), b.boxed ? std::vector<std::string>{told} : std::vector<std::string>{});
            EXPECT_EQ(data.read("Auction Items.dat"), store);
        }
        // Delete All answered OK while the work began.
        SCOPED_TRACE(std::string(b.what) + " / Delete All answered meanwhile");
        boxes.clear();
        boxes.whileShown = [&](const std::string& text) {
            if (text.rfind("Warning! You have requested", 0) == 0) b.set(true);
        };
        boxes.answer(platform::vbOK);
        w.clickMenu("MnuFileDelAllItems");
        boxes.whileShown = nullptr;
        b.set(false);
        EXPECT_EQ(w.statusText(), "Busy, Download In Progress....");
        EXPECT_EQ(boxes.shown().size(), b.boxed ? 2u : 1u);
        EXPECT_EQ(TLMainItems::ItemCount, 1);
        EXPECT_EQ(data.read("Auction Items.dat"), store);
    }
}

TEST_F(Commands, DeleteAllAsksFirst) {
    addItem("100", 3600);
    TLMainItems::Save_Auction_Items();
    TLMain& w = loadQuiet();
    boxes.answer(platform::vbCancel);
    w.clickMenu("MnuFileDelAllItems");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Warning! You have requested to delete all auction items! Are you sure?");
    EXPECT_EQ(boxes.shown()[0].style, 273);
    EXPECT_EQ(TLMainItems::ItemCount, 1);
    w.clickMenu("MnuFileDelAllItems");
    EXPECT_EQ(TLMainItems::ItemCount, 0);
    EXPECT_EQ(w.statusText(), "All auction items have been deleted!");
}

// Auto Run: the normal or minimised autostart entry; the ticked entry again takes it away.
TEST_F(Commands, AutoRunCopiesOrRemovesTheAutostartEntry) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QDir().mkpath(QString::fromStdString(data.path("Startup")));
    const std::string program = data.path("TolvaneRerodeII");
    data.write("Startup/TL2StartupNorm.desktop", "[Desktop Entry]\nExec=\"" + program + "\"\n");
    data.write("Startup/TL2StartupMin.desktop", "[Desktop Entry]\nExec=\"" + program + "\" /MINIMIZED\n");
    const QString entry = config.path() + "/autostart/Tolvane Rerode II.desktop";
    const auto entryText = [&] {
        QFile f(entry);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(none)");
    };
    TLMain& w = loadQuiet();

    w.clickMenu("MnuAutoRunOpt1");
    EXPECT_EQ(entryText(), data.read("Startup/TL2StartupMin.desktop"));
    EXPECT_EQ(modTLC::Get_Config_Value("Options", "AutoRun"), "1");
    EXPECT_TRUE(w.menuAction("MnuAutoRunOpt1")->isChecked());

    w.clickMenu("MnuAutoRunOpt0");  // the other entry replaces it
    EXPECT_EQ(entryText(), data.read("Startup/TL2StartupNorm.desktop"));
    EXPECT_EQ(modTLC::Get_Config_Value("Options", "AutoRun"), "0");
    EXPECT_FALSE(w.menuAction("MnuAutoRunOpt1")->isChecked());
    EXPECT_TRUE(w.menuAction("MnuAutoRunOpt0")->isChecked());

    w.clickMenu("MnuAutoRunOpt0");  // the ticked entry again: no autostart
    EXPECT_EQ(entryText(), "(none)");
    EXPECT_EQ(modTLC::Get_Config_Value("Options", "AutoRun"), "");
    EXPECT_FALSE(w.menuAction("MnuAutoRunOpt0")->isChecked());
    qunsetenv("XDG_CONFIG_HOME");
}

// The Auto Run entry, as a desktop reads it, starts the program in the data folder and nothing
// else, whatever the folder's path holds; it takes the template's other lines, and writes its own
// where the template is missing or damaged.
TEST_F(Commands, TheAutoRunEntryStartsTheProgramAndNothingElseWhateverItsFolderHolds) {
    QTemporaryDir work;
    const std::string root = work.path().toStdString();
    const std::string config = root + "/config";
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
    const std::string record = root + "/record";
    TLMain& w = loadQuiet();
    struct Case {
        const char* what;
        std::string folder;    // the data folder's name
        std::string templ;     // the template as an earlier run.sh wrote it ("" none, "-" damaged)
        const char* menu;
        std::vector<std::string> arguments;
        // openbox's autostart reads a folder (Path=) without the value's escapes: one whose path
        // holds a backslash it cannot enter, and it starts nothing.
        bool openboxStarts = true;
    };
    const std::string active = "data \"q'$(touch pwned1) `touch pwned2`;touch pwned3;%20";
    const std::string nasty = active + " \\x";
    const auto oldTemplate = [&](const std::string& folder, const char* extra) {
        return "[Desktop Entry]\nType=Application\nName=Tolvane Rerode II\nExec=\"" + root + "/" + folder +
               "/TolvaneRerodeII\"" + extra + "\nIcon=tolvane-rerode-ii\nX-GNOME-Autostart-enabled=true\n";
    };
    const Case cases[] = {
        {"a plain folder", "Tolvane Data", oldTemplate("Tolvane Data", " /MINIMIZED"), "MnuAutoRunOpt1", {"/MINIMIZED"}},
        {"commands in the path", "data $(touch pwned4) `touch pwned5`", oldTemplate("data $(touch pwned4) `touch pwned5`", ""),
         "MnuAutoRunOpt0", {}},
        {"quotes, $, backquotes, ; and %: minimised", active, oldTemplate(active, " /MINIMIZED"), "MnuAutoRunOpt1",
         {"/MINIMIZED"}},
        {"the same, normal", active, oldTemplate(active, ""), "MnuAutoRunOpt0", {}},
        {"and a backslash", nasty, oldTemplate(nasty, " /MINIMIZED"), "MnuAutoRunOpt1", {"/MINIMIZED"}, false},
        {"no template", nasty, "", "MnuAutoRunOpt0", {}, false},
        {"a damaged template", active, "-", "MnuAutoRunOpt1", {"/MINIMIZED"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = root + "/" + c.folder;
        QDir().mkpath(QString::fromStdString(folder + "/Startup"));
        modTLMain::DataFolder = folder + "/";
        testsupport::Write_Recording_Program(folder + "/TolvaneRerodeII", record);
        const std::string name = std::string("Startup/TL2Startup") + (c.arguments.empty() ? "Norm" : "Min") + ".desktop";
        QFile::remove(QString::fromStdString(modTLMain::DataFolder + name));
        if (!c.templ.empty()) {
            QFile t(QString::fromStdString(modTLMain::DataFolder + name));
            ASSERT_TRUE(t.open(QIODevice::WriteOnly));
            t.write(c.templ == "-" ? QByteArray("\x7f\x45LF damaged") : QByteArray::fromStdString(c.templ));
        }
        for (const char* m : {"MnuAutoRunOpt0", "MnuAutoRunOpt1"})
            if (w.menuAction(m)->isChecked()) w.clickMenu(m);  // no entry before
        w.clickMenu(c.menu);
        const std::string entry = config + "/autostart/Tolvane Rerode II.desktop";
        ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(entry)));

        for (const char* road : {"openbox", "gio"}) {
            SCOPED_TRACE(road);
            const testsupport::StartedProgram started =
                std::string(road) == "gio" ? testsupport::Launch_With_Gio(entry, record, root)
                                           : testsupport::Launch_With_Openbox_Autostart(config, record, root);
            EXPECT_EQ(testsupport::Pwned_Files({root, folder, config}), std::vector<std::string>{});
            if (std::string(road) == "openbox" && !c.openboxStarts) {
                EXPECT_FALSE(started.started);
                continue;
            }
            ASSERT_TRUE(started.started);
            EXPECT_EQ(started.program, folder + "/TolvaneRerodeII");
            EXPECT_EQ(started.arguments, c.arguments);
        }
    }
    modTLMain::DataFolder = data.dataFolder();
    qunsetenv("XDG_CONFIG_HOME");
}

TEST_F(Commands, SmallMenuCommands) {
    const int i = addItem("100", 3600);
    TLMainItems::Save_Auction_Items();
    TLMain& w = loadQuiet();
    later.calls.clear();
    // The update notes open in the desktop's viewer; without them (an update that did not take
    // leaves none) the user is told so.
    boxes.clear();
    w.clickMenu("MnuTitleUpdateInfo");
    EXPECT_TRUE(desktop.opened.empty());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "There is no update information.");
    data.write("UpdateInfo.txt", "notes of 3.43");
    w.clickMenu("MnuTitleUpdateInfo");
    EXPECT_EQ(desktop.opened, std::vector<std::string>{data.path("UpdateInfo.txt")});
    EXPECT_EQ(boxes.shown().size(), 1u);
    // A desktop with nothing to show a text in: the status line says so.
    desktop.cannotOpen = true;
    w.clickMenu("MnuTitleUpdateInfo");
    EXPECT_EQ(w.statusText(), "Error! Can't Open UpdateInfo.txt...");
    desktop.cannotOpen = false;

    // Photos: the entry names the next action.
    EXPECT_EQ(w.photosCaption(), "Photos Off");
    w.mnuTogglePhotos_Click();
    EXPECT_EQ(TLMainState::PhotoPopupOn, 0);
    EXPECT_EQ(modTLC::Get_Config_Value("Options", "PhotosOn"), "0");
    EXPECT_EQ(w.photosCaption(), "Photos On");
    TLMainItems::itemLink<TLMainItems::ItemWindow>().mnuTogglePhotos_Click();  // the item popup's entry
    EXPECT_EQ(TLMainState::PhotoPopupOn, 1);

    // Copy Description: the title of the item in the item-number box.
    clipboard.userCopies("before");
    w.setItemNumberText("999");
    w.MnuSubPopupCopy_Click();
    EXPECT_EQ(clipboard.text(), "before") << "no such item";
    w.setItemNumberText("100");
    TLMainItems::itemLink<TLMainItems::ItemWindow>().MnuSubPopupCopy_Click();
    EXPECT_EQ(clipboard.text(), item(i).Title);

    // Keep on top, on and off.
    w.clickMenu("MnuTitleKOT");
    EXPECT_EQ(TLMainState::KeepOnTop, -1);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    w.clickMenu("MnuTitleKOT");
    EXPECT_EQ(TLMainState::KeepOnTop, 0);

    w.clickMenu("MnuTitleReportProblem");
    w.clickMenu("MnuTitleContactUs");
    w.clickMenu("MnuFileBackup");
    EXPECT_EQ(later.calls, (std::vector<std::string>{"Report_Problem", "Contact_Us", "MnuFileBackup"}));
}

// The tray menu's Exit is the Exit command: the pending bids are asked about.
TEST_F(Commands, TheTrayMenusExitAsksAboutPendingBids) {
    ScriptedPopupMenus menus;
    TLMain& w = loadQuiet({{"Options", "BidsPendWarning", "1"}});
    addArmedItem("100", 3600, 10, "");
    menus.answer(TLMainTray::kExit);
    answers.push_back([](Messages& m) { m.clickButton(2); });
    tray.mouse(platform::kTrayRightButtonUp);
    QCoreApplication::sendPostedEvents(&w);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_FALSE(logged("Program Ended"));
}

}  // namespace
