/*
 * Tests text formatting of numbers: fixed and general notation, a chosen decimal separator,
 * padding to a width, thousands grouping, and "n.c." for NaN and infinity.
 */
#include "core/format/number_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace mirel::format {
namespace {

TEST(NumberFormat, FixedAndGeneralTexts) {
    EXPECT_EQ(FormatFixed(12.3456, 3), "12.346");
    // A negative value that rounds to zero prints without a minus sign.
    EXPECT_EQ(FormatFixed(-0.0004, 3), "0.000");
    EXPECT_EQ(FormatFixed(2.5, 2, ','), "2,50");
    EXPECT_EQ(FormatFixedWidth(3.14159, 12, 3), "       3.142");
    // General notation shows 15 significant digits, so the error of 0.1f shows; 120 keeps no
    // trailing zeros.
    EXPECT_EQ(FormatGeneral(double(0.1f)), "0.100000001490116");
    EXPECT_EQ(FormatGeneral(120.0), "120");
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 2), "n.c.");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<double>::infinity()), "n.c.");
}

TEST(NumberFormat, GroupsThousands) {
    EXPECT_EQ(GroupThousands(0), "0");
    EXPECT_EQ(GroupThousands(999), "999");
    EXPECT_EQ(GroupThousands(1000), "1,000");
    EXPECT_EQ(GroupThousands(1048576), "1,048,576");
    EXPECT_EQ(GroupThousands(-1234567), "-1,234,567");
}

}  // namespace
}  // namespace mirel::format
