// velliqor-loggen: writes a synthetic access log for the benchmarks.

#include "generate.h"
#include "options.h"
#include "sinks.h"
#include "tally.h"

#include <iostream>
#include <memory>

// Exits with 0 on success or help, 2 on a usage error (printing the usage text too) and 1 on any
// other exception.
int main(int argc, char** argv)
{
    using namespace velliqor::loggen;
    try {
        const TOptions options = ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
        if (options.Help) {
            std::cout << UsageText();
            return 0;
        }
        TLineMaker maker(options.Shape);
        TKeyTally tally;
        if (options.Stats) maker.SetTally(&tally);

        TFileSink file(options.Output);
        // The gzip sink writes through the file sink and is declared after it, so the gzip sink is
        // destroyed first.
        std::unique_ptr<TGzipSink> gzip;
        if (options.Gzip) gzip = std::make_unique<TGzipSink>(file, options.Level);
        TSink& sink = gzip ? static_cast<TSink&>(*gzip) : file;

        const TGenerated done = GenerateLines(maker, options.Lines, sink);
        // GenerateLines leaves the sink open, so Close runs here on the outermost sink.
        sink.Close();
        if (options.Stats) {
            std::cerr << "lines:                     " << done.Lines << '\n'
                      << "bytes (plain):             " << done.Bytes << '\n';
            tally.Print(std::cerr);
        }
        return 0;
    } catch (const EUsageError& error) {
        std::cerr << "velliqor-loggen: " << error.what() << "\n\n" << UsageText();
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "velliqor-loggen: " << error.what() << '\n';
        return 1;
    }
}
