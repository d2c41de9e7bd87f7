// The command line, read by ParseCommandLine. The input is the arguments after the program's
// name, separated by NUL bytes. Parsing only: it opens no window and creates no folder, and
// prints into strings. Whatever the arguments, the parse answers (never throws), and options it
// accepts hold allowed values.
#include "FuzzSupport.h"
#include "app/AppOptions.h"

#include <sstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words = {"cardmire"};
    std::string_view rest = fuzz::Text(data, size);
    while (words.size() < 64) {
        const size_t end = rest.find('\0');
        words.emplace_back(rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    std::ostringstream out, err;
    const AppOptions options = ParseCommandLine(static_cast<int>(words.size()), argv.data(), out, err);
    std::string line;
    for (const std::string& word : words) line += "'" + word + "' ";
    if (options.exitRequested) {
        FUZZ_CHECK(!out.str().empty() || !err.str().empty(), "stopped without a word: " + line);
        return 0;
    }
    FUZZ_CHECK(options.fights >= 1 && options.fights <= 1000000, line);
    FUZZ_CHECK(options.policy == "random" || options.policy == "greedy", line);
    FUZZ_CHECK(options.playerClass.empty() || options.playerClass == "SLIME" || options.playerClass == "KOBOLD", line);
    FUZZ_CHECK(!options.assets.empty() && !options.dataDir.empty(), line);
    return 0;
}
