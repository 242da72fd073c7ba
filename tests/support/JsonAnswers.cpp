/*
 * Reads a canned answer from the source tree; ADD_FAILURE records a missing file or bad JSON
 * without ending the test, so the caller goes on with an empty value.
 */
#include "support/JsonAnswers.h"

#include "base/FileSystem.h"

#include <gtest/gtest.h>

namespace radio::test {

base::Value jsonAnswer(const std::string& name) {
    std::string path = std::string(RADIO_SOURCE_DIR) + "/tests/core/answers/" + name;
    auto text = base::FileSystem::readFile(path);
    if (!text) {
        ADD_FAILURE() << "no answer file " << path;
        return {};
    }
    auto parsed = base::Value::parseJSON(*text);
    if (!parsed.ok()) {
        ADD_FAILURE() << "answer file " << path << " is not JSON";
        return {};
    }
    return parsed.value;
}

}  // namespace radio::test
