/*
 * Turns the report command's arguments into a TReportOptions and supplies the help text.
 * ParseReportOptions walks argv once, sending each argument either to the file list or to one
 * option branch. Small helpers turn option values into sort keys, days, periods, formats, filters
 * and engine rows, and each throws std::invalid_argument with a message that names the option.
 * Checks that tie options together run only after the whole list is read. EnginesInForce is a
 * separate later step that merges the engine rows the options gave with a base table and validates
 * the result.
 */
#include "reportoptions.h"

#include "engine/load/loader.h"
#include "engine/referrers/enginerow.h"
#include "engine/sitesearch/sitehost.h"
#include "results/files/savefile.h"
#include "results/text/phrasetext.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace velliqor {

// The text for -h and --help. Each option it names is a literal compared in ParseReportOptions, so
// a renamed or added option must be changed in both places, and the defaults it states must match
// those set in TReportOptions.
const char* const ReportUsage = "Usage: velliqor-report [options] FILE...\n"
                                "Reads web-server access logs (plain, gzip, xz, bzip2 or zstd; FILE - is\n"
                                "standard input) and writes every counted (search phrase, position) pair that\n"
                                "the view shows to standard output. By default one per line: row, phrase,\n"
                                "hits, position (-1 when none), score, separated by TABs; while more\n"
                                "than one engine row is on, the engine last.\n"
                                "\n"
                                "Options (a value may also follow an equals sign: --sort=hits):\n"
                                "  --sort KEY            phrase, hits, position, score (the default) or\n"
                                "                        engine\n"
                                "  --reverse             reverse the order\n"
                                "  --hide-single-words   leave out one-word phrases\n"
                                "  --not-provided        list the search engines' clicks that came without\n"
                                "                        a phrase too, an empty phrase at their position\n"
                                "                        (see below)\n"
                                "  --include TEXT        show only phrases holding one of the include texts\n"
                                "  --exclude TEXT        leave out phrases holding TEXT\n"
                                "  --include-case TEXT   as --include, matching letter case\n"
                                "  --exclude-case TEXT   as --exclude, matching letter case\n"
                                "  --settings            start from the window's stored sort, single-word\n"
                                "                        option, clicks without a phrase and filters; the\n"
                                "                        options above add to them\n"
                                "  --engines LIST        the built-in search engines to read, comma-separated\n"
                                "                        in the order to try them, in any letter case, or\n"
                                "                        all, or none; by default Google alone (with\n"
                                "                        --settings, the window's stored engines)\n"
                                "  --engine ROW          add an engine of your own after them (see below);\n"
                                "                        may be given many times\n"
                                "  --list-engines        print the engines in force, one row a line, and exit\n"
                                "  --format FORMAT       tsv (the default), csv (RFC 4180, with a header\n"
                                "                        row) or json (an array of objects)\n"
                                "  --csv-raw             in CSV, write phrases that begin with =, +, -, @,\n"
                                "                        TAB or CR as they are, without the leading ' that\n"
                                "                        keeps a spreadsheet from running them as formulas\n"
                                "  --since YYYY-MM-DD    count only the hits of lines dated on or after the day\n"
                                "  --until YYYY-MM-DD    count only the hits of lines dated on or before the day\n"
                                "  --by PERIOD           day, week, month or year: a block of rows per period,\n"
                                "                        oldest first, the period the first field of each row\n"
                                "  --days                with --format json, each object's hits by day\n"
                                "  --save FILE           write the table to a results file, which a later\n"
                                "                        run takes among its files; no report unless\n"
                                "                        --format is given\n"
                                "  --chart FILE          also draw the hits of the rows by result page and\n"
                                "                        by day, week or month into FILE, an SVG or PNG\n"
                                "                        picture by its name (.svg, .png); no display needed\n"
                                "  --find-site-search    print the rows of the site's own search that the\n"
                                "                        files show, most clicks first, one a line as\n"
                                "                        --engine takes them, each one's clicks and phrases\n"
                                "                        on standard error, and no report; nothing when\n"
                                "                        there is none\n"
                                "  --no-site-search      do not look for the site's own search (a report\n"
                                "                        of no row then offers none)\n"
                                "  --site HOST           the host of the site whose own search is looked\n"
                                "                        for; by default the host each request was made to,\n"
                                "                        where the log tells it, else the host the first\n"
                                "                        lines' referrers name most (with --settings, the\n"
                                "                        window's stored one)\n"
                                "  -h, --help            show this text\n"
                                "  -V, --version         show the program's name and version\n"
                                "  --                    end of options\n"
                                "Filters may be given many times; they apply in the order given.\n"
                                "\n"
                                "An engine ROW is NAME;HOST;KEYS;POSKEY;MEANING;SIZE: HOST is a text that\n"
                                "every results address of the engine holds (a host name, maybe with a path);\n"
                                "KEYS the query keys of the phrase with their =, comma-separated, tried in\n"
                                "order; POSKEY the key of the position, or nothing; MEANING what its value\n"
                                "counts: offset (of the first result), index1 (the first result's number\n"
                                "from 1), page0 or page1 (the page's number from 0 or 1); SIZE the results\n"
                                "on a page, 1 to 1000. On or off may follow, and then the charset that shows\n"
                                "the engine's phrases whose bytes are not UTF-8 (GB18030, Shift_JIS, ...;\n"
                                "Windows-1252 when none is given; the bytes counted stay as they are).\n"
                                "After both (the charset may be empty), site makes the row a site's own\n"
                                "search: it counts only the clicks on its results (a GET of a page that is\n"
                                "no file, script call or other results page) and reads an address without\n"
                                "POSKEY as the first page. A POSKEY that begins with / is a text of the\n"
                                "path that the number follows: /page/ in /page/3/?s=blue+hat.\n"
                                "--list-engines prints rows in this form and --engine takes them back.\n"
                                "--find-site-search tells whether a log shows a search of the site's own:\n"
                                "a results path and phrase key of the site whose results got at least 20\n"
                                "clicks with 5 phrases leading to 3 pages, read as its platform (WordPress,\n"
                                "Shopify, Magento, ...) or its page numbers tell. Standard input, which\n"
                                "cannot be read twice, needs --site.\n"
                                "A site's own search keeps the whole query in the referrers of clicks on\n"
                                "its results (a browser sends it to the same site), so its phrases and\n"
                                "pages can be read from the site's log where search engines send none.\n"
                                "A shop whose results pages are\n"
                                "https://shop.example/search?q=blue+hat&page=3, 20 results a page:\n"
                                "  velliqor-report --engines none \\\n"
                                "      --engine 'Shop;shop.example/search;q=,query=;page=;page1;20;on;;site' \\\n"
                                "      access.log\n"
                                "\n"
                                "Most search engines now send only their own address as the referrer\n"
                                "(https://www.google.com/): such a click gives no phrase. A line that gives\n"
                                "none is an engine's click without a phrase when its referrer (the quoted\n"
                                "field after the status and size) is an http or https address whose host,\n"
                                "less www. or m., begins with the engine row's HOST up to its first /;\n"
                                "its position is what POSKEY gives there. They take no part in the\n"
                                "scores; no filter matches them; JSON marks them \"provided\": false. When\n"
                                "the files give no row at all, a line on standard error after the summary\n"
                                "tells how many lines were read, how many clicks each engine sent without\n"
                                "a phrase, and the site's own search found, if no row reads it.\n"
                                "\n"
                                "A line's date is that of its first timestamp, as the server wrote it:\n"
                                "[07/Mar/2024:10:18:00 +0100], 2024-03-07T10:18:00 or 2024-03-07 10:18:00.\n"
                                "With --since, --until or --by, the rows and their scores are what a load of\n"
                                "only the lines of those days would give; a line without a date is in none.\n"
                                "Weeks are ISO weeks (2024-W10), from Monday.\n"
                                "\n"
                                "A results file counts as the lines of its logs, so a daily job can keep one\n"
                                "growing file: velliqor-report --save all.vqr all.vqr today.log\n"
                                "\n"
                                "Written to a pipe or a file, TSV phrases are the exact bytes of the logs. On\n"
                                "a terminal, their control bytes are shown escaped (\\t, \\n, \\r, \\xHH, and\n"
                                "\\\\ for a backslash), so that a log line cannot drive the terminal. CSV and\n"
                                "JSON hold the phrases as the window shows them, in UTF-8; on a terminal, CSV\n"
                                "shows them escaped the same way, line breaks aside, and JSON always escapes\n"
                                "its control characters. Anyone can plant a phrase in a log: CSV guards one\n"
                                "that a spreadsheet would take for a formula with a leading ' (see --csv-raw).\n"
                                "\n"
                                "See velliqor-report(1).\n";

