/*
 * Runs runRegTool on the standard streams; its result is the exit status.
 */
#include "tools/reg/regTool.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return runRegTool(args, std::cin, std::cout, std::cerr);
}
