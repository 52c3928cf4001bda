#pragma once
// The text of the backend interface header (tarvo_backend.h), made from the operations table.
#include <string>

namespace tarvo::motion::backend {

std::string backendHeaderText();

} // namespace tarvo::motion::backend
