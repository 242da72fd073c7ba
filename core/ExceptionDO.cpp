/*
 * Describes the error details of a service reply as a flat table of text and number properties,
 * each read back by name. There are no nested records and no overrides for keys or element
 * classes, so the table and the accessors are all there is to keep in step.
 */
#include "core/ExceptionDO.h"

namespace radio {

const RecordClass& ExceptionDO::recordClass() {
    // A function-local static is initialised once, at the first call, even when several threads
    // arrive together; the parent's class is obtained during that initialisation and so exists
    // before this one.
    static const RecordClass cls("ExceptionDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("className", "NSString"),
                                     ovProperty("message", "NSString"),
                                     ovProperty("data", "NSString"),
                                     ovProperty("innerException", "NSString"),
                                     ovProperty("helpUrl", "NSString"),
                                     ovProperty("stackTraceString", "NSString"),
                                     ovProperty("remoteStackTraceString", "NSString"),
                                     ovProperty("remoteStackIndex", "NSNumber"),
                                     ovProperty("exceptionMethod", "NSString"),
                                     ovProperty("hResult", "NSNumber"),
                                     ovProperty("source", "NSString"),
                                     ovProperty("watsonBuckets", "NSString"),
                                 },
                                 makeRecord<ExceptionDO>);
    return cls;
}

// The one accessor whose name differs from its property: it reads "className", and a lookup by the
// method's own name would not match the table.
std::optional<std::string> ExceptionDO::exceptionClassName() const { return stringProperty("className"); }
std::optional<std::string> ExceptionDO::message() const { return stringProperty("message"); }
std::optional<std::string> ExceptionDO::data() const { return stringProperty("data"); }
// Declared as text in the table, so an inner exception is not available as a nested ExceptionDO.
std::optional<std::string> ExceptionDO::innerException() const { return stringProperty("innerException"); }
std::optional<std::string> ExceptionDO::helpUrl() const { return stringProperty("helpUrl"); }
std::optional<std::string> ExceptionDO::stackTraceString() const { return stringProperty("stackTraceString"); }
std::optional<std::string> ExceptionDO::remoteStackTraceString() const {
    return stringProperty("remoteStackTraceString");
}
std::optional<double> ExceptionDO::remoteStackIndex() const { return numberProperty("remoteStackIndex"); }
std::optional<std::string> ExceptionDO::exceptionMethod() const { return stringProperty("exceptionMethod"); }
// A double holds every 32-bit integer exactly, so a code of that size loses nothing.
std::optional<double> ExceptionDO::hResult() const { return numberProperty("hResult"); }
std::optional<std::string> ExceptionDO::source() const { return stringProperty("source"); }
std::optional<std::string> ExceptionDO::watsonBuckets() const { return stringProperty("watsonBuckets"); }

}  // namespace radio
