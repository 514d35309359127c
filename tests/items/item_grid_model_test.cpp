// The item grid model as Qt's views see it: Qt's model tester watches it through a load, a sort, a
// delete, a refresh of one item and the time-left column's writes, and the rows answer from the
// items as they stand.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QtGlobal>
#include <string>
#include <vector>

#include "fake_item_pages.h"
#include "fake_service.h"
#include "grid_fixture.h"
#include "items/delete_items.h"
#include "items/item_store.h"
#include "items/update_item.h"
#include "service/national_sites.h"
#include "service/wininet.h"

using namespace testsupport;
using namespace TLMainItems;

namespace {

// What Qt's model tester finds wrong while one lives (it reports through Qt's warnings).
class TesterFailures {
public:
    TesterFailures() {
        failures().clear();
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& text) {
            if (QString(context.category ? context.category : "").startsWith("qt.modeltest") || text.contains("FAIL!"))
                failures().push_back(text.toStdString());
            else if (type == QtFatalMsg)
                abort();
        });
    }
    ~TesterFailures() { qInstallMessageHandler(m_previous); }
    static std::vector<std::string>& failures() {
        static std::vector<std::string> f;
        return f;
    }

private:
    QtMessageHandler m_previous = nullptr;
};

class ItemGridModelTest : public ItemGridTest {
protected:
    void SetUp() override {
        ItemGridTest::SetUp();
        modWinInet::ResetForTests();
        modTLMain::DefaultUserAgent = modTLMain::kDefaultUserAgent;
        service.useForClient();
    }
    void TearDown() override {
        modWinInet::ResetForTests();
        ItemGridTest::TearDown();
    }
    // The item numbers down the grid, and each row's own item as the grid shows it.
    std::vector<std::string> shownNumbers() const {
        std::vector<std::string> n;
        for (int r = 1; r <= GridRowCount; ++r) {
            n.push_back(model.TextMatrix(r, kColItemNumber));
            const AuctionItem* onRow = Item_At(Item_Of_Row(r));
            EXPECT_TRUE(onRow && onRow->ItemNumber == n.back()) << "row " << r;
            EXPECT_EQ(model.data(model.index(r - 1, kColHighBid), Qt::DisplayRole).toString().toStdString(),
                      onRow ? onRow->CurrentPrice.str() : "")
                << "row " << r;
        }
        return n;
    }

    FakeService service;
};

TEST_F(ItemGridModelTest, QtsModelTesterFindsNothingThroughALoadASortADeleteAndARefresh) {
    TesterFailures failures;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    const char* prices[] = {"US 30.00", "US 10.00", "US 20.00", "US 40.00"};
    for (int k = 0; k < 4; ++k) item(addItem("10000000000" + std::to_string(k + 1))).CurrentPrice = prices[k];
    Load_ItemGrid();
    EXPECT_EQ(shownNumbers(), (std::vector<std::string>{"100000000001", "100000000002", "100000000003", "100000000004"}));
    EXPECT_EQ(model.rowCount(), ItemCount + 3);

    Sort_Items_By(5);  // by the high bid, lowest first
    EXPECT_EQ(shownNumbers(), (std::vector<std::string>{"100000000002", "100000000003", "100000000001", "100000000004"}));

    model.setSelectionFromView(2, kColDescription, 2, kColDescription);
    boxes.answer(platform::vbYes);
    Delete_Item(0);
    EXPECT_EQ(shownNumbers(), (std::vector<std::string>{"100000000002", "100000000001", "100000000004"}));

    ItemPageContent page;
    page.itemNumber = "100000000001";
    page.endDate = "Jun 05, 2026";
    page.price = "US $35.00";
    ItemPages pages(service, modTLMain::National_Site(0)->itemHost, page.itemNumber);
    pages.setItemPage(itemPageHtml(page));
    model.setSelectionFromView(2, kColDescription, 2, kColDescription);
    Update_Selected_Item();
    EXPECT_EQ(model.TextMatrix(2, kColHighBid), "US 35.00");
    EXPECT_EQ(shownNumbers(), (std::vector<std::string>{"100000000002", "100000000001", "100000000004"}));

    model.setTextMatrix(1, kColRemaining, " 1 Day ");
    EXPECT_EQ(model.data(model.index(0, kColRemaining), Qt::DisplayRole).toString(), " 1 Day ");
    EXPECT_TRUE(TesterFailures::failures().empty()) << TesterFailures::failures().front();
}

// A row answers from its item when shown: a change to the item shows without a load, and what a
// command writes over a cell stays over it until the row is filled again.
TEST_F(ItemGridModelTest, ARowShowsItsItemAsItStandsAndWhatIsWrittenOverItUntilItIsFilledAgain) {
    loadWith({"5", "6"});
    const auto shown = [this](int row, int col) {
        return model.data(model.index(row - 1, col), Qt::DisplayRole).toString().toStdString();
    };
    item(1).Shipping = "Free";
    item(1).AlarmSetting = "1284";
    EXPECT_EQ(shown(1, kColShipping), "Free");
    EXPECT_EQ(model.CellPicture(1, kColAlarm), kPicAlarm);

    model.setTextMatrix(1, kColBids, "written");
    model.setCellPicture(1, kColAlarm, 0);
    item(1).BidCount = "7";
    EXPECT_EQ(shown(1, kColBids), "written");
    EXPECT_EQ(model.CellPicture(1, kColAlarm), 0);
    EXPECT_EQ(shown(2, kColBids), "3");

    model.refreshItemRow(1);
    EXPECT_EQ(shown(1, kColBids), "7");
    EXPECT_EQ(model.CellPicture(1, kColAlarm), kPicAlarm);

    // The empty rows below the items hold what is written to them.
    model.setTextMatrix(3, kColBids, "filler");
    EXPECT_EQ(shown(3, kColBids), "filler");
    model.setTextMatrix(3, kColBids, "");
    EXPECT_EQ(shown(3, kColBids), "");
}

}  // namespace
