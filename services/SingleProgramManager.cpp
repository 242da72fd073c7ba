/*
 * Fetches one programme for a requester: a one-shot registration under the programme's token
 * supplies the callbacks, and ProgramAPIService calls them with the record, wrapped as a
 * base::Value, or with the error.
 */
#include "services/SingleProgramManager.h"

#include "core/ProgramDO.h"
#include "services/ProgramAPIService.h"

namespace radio {

// The id "7" gives "SINGLE_PROGRAM_TOKEN_7".
std::string SingleProgramManager::tokenForProgramId(const std::string& programId) {
    return std::string(kTokenPrefix) + "_" + programId;
}

void SingleProgramManager::fetchProgramId(const std::string& programId, const Target& target, Selector selector) {
    auto oneShot = BaseManager::oneShot(target, std::move(selector), tokenForProgramId(programId), "SingleProgramManager");
    ProgramAPIService::fetchProgramId(
        programId, true,
        [answer = oneShot.answer](const std::shared_ptr<ProgramDO>& program) { answer(base::Value(program)); },
        oneShot.fail, [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
