#pragma once

#include "core/OvPropertyMappedObject.h"

namespace radio {

// An unfinished mutable variant of the record base: its own initialisers
// refuse to run, and only mutableCopy of a record makes one.
class OvMutablePropertyMappedObject : public OvPropertyMappedObject {
    OV_RECORD(OvMutablePropertyMappedObject, OvPropertyMappedObject)

public:
    bool validateProperty(const DeclarationEntry& entry) const override { return true; }

    // Each raises "NOT TO BE USED"; the two latter first give nothing for
    // nothing, and a non-dictionary is refused with a console line instead.
    static std::shared_ptr<OvMutablePropertyMappedObject> initWithSettingsFile(const std::string& path,
                                                                               bool allowMutation);
    static std::shared_ptr<OvMutablePropertyMappedObject> initWithDictionary(const base::Value& input,
                                                                             bool allowMutation);
    static std::shared_ptr<OvMutablePropertyMappedObject> initWithString(const std::optional<std::string>& text,
                                                                         bool allowMutation);

    std::optional<std::string> sourceFile() const { return stringProperty("sourceFile"); }
    std::optional<std::string> workFile() const { return stringProperty("workFile"); }
    bool isDirty() const { return boolProperty("isDirty").value_or(false); }
    bool allowMutation() const { return boolProperty("allowMutation").value_or(false); }
    void setSourceFile(std::string v) { writeField("sourceFile", base::Value(std::move(v))); }
    void setWorkFile(std::string v) { writeField("workFile", base::Value(std::move(v))); }
    void setIsDirty(bool v) { writeField("isDirty", base::Value(v)); }
    void setAllowMutation(bool v) { writeField("allowMutation", base::Value(v)); }
};

}  // namespace radio
