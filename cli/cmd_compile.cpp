/*
 * Adds the compile subcommand, which turns a map into a LEV file. The arguments are sorted into
 * two paths and an optional thread count, the map is read, and a job writes the level. Bad
 * arguments end with the usage code; a map not read whole, or a failed job, with the failure code.
 */
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/Command.h"
#include "cli/MapReading.h"
#include "compiler/CompileJob.h"
#include "core/MapDocument.h"

namespace {

// Declared ahead because the table entry needs its address, while its body needs the entry for
// usage errors.
int runCompile(const std::vector<std::string>& args);
const CliCommand kCompile{"compile", "MAP LEV [--threads N]", "compile a map into a LEV level file", runCompile};
CommandRegistrar registerCompile(kCompile);

// A log line ends in exactly one newline on the terminal.
void printLine(std::FILE* stream, const std::string& line) {
    std::fputs(line.c_str(), stream);
    if (line.empty() || line.back() != '\n') std::fputc('\n', stream);
    std::fflush(stream);
}

bool parseThreads(const std::string& text, unsigned& threads) {
    // Four characters are enough for 1024 and keep the conversion below from overflowing.
    if (text.empty() || text.size() > 4) return false;
    // Checked by hand because strtoul would also take leading spaces and a sign.
    for (char ch : text)
        if (ch < '0' || ch > '9') return false;
    unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value < 1 || value > 1024) return false;
    threads = static_cast<unsigned>(value);
    return true;
}

int runCompile(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    // Stays 0 when the option is absent; parseThreads refuses 0, so the two cannot be confused.
    unsigned threads = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--threads") {
            if (i + 1 >= args.size() || !parseThreads(args[i + 1], threads)) {
                std::fprintf(stderr, "divudire-cli: --threads needs a whole number from 1 to 1024\n");
                return usageError(kCompile);
            }
            ++i;
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2) return usageError(kCompile);

    MapDocument doc;
    if (!readMapOrExplain(doc, positional[0])) return kExitFailure;
    CompileJobOptions options;
    options.levPath = positional[1];
    options.threads = threads;
    options.progress = [](const std::string& line) { printLine(stdout, line); };
    options.error = [](const std::string& line) { printLine(stderr, line); };
    CompileJob job(doc, std::move(options));
    if (!job.run()) {
        std::fprintf(stderr, "divudire-cli: the LEV file '%s' was not written\n", positional[1].c_str());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace
