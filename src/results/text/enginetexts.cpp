/*
 * Builds the engine dialogs' texts from rows, position meanings, faults and example readings.
 * ExampleResultText passes the phrase through PhraseText with the row's charset, so it reads as
 * the table would show it.
 */
#include "enginetexts.h"

#include "phrasetext.h"

namespace velliqor {

QString CharsetFieldText(std::string_view charset)
{
    // An empty charset shows as the first offered one, Windows-1252, which is the row's default.
    if (charset.empty()) charset = kOfferedCharsets[0];
    return QString::fromLatin1(charset.data(), static_cast<qsizetype>(charset.size()));
}

QString MeaningCaption(TPositionMeaning meaning)
{
    switch (meaning) {
    case TPositionMeaning::Offset:
        return QStringLiteral("Offset of the first result (0, 10, 20...)");
    case TPositionMeaning::Index1:
        return QStringLiteral("Number of the first result (1, 11, 21...)");
    case TPositionMeaning::Page0:
        return QStringLiteral("Page number from 0 (0, 1, 2...)");
    case TPositionMeaning::Page1:
        return QStringLiteral("Page number from 1 (1, 2, 3...)");
    }
    // Reached only for a value outside the four named meanings; the caption is then empty.
    return {};
}

QString EngineRowText(const TSearchEngine& row)
{
    return QString::fromStdString(row.Name) + QStringLiteral(": ") + QString::fromStdString(row.Host);
}

QString EngineFaultText(std::string_view fault)
{
    QString text = QString::fromUtf8(fault.data(), static_cast<qsizetype>(fault.size()));
    // Only the first UTF-16 unit is raised, so "the host is empty" becomes "The host is empty"; an
    // empty fault stays empty.
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

QString ExampleResultText(const TExampleReading& reading, std::string_view charset)
{
    switch (reading.Outcome) {
    case TExampleReading::TOutcome::NoHost:
        return QStringLiteral("No phrase: the address does not hold the host text");
    case TExampleReading::TOutcome::NoPhrase:
        return QStringLiteral("No phrase: no phrase key with a value after '?'");
    case TExampleReading::TOutcome::Read:
        break;
    }
    const QString phrase = QStringLiteral("Phrase \"") + PhraseText(reading.Phrase, charset) + QLatin1Char('"');
    // A negative Position is shown as "no position" rather than as a number.
    if (reading.Position < 0) return phrase + QStringLiteral(", no position");
    return phrase + QStringLiteral(", position ") + QString::number(reading.Position);
}

}  // namespace velliqor
