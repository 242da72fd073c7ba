#pragma once

#include <string>

namespace radio {

// The programme and season the series page opens on.
struct PreSelectedProgram {
    std::string programId;
    std::string seasonId;
};

}  // namespace radio
