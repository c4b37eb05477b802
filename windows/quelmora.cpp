// The program: start-up, then the windows' events until the last window closes or a button ends
// the program at once.

#include "runtime/forms/forms.h"
#include "windows/modMain.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

int main(int, char** argv) {
    // A second start ends at once (startUp) and shows nothing. The first has the font
    // configuration read on a thread of its own while the toolkit starts, for its first text.
    const bool another = forms::anotherInstanceRuns();
    if (!another)
        forms::loadFontConfigurationAhead();
    // Without a display the toolkit would abort with a core dump; a player is told what to do. A
    // second start needs none.
    if (const std::string problem = another ? "" : forms::displayProblem(); !problem.empty()) {
        std::fprintf(stderr,
                     "quelmora: there is no display to show the game on (%s); start it in a "
                     "desktop session, or on a virtual display with xvfb-run quelmora\n",
                     problem.c_str());
        return 1;
    }
    // The program's own file, wherever it was started from: the control libraries lie beside it.
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        self = std::filesystem::absolute(argv[0], error);
    forms::setDesktopEntry("org.ferrowind.Quelmora");
    startUp(self);
    forms::runEventLoop();
    return 0;
}
