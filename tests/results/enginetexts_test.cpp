// The texts of the engine dialogs.

#include "results/text/enginetexts.h"

#include <gtest/gtest.h>

#include <set>

namespace velliqor {
namespace {

using TOutcome = TExampleReading::TOutcome;

TEST(EngineTexts, EveryMeaningHasACaptionOfItsOwn)
{
    // A set counts a repeated caption once, which would leave its size short of kPositionMeanings.
    std::set<QString> captions;
    for (const TPositionMeaning meaning : kPositionMeanings) captions.insert(MeaningCaption(meaning));
    EXPECT_EQ(captions.size(), kPositionMeanings.size());
    // No meaning may fall back to an empty caption.
    EXPECT_EQ(captions.count(QString()), 0u);
    EXPECT_EQ(MeaningCaption(TPositionMeaning::Index1), QStringLiteral("Number of the first result (1, 11, 21...)"));
}

TEST(EngineTexts, RowAndFault)
{
    EXPECT_EQ(EngineRowText(SearchEngineTable()[0]), QStringLiteral("Google: google."));
    // The name arrives as UTF-8 bytes and must show as the accented letter. A row text is the
    // name, a colon and the host text.
    EXPECT_EQ(EngineRowText({"Caf\xC3\xA9", "cafe.example/?", {"q="}, "", {}, 10, false}),
              QStringLiteral("Caf\u00E9: cafe.example/?"));
    // A fault text gets a capital first letter and no other change, so quoted names keep their
    // case.
    EXPECT_EQ(EngineFaultText("the host text is empty"), QStringLiteral("The host text is empty"));
    EXPECT_EQ(EngineFaultText("two engines are named 'Shop' and 'shop'"),
              QStringLiteral("Two engines are named 'Shop' and 'shop'"));
    EXPECT_EQ(EngineFaultText(""), QString());
}

TEST(EngineTexts, ExampleResult)
{
    // A position of 0 is still shown; only -1 reads as no position. The failed outcomes carry no
    // phrase and say what was missing.
    const struct {
        TExampleReading reading;
        QString text;
    } cases[] = {
        {{TOutcome::Read, "blue hat", 10}, QStringLiteral("Phrase \"blue hat\", position 10")},
        {{TOutcome::Read, "blue hat", 0}, QStringLiteral("Phrase \"blue hat\", position 0")},
        {{TOutcome::Read, "blue hat", -1}, QStringLiteral("Phrase \"blue hat\", no position")},
        // Bytes that are no UTF-8 show as the table shows them.
        {{TOutcome::Read, "caf\xE9", -1}, QStringLiteral("Phrase \"caf\u00E9\", no position")},
        {{TOutcome::NoHost, "", -1}, QStringLiteral("No phrase: the address does not hold the host text")},
        {{TOutcome::NoPhrase, "", -1}, QStringLiteral("No phrase: no phrase key with a value after '?'")},
    };
    for (const auto& c : cases) EXPECT_EQ(ExampleResultText(c.reading), c.text) << c.reading.Phrase;
}

}  // namespace
}  // namespace velliqor
