// blockedit-level's entry point: the command line in, the exit status out.
#include <iostream>
#include <string>
#include <vector>

#include "leveltool/level_tool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = blockedit::leveltool::runLevelTool(arguments, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : blockedit::leveltool::exitFindings;
}
