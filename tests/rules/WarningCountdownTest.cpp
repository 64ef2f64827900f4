#include "ui/common/WarningCountdown.h"

#include <gtest/gtest.h>

TEST(WarningCountdown, AWarningShownAtZeroGoesAtTheSixthTick)
{
    WarningCountdown c;
    for (int tick = 1; tick <= 5; ++tick)
        EXPECT_FALSE(c.tick(true)) << tick;
    EXPECT_TRUE(c.tick(true));
    EXPECT_EQ(c.Tag, 0);
}

TEST(WarningCountdown, HiddenPanelFreezesTheCountAndTheNextWarningContinuesIt)
{
    WarningCountdown c;
    c.tick(true); // 5
    c.tick(true); // 4
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(c.tick(false));
    EXPECT_EQ(c.Tag, 4);
    // The second warning goes with the countdown of the first.
    EXPECT_FALSE(c.tick(true)); // 3
    EXPECT_FALSE(c.tick(true)); // 2
    EXPECT_FALSE(c.tick(true)); // 1
    EXPECT_TRUE(c.tick(true));
}

TEST(WarningCountdown, TwoWarningsWithinThreeSecondsEndWithTheFirstCountdown)
{
    WarningCountdown c;
    int hiddenAt = 0;
    for (int second = 1; second <= 10 && !hiddenAt; ++second)
        if (c.tick(true)) // a second warning at second 3 changes nothing: the panel stays visible
            hiddenAt = second;
    EXPECT_EQ(hiddenAt, 6);
}
