// The program: start-up, then the windows' events until the last window closes or a button ends
// the program at once.

#include "runtime/forms/forms.h"
#include "windows/modMain.h"

#include <filesystem>
#include <system_error>

int main(int, char** argv) {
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
