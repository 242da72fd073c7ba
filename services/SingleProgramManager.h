#pragma once

#include "services/BaseManager.h"

#include <string>

namespace radio {

// One programme with its index points, posted as a ProgramDO.
// Each fetch makes a token of its own and hears the one answer (or the
// error, or nothing) with the requester registered only until then.
class SingleProgramManager : public BaseManager {
public:
    static constexpr const char* kTokenPrefix = "SINGLE_PROGRAM_TOKEN";

    static std::string tokenForProgramId(const std::string& programId);
    static void fetchProgramId(const std::string& programId, const Target& target, Selector selector);
};

}  // namespace radio
