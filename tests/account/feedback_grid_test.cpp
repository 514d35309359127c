// The grid's layouts for the item view and the two feedback views.
#include <gtest/gtest.h>

#include "account/feedback_grid.h"
#include "account_fixture.h"

using namespace testsupport;
using namespace TLMainAccount;

namespace {

// g refers to the program's one grid model, so each Load_Feedback_Grid call lays out the object
// the test reads.
class FeedbackGridTest : public AccountTest {
protected:
    TLMainItems::ItemGridModel& g = TLMainItems::ItemGrid();
    // The widths of all kGridCols columns are added up, to check that a layout fills the grid's
    // area.
    long sumOfWidths() const {
        long s = 0;
        for (int c = 0; c < TLMainItems::kGridCols; ++c) s += g.ColWidth(c);
        return s;
    }
};

TEST_F(FeedbackGridTest, TheItemViewTakesItsColumnsFromTheSettings) {
    struct Case { const char* columns; std::vector<long> widths; };
    // Each case gives a Columns setting (nullptr leaves the key unset) and the expected width of
    // each column; -1 marks the description column, which is checked only through the total. The
    // case without a key must come first, because the later cases set the key and nothing clears
    // it.
    const Case cases[] = {
        {nullptr, {250, 1350, -1, 1170, 750, 450, 1600, 2200, 1500, 900}},  // no key: every column
        {"0", {0, 0, -1, 1170, 750, 450, 0, 0, 0, 0}},
        {"4", {0, 0, -1, 1170, 750, 450, 0, 2200, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns ? c.columns : "none");
        if (c.columns) modTLC::Set_Config_Value("Options", "Columns", c.columns);
        TLMainItems::GridViewMode = 0;
        Load_Feedback_Grid();
        for (int col = 0; col < 10; ++col) {
            if (c.widths[static_cast<size_t>(col)] >= 0) {
                EXPECT_EQ(g.ColWidth(col), c.widths[static_cast<size_t>(col)]) << col;
            }
        }
        // The columns fill 12000 less 330. In case "0" the fixed columns add up to 1170 + 750 +
        // 450 = 2370, so the description gets 11670 - 2370 = 9300.
        EXPECT_EQ(sumOfWidths(), 12000 - 330);  // the description takes the rest
        EXPECT_EQ(g.Rows(), 5);
        EXPECT_EQ(g.HeaderAlignment(5), 3);
        EXPECT_EQ(g.ColAlignment(2), 0);
        EXPECT_EQ(g.ColAlignment(8), 0);
        EXPECT_EQ(g.ColAlignment(9), 3);
        EXPECT_FALSE(g.HeaderBold());
    }
    // A ColWidth value that is not a number falls back to the default width of 1170.
    modTLC::Set_Config_Value("Options", "ColWidth3", "wide");  // not a number: the default
    // With the area narrower than the fixed columns, the description column does not go below
    // kRestColumnMinimum, so the total no longer matches the area.
    g.Area.width = 2000;                                       // narrower than the columns
    Load_Feedback_Grid();
    EXPECT_EQ(g.ColWidth(3), 1170);
    EXPECT_EQ(g.ColWidth(2), TLMainItems::kRestColumnMinimum);
}

TEST_F(FeedbackGridTest, FeedbackViewsWithoutEntriesKeepTheirHeaderAndThreeRows) {
    TLMainItems::GridViewMode = 1;
    Load_Feedback_Grid();
    EXPECT_EQ(g.Rows(), 4);
    const char* headers[] = {"Item #", "User ID", "Date", "Item Description"};
    // The three fixed columns add up to 1350 + 1350 + 1000 = 3700, so the description gets 12000 -
    // 3700 - 330 = 7970. The unused fifth column gets 0.
    const long widths[] = {1350, 1350, 1000, 12000 - 3700 - 330};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(g.TextMatrix(0, c), headers[c]);
        EXPECT_EQ(g.ColWidth(c), widths[c]);
    }
    EXPECT_EQ(g.ColAlignment(3), 0);
    EXPECT_EQ(g.ColWidth(4), 0);

    TLMainItems::GridViewMode = 2;
    // The second feedback view's headers start with two line breaks and use a 650-high header row
    // in bold. In a 3000-wide area its column 1 is held at kRestColumnMinimum.
    g.Area.width = 3000;
    Load_Feedback_Grid();
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.TextMatrix(0, 0), "\r\n\r\nF");
    EXPECT_EQ(g.TextMatrix(0, 3), "\r\n\r\nDate");
    EXPECT_EQ(g.ColWidth(1), TLMainItems::kRestColumnMinimum);
    EXPECT_EQ(g.ColWidth(2), 2200);
    EXPECT_EQ(g.RowHeight(0), 650);
    EXPECT_TRUE(g.HeaderBold());
    EXPECT_EQ(g.ColAlignment(1), 0);
    EXPECT_EQ(g.HeaderAlignment(1), 3);
}

}  // namespace
