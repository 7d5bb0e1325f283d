/*
 * Explains why a load left the table empty. EmptyTableFacts gathers the lines read and each engine
 * row's clicks without a phrase. Sentences builds one set of sentences from those facts.
 * EmptyTableText joins them with line breaks for the window, and EmptyReportText joins them with
 * spaces for the report.
 */
#include "emptytabletext.h"

#include "numbertext.h"

#include <QStringList>

#include <algorithm>

namespace velliqor {

namespace {

// Counts are written with grouping and no decimals, so 2000000 reads "2,000,000" in an English
// locale.
QString Number(std::int64_t value, const QLocale& locale)
{
    return FormatNumber(static_cast<double>(value), 0, locale);
}

// The sentences of the text, and the command that shows the clicks.
QStringList Sentences(const TEmptyTableFacts& facts, const QLocale& locale, const QString& command)
{
    QStringList sentences;
    sentences << QStringLiteral("No search phrase in ") + Number(facts.Lines, locale) +
                     (facts.Lines == 1 ? QStringLiteral(" line read.") : QStringLiteral(" lines read."));
    // The clicks are summed over the listed engines. With an empty list the sum stays 0, and both
    // the clicks sentence and the command sentence are left out.
    std::int64_t clicks = 0;
    QStringList engines;
    for (const TEngineClicks& engine : facts.ClicksWithoutPhrase) {
        clicks += engine.Clicks;
        engines << QString::fromStdString(engine.Engine) + QLatin1Char(' ') + Number(engine.Clicks, locale);
    }
    if (clicks > 0) {
        sentences << Number(clicks, locale) +
                         (clicks == 1 ? QStringLiteral(" search engine click came without a phrase: ")
                                      : QStringLiteral(" search engine clicks came without a phrase: ")) +
                         engines.join(QStringLiteral(", ")) + QLatin1Char('.');
        sentences << command + QStringLiteral(" shows them.");
    }
    if (!facts.SiteSearch.isEmpty()) sentences << facts.SiteSearch;
    return sentences;
}

}  // namespace

TEmptyTableFacts EmptyTableFacts(const TRanges& table, const TLoadResult& result)
{
    TEmptyTableFacts facts;
    facts.Lines = result.Lines;
    // The index is the engine row's number in `table`. Rows with zero or fewer clicks are skipped.
    for (std::size_t row = 0; row < result.ClicksWithoutPhrase.size(); ++row) {
        if (result.ClicksWithoutPhrase[row] <= 0) continue;
        facts.ClicksWithoutPhrase.push_back(
            {std::string(table.EngineName(static_cast<std::int32_t>(row))), result.ClicksWithoutPhrase[row]});
    }
    // stable_sort keeps table order among equal counts, so two engines with 5 clicks each stay in
    // their row order.
    std::stable_sort(facts.ClicksWithoutPhrase.begin(), facts.ClicksWithoutPhrase.end(),
                     [](const TEngineClicks& a, const TEngineClicks& b) { return a.Clicks > b.Clicks; });
    return facts;
}

QString EmptyTableText(const TEmptyTableFacts& facts, const QLocale& locale)
{
    return Sentences(facts, locale, QStringLiteral("View > Clicks without a phrase")).join(QLatin1Char('\n'));
}

QString EmptyReportText(const TEmptyTableFacts& facts, const QLocale& locale)
{
    return Sentences(facts, locale, QStringLiteral("--not-provided")).join(QLatin1Char(' '));
}

}  // namespace velliqor
