/*
 * Declares a read-only view of a service error, with every value optional so that a reply carrying
 * only some of the details can still be represented.
 */
#pragma once

#include "core/OvPropertyMappedObject.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// The error block of a failed service reply.
class ExceptionDO : public OvPropertyMappedObject {
    OV_RECORD(ExceptionDO, OvPropertyMappedObject)

public:
    // Reads the property "className"; the other accessors share their property's name.
    std::optional<std::string> exceptionClassName() const;
    std::optional<std::string> message() const;
    std::optional<std::string> data() const;
    std::optional<std::string> innerException() const;
    std::optional<std::string> helpUrl() const;
    std::optional<std::string> stackTraceString() const;
    std::optional<std::string> remoteStackTraceString() const;
    // Numbers are given as double, so a caller that needs an index must convert it.
    std::optional<double> remoteStackIndex() const;
    std::optional<std::string> exceptionMethod() const;
    std::optional<double> hResult() const;
    std::optional<std::string> source() const;
    std::optional<std::string> watsonBuckets() const;
};

}  // namespace radio
