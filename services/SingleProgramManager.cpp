#include "services/SingleProgramManager.h"

#include "core/ProgramDO.h"
#include "services/ErrorPayload.h"
#include "services/ProgramAPIService.h"

namespace radio {

std::string SingleProgramManager::tokenForProgramId(const std::string& programId) {
    return std::string(kTokenPrefix) + "_" + programId;
}

void SingleProgramManager::fetchProgramId(const std::string& programId, const Target& target, Selector selector) {
    std::string token = tokenForProgramId(programId);
    addOneShotListener(target, std::move(selector), token);
    const void* listener = target.get();
    auto sender = managerClass("SingleProgramManager");
    ProgramAPIService::fetchProgramId(
        programId, true,
        [listener, token, sender](const std::shared_ptr<ProgramDO>& program) {
            answerOneShot(listener, base::Value(program), token, sender);
        },
        [listener, token, sender](const base::ErrorPtr& error) {
            answerOneShot(listener, ErrorPayload::valueFor(error), token, sender);
        },
        [](const base::Value&, const base::ErrorPtr&) {});
}

}  // namespace radio
