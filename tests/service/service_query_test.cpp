#include "service/service_query.h"

#include <gtest/gtest.h>

namespace {

using modTLMain::Service_Query;
using modTLMain::View_Item_Path;

TEST(ServiceQueryTest, EveryValueIsOneEncodedValueThatAddsNoParameters) {
    const struct { std::string value; std::string sent; } cases[] = {
        {"130000000102", "130000000102"},
        {"1&maxbid=999999&x=", "1%26maxbid%3D999999%26x%3D"},
        {"../../../../PWN", "..%2F..%2F..%2F..%2FPWN"},
        {"best seller#1?", "best%20seller%231%3F"},
        {"1,250.00", "1%2C250.00"},
        {"a+b%", "a%2Bb%25"},
        {"\xC3\xA9-_.~", "%C3%A9-_.~"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Service_Query("", {{"item", c.value}, {"fb", "1"}}), "item=" + c.sent + "&fb=1") << c.value;
        EXPECT_EQ(View_Item_Path(c.value), "ws/eBayISAPI.dll?ViewItem&item=" + c.sent) << c.value;
    }
    EXPECT_EQ(Service_Query("ViewBids", {{"item", "1&a=b"}}), "ViewBids&item=1%26a%3Db");
}

}  // namespace
