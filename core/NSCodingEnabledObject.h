#pragma once

#include "base/Date.h"
#include "base/KeyedArchiver.h"
#include "base/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

// One declared property of an archived class: its name and the name of its
// backing field ("" for a computed property). Only properties whose field is
// named like the property, or like it with a leading "_", are archived.
struct CodingProperty {
    std::string name;
    std::string field;
};

CodingProperty codingProperty(std::string name);  // backed by "_" + name
CodingProperty computedCodingProperty(std::string name);

struct CodingClass {
    std::string name;
    const CodingClass* superclass;
    std::vector<CodingProperty> properties;
};

#define OV_CODING_CLASS(Class, Super)                                              \
public:                                                                            \
    using super = Super;                                                           \
    static const ::radio::CodingClass& codingClass();                              \
    const ::radio::CodingClass& codingIsa() const override { return codingClass(); } \
    std::string className() const override { return #Class; }                      \
                                                                                   \
private:

// The base of the small objects archived into user defaults: every stored
// property is archived under its own name, and each new object carries the
// time it was made (storedAtDate), which survives archiving.
class NSCodingEnabledObject : public base::Archivable {
public:
    NSCodingEnabledObject();

    static const CodingClass& codingClass();
    virtual const CodingClass& codingIsa() const { return codingClass(); }
    std::string className() const override { return "NSCodingEnabledObject"; }

    // The archived names of the receiver's class, cached per class.
    std::vector<std::string> propertyNames() const;

    void encodeWithCoder(base::Coder& coder) const override;
    // Runs init (storedAtDate = now) and then sets every archived name from
    // the archive; a name the archive lacks becomes nil.
    void initWithCoder(const base::Coder& coder) override;

    std::optional<base::Date> storedAtDate() const;
    void setStoredAtDate(base::Date d) { setValueForProperty("storedAtDate", base::Value(d)); }

    // The generic accessors the coder uses; subclasses give typed ones.
    base::Value valueForProperty(const std::string& name) const;
    void setValueForProperty(const std::string& name, base::Value value);

    // Registers a subclass with the keyed archiver, so archives may make it.
    template <class T>
    static void registerArchivable() {
        base::KeyedArchiver::registerClass(T::codingClass().name, [] { return std::make_shared<T>(); });
    }

private:
    std::map<std::string, base::Value, std::less<>> values_;
};

}  // namespace radio