const char* const ReportUsageHint = "Try 'velliqor-report --help' for more information.\n";

namespace {

// Names match exactly and in lower case: "Hits" or "scores" throw, and the message quotes the text
// as given so the user sees the typo.
TSortKey SortKeyOf(std::string_view name)
{
    if (name == "phrase") return TSortKey::Phrase;
    if (name == "hits") return TSortKey::Hits;
    if (name == "position") return TSortKey::Position;
    if (name == "score") return TSortKey::Score;
    if (name == "engine") return TSortKey::Engine;
    throw std::invalid_argument("unknown sort key '" + std::string(name) + "'");
}

// Wraps ParseDay so that a failure names the option, letting the user tell whether --since or
// --until was wrong.
TDay DayOfOption(std::string_view option, const std::string& text)
{
    if (const std::optional<TDay> day = ParseDay(text)) return *day;
    throw std::invalid_argument("option '" + std::string(option) + "' needs a date as YYYY-MM-DD, not '" + text + "'");
}

// Same exact, case-sensitive matching as the sort keys: "Week" or "weeks" throw.
TPeriod PeriodOfName(std::string_view name)
{
    if (name == "day") return TPeriod::Day;
    if (name == "week") return TPeriod::Week;
    if (name == "month") return TPeriod::Month;
    if (name == "year") return TPeriod::Year;
    throw std::invalid_argument("unknown period '" + std::string(name) + "'");
}

// Only the three lower-case names are known; FormatGiven is set by the caller, not here.
TExportFormat FormatOf(std::string_view name)
{
    if (name == "tsv") return TExportFormat::Tsv;
    if (name == "csv") return TExportFormat::Csv;
    if (name == "json") return TExportFormat::Json;
    throw std::invalid_argument("unknown format '" + std::string(name) + "'");
}

// A filter of blanks would match every phrase or none: the window's dialog
// refuses it too.
std::string FilterText(std::string_view option, std::string text)
{
    // Every byte at or below 32 counts as blank, so an empty text, spaces, tabs and other control
    // bytes are refused, while " a" passes and is kept with its space. The cast to unsigned char
    // matters: as a signed char a UTF-8 byte such as 0xC3 would be negative and count as blank, so
    // a lone accented letter would be refused.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; }))
        throw std::invalid_argument("option '" + std::string(option) + "' needs a text that is not blank");
    return text;
}

std::vector<TSearchEngine> PresetsOf(std::string_view option, const std::string& list)
{
    try {
        // PresetsNamed reports a bad list with EEngineRow, which is rewrapped as
        // std::invalid_argument with the option name in front, so callers of ParseReportOptions
        // catch one exception type for every usage error.
        return PresetsNamed(list);
    } catch (const EEngineRow& e) {
        throw std::invalid_argument("option '" + std::string(option) + "': " + e.what());
    }
}

TSearchEngine EngineOf(std::string_view option, const std::string& text)
{
    try {
        TSearchEngine row = ParseEngineRow(text);
        // A row can parse yet name a charset that UnknownCharsetFault rejects; an empty text from
        // it means the charset passes. The fault is thrown as EEngineRow so that it reaches the
        // catch below and gets the same message prefix as a parse error.
        if (std::string fault = UnknownCharsetFault(row.Charset); !fault.empty()) throw EEngineRow(fault);
        return row;
    } catch (const EEngineRow& e) {
        // The message quotes the row as typed, then the reason: "option '--engine': 'X;y' is no
        // engine row: " followed by what EEngineRow said.
        throw std::invalid_argument("option '" + std::string(option) + "': '" + text +
                                    "' is no engine row: " + e.what());
    }
}

}  // namespace

