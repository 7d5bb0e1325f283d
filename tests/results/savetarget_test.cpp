// The file a save dialog's answer names, and the type it is written as.

#include "results/savetarget.h"

#include <gtest/gtest.h>

namespace velliqor {
namespace {

TEST(SaveTarget, AnOfferedSuffixDecidesTheTypeAndNoSuffixTakesTheChosenOnes)
{
    const QStringList pictures = {QStringLiteral("png"), QStringLiteral("svg")};
    const struct {
        const char* typed;
        qsizetype chosen;
        const char* path;
        qsizetype type;
    } cases[] = {
        {"/tmp/chart.svg", 0, "/tmp/chart.svg", 1},  // typed over the PNG shown
        {"/tmp/chart.png", 1, "/tmp/chart.png", 0},
        {"/tmp/chart.SVG", 0, "/tmp/chart.SVG", 1},
        {"/tmp/seq1", 1, "/tmp/seq1.svg", 1},
        {"/tmp/seq1", 0, "/tmp/seq1.png", 0},
        {"/tmp/seq1.", 1, "/tmp/seq1.svg", 1},
        {"/tmp/chart.jpeg", 1, "/tmp/chart.jpeg", 1},  // a suffix not offered stays
        {"/tmp/v1.2/chart", 1, "/tmp/v1.2/chart.svg", 1},
        {"/tmp/chart.svg.png", 1, "/tmp/chart.svg.png", 0},
    };
    for (const auto& c : cases) {
        const TSaveTarget target = SaveTargetOf(QString::fromLatin1(c.typed), pictures, c.chosen);
        EXPECT_EQ(target.Path, QString::fromLatin1(c.path)) << c.typed;
        EXPECT_EQ(target.Type, c.type) << c.typed;
    }
}

}  // namespace
}  // namespace velliqor
