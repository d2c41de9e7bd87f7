// `cardmire`: the game. Parses the command line, then runs the window or a headless mode.
#include "app/AppOptions.h"
#include "app/AppMain.h"

int main(int argc, char** argv) {
    AppOptions options = ParseCommandLine(argc, argv);
    if (options.exitRequested) return options.exitCode;
    return RunApp(options);
}