// Walks argv from index 1, skipping the program name. Each argument is either a file or one
// option, whose value comes from after its = or from the next argument, which the loop then steps
// over. Checks that tie options together run after the loop, so their order on the command line
// does not matter; the first problem found throws.
TReportOptions ParseReportOptions(int argc, const char* const argv[])
{
    TReportOptions options;
    // Set by the first --; from then on every argument, even one starting with -, is a file.
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // A lone - is a file (standard input, by the usage text), and so is an empty argument; any
        // argument not starting with - is a file too, so files and options may be mixed in any
        // order.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.Files.emplace_back(arg);
            continue;
        }
        // Only the first -- is consumed: a second one becomes a file, since optionsEnded is tested
        // above.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "--name=value" carries its value; "--name value" takes the next argument.
        const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        // With no = (or for a single-dash argument), equals is npos and the whole argument is the
        // name. A short option never splits at =: "-h=x" keeps the name "-h=x" and is refused as
        // unknown.
        const std::string_view name = arg.substr(0, equals);
        bool valueUsed = false;
        // Only branches of options that take a value call this, and it notes the call so that a
        // flag given "=value" is caught after the branch. "--sort=hits" yields "hits" and leaves i
        // alone; "--sort hits" yields argv[i+1] and advances i, so the loop does not then read
        // "hits" as a file. An empty text after = is passed on like any other value.
        const auto value = [&]() -> std::string {
            valueUsed = true;
            if (equals != std::string_view::npos) return std::string(arg.substr(equals + 1));
            if (i + 1 >= argc) throw std::invalid_argument("option '" + std::string(name) + "' needs a value");
            // The next argument is taken whatever it is: "--include --reverse" filters on the text
            // "--reverse", and Reverse stays unset.
            return argv[++i];
        };
        if (name == "-h" || name == "--help") {
            // Help and version only set flags and the loop goes on, so a bad option after --help
            // still throws; only the missing-file check below is skipped for them.
            options.Help = true;
        } else if (name == "-V" || name == "--version") {
            options.Version = true;
        } else if (name == "--sort") {
            // A later --sort replaces an earlier one, and the same holds for --format, --save,
            // --since, --until, --by, --chart and --site.
            options.SortKey = SortKeyOf(value());
        } else if (name == "--format") {
            options.Format = FormatOf(value());
            // Records that --format was named, even as the default tsv: ReportWanted and the
            // --find-site-search check below test the naming, not the value.
            options.FormatGiven = true;
        } else if (name == "--save") {
            options.SaveFile = value();
            // A name equal to kStandardInputName is refused like an empty one.
            if (options.SaveFile->empty() || *options.SaveFile == kStandardInputName)
                throw std::invalid_argument("option '--save' needs a file name");
        } else if (name == "--reverse") {
            options.Reverse = true;
        } else if (name == "--hide-single-words") {
            options.HideSingleWords = true;
        } else if (name == "--not-provided") {
            options.ClicksWithoutPhrase = true;
        } else if (name == "--settings") {
            options.FromSettings = true;
        } else if (name == "--engines") {
            std::vector<TSearchEngine> presets = PresetsOf(name, value());
            // Presets stays without a value until the first --engines, which then creates it even
            // if the list read is empty; EnginesInForce uses that to tell "not given" from
            // "given". Later --engines append rather than replace, so naming the same engine twice
            // gives two rows, which only the table check in EnginesInForce sees.
            if (!options.Presets) options.Presets.emplace();
            options.Presets->insert(options.Presets->end(), presets.begin(), presets.end());
        } else if (name == "--engine") {
            // Each row is parsed and its charset checked at once; clashes with other rows are
            // found only in EnginesInForce.
            options.AddedEngines.push_back(EngineOf(name, value()));
        } else if (name == "--list-engines") {
            options.ListEngines = true;
        } else if (name == "--csv-raw") {
            // Accepted with any format: nothing here ties it to --format csv.
            options.CsvFormulas = TCsvFormulas::Raw;
        } else if (name == "--since") {
            options.Since = DayOfOption(name, value());
        } else if (name == "--until") {
            options.Until = DayOfOption(name, value());
        } else if (name == "--by") {
            options.By = PeriodOfName(value());
        } else if (name == "--days") {
            options.Days = true;
        } else if (name == "--chart") {
            options.Chart = value();
            // PictureTypeOf must recognise the name before any log is read, so a bad picture name
            // fails at once; it takes a QString, hence the local 8-bit conversion.
            if (!PictureTypeOf(QString::fromLocal8Bit(options.Chart)))
                throw std::invalid_argument("option '--chart' needs a file name ending in .svg or .png");
        } else if (name == "--find-site-search") {
            options.FindSiteSearch = true;
        } else if (name == "--no-site-search") {
            // Clears a default of true; combining it with --find-site-search is refused after the
            // loop.
            options.LookForSiteSearch = false;
        } else if (name == "--site") {
            const std::string host = value();
            // The stored host is what SiteHostOf makes of the text; an empty result is refused,
            // and the message quotes the text as typed, not its converted form.
            options.SiteHost = SiteHostOf(host);
            if (options.SiteHost.empty())
                throw std::invalid_argument("option '--site' needs a host name, not '" + host + "'");
        } else if (name == "--include") {
            // The flag bits combine: include is 0, and --exclude-case sets both kFilterExclude and
            // kFilterCaseSensitive. Each filter is appended, keeping command-line order, the order
            // the usage text says they apply in.
            options.Filters.push_back({FilterText(name, value()), 0});
        } else if (name == "--exclude") {
            options.Filters.push_back({FilterText(name, value()), kFilterExclude});
        } else if (name == "--include-case") {
            options.Filters.push_back({FilterText(name, value()), kFilterCaseSensitive});
        } else if (name == "--exclude-case") {
            options.Filters.push_back({FilterText(name, value()), kFilterExclude | kFilterCaseSensitive});
        } else {
            // Any other argument starting with - lands here, including short options other than -h
            // and -V and joined ones such as -hV.
            throw std::invalid_argument("unknown option '" + std::string(name) + "'");
        }
        // Tested after the branch, since only the branch knows whether it took a value:
        // "--reverse=yes" runs the flag branch and is refused here.
        if (equals != std::string_view::npos && !valueUsed)
            throw std::invalid_argument("option '" + std::string(name) + "' takes no value");
    }
    // Help, version and --list-engines may run with no file; every other use needs at least one,
    // and a lone - counts as one.
    if (!options.Help && !options.Version && !options.ListEngines && options.Files.empty())
        throw std::invalid_argument("no log file given");
    // Equal days pass as a one-day span; only a --since day later than the --until day throws.
    if (options.Since && options.Until && *options.Since > *options.Until)
        throw std::invalid_argument("the day of '--since' comes after the day of '--until'");
    // Format here is the last one given, so --days and --format json may come in either order.
    if (options.Days && options.Format != TExportFormat::Json)
        throw std::invalid_argument("option '--days' needs '--format json'");
    if (options.FindSiteSearch && !options.LookForSiteSearch)
        throw std::invalid_argument("option '--find-site-search' cannot go with '--no-site-search'");
    // Finding the site's search replaces the report, so options that shape or save one are refused
    // with it; FormatGiven is tested, so even --format tsv is refused.
    if (options.FindSiteSearch && (options.SaveFile || !options.Chart.empty() || options.FormatGiven))
        throw std::invalid_argument("option '--find-site-search' cannot go with '--save', '--chart' or '--format'");
    return options;
}

std::optional<TDaySpan> TReportOptions::DaySpan() const
{
    if (!Since && !Until) return std::nullopt;
    // A missing end is filled from kAllDays, so --since alone spans from that day to
    // kAllDays.Last; with neither option there is no span at all rather than the whole range.
    return TDaySpan{Since.value_or(kAllDays.First), Until.value_or(kAllDays.Last)};
}

std::vector<TSearchEngine> EnginesInForce(const TReportOptions& options, std::vector<TSearchEngine> base)
{
    // Presets, once given even as an empty list, replace base entirely; otherwise base, taken by
    // value, is moved in. The --engine rows always follow, in the order given.
    std::vector<TSearchEngine> rows = options.Presets ? *options.Presets : std::move(base);
    rows.insert(rows.end(), options.AddedEngines.begin(), options.AddedEngines.end());
    // The whole table is checked only once the added rows are in, so a --engine row that clashes
    // with a preset fails here rather than during parsing.
    if (std::string fault = EngineTableFault(rows); !fault.empty()) throw std::invalid_argument(fault);
    return rows;
}

}  // namespace velliqor
