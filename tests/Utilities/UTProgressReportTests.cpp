#include "Utilities/UTProgressReport.h"

#include <QStringList>

#include <gtest/gtest.h>

// A part hands its span of the bar and its step's label to work that knows neither (the zip
// layer), and a part of a part nests; the whole's answer comes back to the part.
TEST(UTProgressReport, APartScalesItsFractionsNamesItsUnlabelledReportsAndPassesTheAnswerOn)
{
    QStringList labels;
    QList<double> fractions;
    bool goOn = true;
    const UTProgress whole = [&](const QString& label, double fraction) {
        labels << label;
        fractions << fraction;
        return goOn;
    };
    const UTProgress writing = UTProgressReport::part(whole, 0.5, 0.9, QStringLiteral("Writing"));
    const UTProgress last = UTProgressReport::part(writing, 0.5, 1);
    const struct {
        const UTProgress* progress;
        QString label;
        double fraction;
        QString shown;
        double shownFraction;
    } cases[] = {
        {&writing, QString(), 0, QStringLiteral("Writing"), 0.5},
        {&writing, QString(), 1, QStringLiteral("Writing"), 0.9},
        {&writing, QStringLiteral("Own step"), 0.25, QStringLiteral("Own step"), 0.6},
        {&last, QString(), 0.5, QStringLiteral("Writing"), 0.8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        EXPECT_TRUE((*c.progress)(c.label, c.fraction));
        EXPECT_EQ(labels.last(), c.shown);
        EXPECT_DOUBLE_EQ(fractions.last(), c.shownFraction);
    }
    goOn = false;
    EXPECT_FALSE(UTProgressReport::report(last, QString(), 1));
    // Without a callback a part is empty too, so that the work below skips its reports.
    EXPECT_FALSE(UTProgressReport::part(UTProgress(), 0, 1, QStringLiteral("x")));
}
