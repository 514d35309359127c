// The fake service's account pages as the program reads them. Each kind of page the account tools'
// tests serve goes through the program's own reader (the list import's, the feedback check's, the
// seller analyzer's) and gives back what the page was made of; the page's text, as those readers
// take it, is pinned by a golden text in tests/account/golden. A change of the fake that the
// program would read differently shows here first.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtGlobal>
#include <fstream>
#include <sstream>

#include "account/feedback_to_leave.h"
#include "account/account_pages.h"
#include "account/list_import.h"
#include "account/seller_feedback.h"
#include "account_fixture.h"
#include "fake_account_pages.h"
#include "service/page_text.h"

using namespace testsupport;

namespace {

std::string golden(const std::string& name) {
    std::ifstream in(std::string(TOLVANE_ACCOUNT_GOLDEN) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes the page's text beside the golden one when TOLVANE_WRITE_GOLDEN is set (to renew them).
void expectGolden(const std::string& html, const std::string& name) {
    const std::string text = modPageParser::Inner_Text(html) + "\r\n";
    if (qEnvironmentVariableIsSet("TOLVANE_WRITE_GOLDEN")) {
        std::ofstream(std::string(TOLVANE_ACCOUNT_GOLDEN) + "/" + name, std::ios::binary) << text;
        return;
    }
    EXPECT_EQ(text, golden(name)) << name;
}

const std::string kListAddress = "http://my.ebay.com/ws/eBayISAPI.dll?MyeBay&CurrentPage=MyeBayWatching";
const std::string kFeedbackAddress = "http://my.ebay.com/ws/eBayISAPI.dll?MyeBay&CurrentPage=MyeBayFeedback";

// A list page as the list import reads it: the size its text announces, the numbers before its
// marker and the address of its next page.
struct ReadList {
    long announced = 0;
    std::vector<std::string> numbers;
    std::string next;
};
ReadList readList(int kind, const ListPageContent& page) {
    std::string html = listPageHtml(page);
    modAccount::Clean_Page_Bytes(html);
    ReadList read;
    read.announced = TLMainAccount::GetItemCnt(kind, modPageParser::Inner_Text(html));
    std::string last;
    read.numbers = TLMainAccount::Collect_Page_Numbers(html, page.marker, last);
    read.next = TLMainAccount::Next_Page_Address(html, kListAddress);
    return read;
}

class AccountPages : public AccountTest {};

TEST_F(AccountPages, ReadAsTheirGoldenTexts) {
    // The watch list of the older layout, with its count and a next page.
    ListPageContent watching;
    watching.numbers = {"110000000001", "110000000002"};
    watching.nextHref = "/ws/eBayISAPI.dll?MyeBay&amp;CurrentPage=MyeBayWatching&amp;page=2";
    expectGolden(listPageHtml(watching), "watch_list.txt");
    const ReadList w = readList(2, watching);
    EXPECT_EQ(w.announced, 4);
    EXPECT_EQ(w.numbers, watching.numbers);
    EXPECT_EQ(w.next, "http://my.ebay.com/ws/eBayISAPI.dll?MyeBay&CurrentPage=MyeBayWatching&page=2");

    // The won list without its count and without a next page.
    ListPageContent won;
    won.heading = "Items I've Won";
    won.countLabel = "";
    won.marker = "MEWNX:IT";
    won.numbers = {"120000000001"};
    expectGolden(listPageHtml(won), "won_list_without_count.txt");
    const ReadList n = readList(3, won);
    EXPECT_EQ(n.announced, 0);
    EXPECT_EQ(n.numbers, won.numbers);
    EXPECT_EQ(n.next, "");

    // The watch list of the newer layout.
    const std::vector<std::string> widgetNumbers = {"130000000001", "130000000002"};
    expectGolden(watchWidgetPageHtml(widgetNumbers), "watch_widget.txt");
    EXPECT_EQ(TLMainAccount::Watch_Widget_Numbers(watchWidgetPageHtml(widgetNumbers)), widgetNumbers);

    // The feedback still to leave: two entries, one already left, a user with "$" in it.
    AwaitingEntry first;
    AwaitingEntry second;
    second.title = "Green jug";
    second.itemNumber = "110000000002";
    second.user = "a$b";
    second.userInLink = "a%24b";
    second.status = "Feedback Left";
    const std::string awaiting = awaitingFeedbackPageHtml(2, {first, second});
    expectGolden(awaiting, "awaiting_feedback.txt");
    std::string html = awaiting;
    EXPECT_EQ(modFeedback::Read_Feedback_To_Leave(html, kFeedbackAddress), 2);
    const std::string leave = "http://my.ebay.com/ws/eBayISAPI.dll?LeaveFeedback2&useridto=";
    EXPECT_EQ(modFeedback::FeedbackList,
              (std::vector<modFeedback::FeedbackEntry>{
                  {},
                  {first.itemNumber, first.user, first.title, first.date,
                   leave + "buyer99&item=110000000001&ssPageName=STRK:MEAFB:IT", ""},
                  {second.itemNumber, second.user, second.title, second.date,
                   leave + "a%24b&item=110000000002&ssPageName=STRK:MEAFB:IT", "FBLEFT"},
              }));

    // A seller's feedback: a positive entry with its item, a negative one of a private listing
    // with a star beside the buyer.
    SellerFeedbackRow pos;
    SellerFeedbackRow neg;
    neg.kind = "Neg";
    neg.comment = "Never arrived";
    neg.buyer = "jug_fan";
    neg.score = "7";
    neg.title = "";
    neg.star = true;
    expectGolden(sellerFeedbackPageHtml({pos, neg}), "seller_feedback.txt");
    service.route(modTLMain::kFeedbackPagesHost, "GET",
                  "/ws/eBayISAPI.dll?ViewFeedback2&userid=teapot_seller&ftab=FeedbackAsSeller&page=1&items=200",
                  ScriptedResponse::ok(sellerFeedbackPageHtml({pos, neg})));
    modFeedback::ItemFeedback& analyzer = modFeedback::ItemFeedback::instance();
    analyzer.txtSeller->setText("teapot_seller");
    analyzer.optMatch[1]->click();   // titles containing the (empty) text: every title
    analyzer.optFBType[2]->click();  // every kind
    analyzer.txtItemTitle->clear();
    analyzer.cmdSearch[0]->click();
    EXPECT_EQ(modFeedback::SellerFeedbackList,
              (std::vector<modFeedback::SellerFeedbackEntry>{
                  {},
                  {pos.itemNumber, pos.title, pos.date, pos.price, pos.kind, pos.comment, "buyer99(123)"},
                  {"", "", neg.date, "", neg.kind, neg.comment, "jug_fan(7)"},
              }));
}

}  // namespace
