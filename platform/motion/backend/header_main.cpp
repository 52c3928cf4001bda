// tarvo-backend-header: prints the backend interface header made from the operations table.
#include "platform/motion/backend/HeaderText.h"

#include <iostream>

int main() {
    std::cout << tarvo::motion::backend::backendHeaderText();
    return std::cout.good() ? 0 : 1;
}
