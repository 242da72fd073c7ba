/*
 * Declares the mutable record class and blocks its own initialisers by throwing. mutableCopy gets
 * round them by calling the base class's initWithDictionary explicitly on a new object.
 */
#include "core/OvMutablePropertyMappedObject.h"

#include "base/SystemConsole.h"

namespace radio {

const RecordClass& OvMutablePropertyMappedObject::recordClass() {
    static const RecordClass cls("OvMutablePropertyMappedObject", &OvPropertyMappedObject::recordClass(),
                                 {ovReadWriteProperty("sourceFile", "NSString"),
                                  ovReadWriteProperty("workFile", "NSString"), ovScalarProperty("isDirty"),
                                  ovScalarProperty("allowMutation")},
                                 makeRecord<OvMutablePropertyMappedObject>);
    return cls;
}

namespace {
// Marked as never returning, so the initialisers below can end with this call and need no return
// value after it.
[[noreturn]] void refuse() {
    throw OvException("NOT TO BE USED", "Do not use OvMutablePropertyMappedObject its not complete");
}
}  // namespace

std::shared_ptr<OvMutablePropertyMappedObject> OvMutablePropertyMappedObject::initWithSettingsFile(const std::string&,
                                                                                                   bool) {
    refuse();
}

std::shared_ptr<OvMutablePropertyMappedObject> OvMutablePropertyMappedObject::initWithDictionary(
    const base::Value& input, bool) {
    // Comes before the refusal, so absent input gives nullptr and does not throw.
    if (input.isAbsent()) return nullptr;
    if (!input.isDictionary()) {
        // A text as it is, as in the record base's line.
        base::SystemConsole::log("Object parsed to OvPropertyMappedObject->initWithDictionary is not a Dictionary \n " +
                                 (input.isString() ? *input.string() : input.description()));
        // The caller gets a new object with nothing mapped, so a non-null result does not mean the
        // input was accepted.
        return std::make_shared<OvMutablePropertyMappedObject>();
    }
    refuse();
}

std::shared_ptr<OvMutablePropertyMappedObject> OvMutablePropertyMappedObject::initWithString(
    const std::optional<std::string>& text, bool) {
    // Only a missing text gives nullptr; an empty one is still a text and throws.
    if (!text) return nullptr;
    refuse();
}

}  // namespace radio
