// tarvo-config: inspect, compare, check and convert configuration files.
#include "tools/tarvo-config/TarvoConfig.h"

#include <iostream>

int main(int argc, char** argv) {
    const int status = tarvo::cfgtool::runTarvoConfig(argc, argv, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout.good()) {
        std::cerr << tarvo::cfgtool::kProgramName << ": cannot write standard output\n";
        return 2;
    }
    return status;
}
