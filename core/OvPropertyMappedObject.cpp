#include "core/OvPropertyMappedObject.h"

#include "core/OvMutablePropertyMappedObject.h"
#include "core/OvUtilLib.h"

#include "base/FileSystem.h"
#include "base/SystemConsole.h"

#include <mutex>

namespace radio {

// ---- Declarations

std::string PropertyDeclaration::attributes() const {
    std::string out = scalar ? "Tq" : (type.empty() ? "T@" : "T@\"" + type + "\"");
    if (readOnly) out += ",R";
    out += ",N";
    if (stored) out += ",V_" + name;
    return out;
}

PropertyDeclaration ovProperty(std::string name, std::string type) {
    PropertyDeclaration d;
    d.name = std::move(name);
    d.type = std::move(type);
    return d;
}

PropertyDeclaration ovProperty(std::string name, const RecordClass& recordClass) {
    return ovProperty(std::move(name), recordClass.name());
}

PropertyDeclaration ovScalarProperty(std::string name) {
    PropertyDeclaration d;
    d.name = std::move(name);
    d.scalar = true;
    return d;
}

PropertyDeclaration ovReadWriteProperty(std::string name, std::string type) {
    PropertyDeclaration d = ovProperty(std::move(name), std::move(type));
    d.readOnly = false;
    return d;
}

PropertyDeclaration ovComputedProperty(std::string name, std::string type,
                                       std::function<base::Value(const OvPropertyMappedObject&)> getter) {
    PropertyDeclaration d = ovProperty(std::move(name), std::move(type));
    d.stored = false;
    d.getter = std::move(getter);
    return d;
}

// ---- Class objects

namespace {
struct ClassRegistry {
    std::mutex mu;
    std::map<std::string, const RecordClass*> classes;
};
ClassRegistry& classRegistry() {
    static auto* r = new ClassRegistry();
    return *r;
}
}  // namespace

RecordClass::RecordClass(std::string name, const RecordClass* superclass, std::vector<PropertyDeclaration> properties,
                         Alloc alloc, CreationRule creationRule)
    : name_(std::move(name)), superclass_(superclass), properties_(std::move(properties)), alloc_(std::move(alloc)),
      creationRule_(std::move(creationRule)) {
    auto& r = classRegistry();
    std::lock_guard lock(r.mu);
    r.classes[name_] = this;
}

bool RecordClass::isSubclassOf(const RecordClass& other) const {
    for (auto c = this; c; c = c->superclass_)
        if (c == &other) return true;
    return false;
}

std::shared_ptr<OvPropertyMappedObject> RecordClass::create(const base::Value& input) const {
    for (auto c = this; c; c = c->superclass_)
        if (c->creationRule_) return c->creationRule_(*this, input);
    return OvPropertyMappedObject::baseCreate(*this, input);
}

const RecordClass* RecordClass::named(const std::string& name) {
    auto& r = classRegistry();
    std::lock_guard lock(r.mu);
    auto it = r.classes.find(name);
    return it == r.classes.end() ? nullptr : it->second;
}

const RecordClass& OvPropertyMappedObject::recordClass() {
    static const RecordClass cls("OvPropertyMappedObject", nullptr, {},
                                 [] { return std::make_shared<OvPropertyMappedObject>(); });
    return cls;
}

// ---- Class operations

std::shared_ptr<OvPropertyMappedObject> OvPropertyMappedObject::baseCreate(const RecordClass& cls,
                                                                           const base::Value& input) {
    if (input.isAbsent()) return nullptr;
    auto record = cls.alloc();
    record->initWithDictionary(input);
    return record;
}

std::shared_ptr<OvPropertyMappedObject> OvPropertyMappedObject::createFromDictionary(const RecordClass& cls,
                                                                                     const base::Value& input) {
    if (input.isAbsent()) return nullptr;
    return cls.create(input);
}

base::Value OvPropertyMappedObject::createObjectsFromArray(const RecordClass& cls, const base::Value& input) {
    base::Value out = base::Value::array();
    if (auto a = input.arrayRef()) {
        for (auto& element : *a) out.append(base::Value(createFromDictionary(cls, element)));
    }
    return out;
}

base::Value OvPropertyMappedObject::createFromJSONString(const RecordClass& cls,
                                                         const std::optional<std::string>& text) {
    if (!text) return {};
    auto parsed = base::Value::parseJSON(*text);
    if (!parsed.ok() || parsed.value.isAbsent() || parsed.value.isNull()) {
        base::SystemConsole::log("String parsed to OvPropertyMappedObject->createFromJSONString could not be serialized " +
                                 cls.name());
        return {};
    }
    if (parsed.value.isArray()) return createObjectsFromArray(cls, parsed.value);
    return base::Value(createFromDictionary(cls, parsed.value));
}

std::shared_ptr<OvPropertyMappedObject> OvPropertyMappedObject::createFromPlistFormatedFile(const RecordClass& cls,
                                                                                            const std::string& path) {
    base::Value dict;
    if (auto text = base::FileSystem::readFile(path)) {
        auto parsed = base::Value::parsePropertyList(*text);
        if (parsed.ok() && parsed.value.isDictionary()) dict = parsed.value;
    }
    return createFromDictionary(cls, dict);
}

base::Value OvPropertyMappedObject::createFromJSONFormatedFile(const RecordClass& cls, const std::string& path) {
    return createFromJSONString(cls, base::FileSystem::readFile(path));
}

// ---- Instance operations

void OvPropertyMappedObject::init() {
    baseDictionary_ = base::Value::dictionary();
    populateProperties();
}

void OvPropertyMappedObject::initWithDictionary(const base::Value& input) {
    if (input.isAbsent()) return;
    if (!input.isDictionary()) {
        // A text is written as it is, as an object's description gives it;
        // anything else in its described form.
        base::SystemConsole::log("Object parsed to OvPropertyMappedObject->initWithDictionary is not a Dictionary (" +
                                 className() + ") \n " + (input.isString() ? *input.string() : input.description()));
        return;
    }
    baseDictionary_ = input.copy();
    populateProperties();
}

void OvPropertyMappedObject::populateProperties() {
    static const std::vector<const RecordClass*> stopList = {&OvPropertyMappedObject::recordClass(),
                                                             &OvMutablePropertyMappedObject::recordClass()};
    auto entries = OvUtilLib::recursivlyEnumeratePropertiesDeclarationsStopingBefor(isa(), stopList);
    for (auto& entry : entries) {
        std::string key = aliasForProperty(entry.name);
        if (entry.name == "id" || entry.name == "description")
            throw OvException("Illegal property alias", "For stability concernes the property name " + key +
                                                            " is prohibited (in class " + className() + ")");
        if (!entry.declaration->stored) continue;
        validateProperty(entry);
        if (isMappableProperty(key)) {
            setEnvironmentPropertyWithName(entry.name, baseDictionary_[key], entry.type);
        } else {
            baseDictionary_.set(key, base::Value::null());
            setEnvironmentPropertyWithName(entry.name, base::Value(), entry.type);
        }
    }
}

bool OvPropertyMappedObject::validateProperty(const DeclarationEntry& entry) const {
    if (!entry.readOnly)
        throw OvException("Mapped property alias error", "The mapped property " + className() + "." +
                                                             aliasForProperty(entry.name) +
                                                             " is not read only. Use Mutable class for mutable objects");
    return true;
}

bool OvPropertyMappedObject::isMappableProperty(const std::string& name) const {
    return baseDictionary_.contains(name);
}

void OvPropertyMappedObject::setEnvironmentPropertyWithName(const std::string& name, const base::Value& data,
                                                            const std::string& type) {
    base::Value stored;
    if (data.isNull()) {
        stored = base::Value();
    } else if (type == "NSArray") {
        stored = createArrayWithInstancesOf(requiredClassForProperty(name), data);
    } else {
        stored = createInstanceOf(type.empty() ? nullptr : RecordClass::named(type), data);
    }
    fields_[name] = std::move(stored);
}

base::Value OvPropertyMappedObject::createArrayWithInstancesOf(const RecordClass* cls,
                                                               const base::Value& collection) const {
    base::Value out = base::Value::array();
    // Anything that is not an array (a text, a number, a dictionary) gives
    // an empty array rather than being taken apart.
    if (auto a = collection.arrayRef()) {
        for (auto& e : *a) out.append(createInstanceOf(cls, e));
    }
    return out;
}

base::Value OvPropertyMappedObject::createInstanceOf(const RecordClass* cls, const base::Value& value) const {
    if (!value.isAbsent() && cls) return base::Value(cls->create(value));
    return value;
}

base::Value OvPropertyMappedObject::valueForProperty(const std::string& name) const {
    auto it = fields_.find(name);
    if (it != fields_.end()) return it->second;
    // A computed property reads through its getter.
    for (auto c = &isa(); c; c = c->superclass())
        for (auto& p : c->properties())
            if (p.name == name && !p.stored && p.getter) return p.getter(*this);
    return {};
}

base::Value OvPropertyMappedObject::toDictionary() const {
    static const std::vector<const RecordClass*> stopList = {&OvPropertyMappedObject::recordClass(),
                                                             &OvMutablePropertyMappedObject::recordClass()};
    base::Value out = base::Value::dictionary();
    auto entries = OvUtilLib::recursivlyEnumeratePropertiesDeclarationsStopingBefor(isa(), stopList);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        std::string key = aliasForProperty(it->name);
        if (!baseDictionary_.contains(key)) continue;
        base::Value v = it->declaration->stored ? valueForProperty(it->name)
                                                : (it->declaration->getter ? it->declaration->getter(*this)
                                                                           : base::Value());
        if (auto rec = v.objectAs<OvPropertyMappedObject>()) {
            v = rec->toDictionary();
        } else if (it->type == "NSArray" && v.isArray()) {
            base::Value arr = base::Value::array();
            for (auto& e : *v.arrayRef()) {
                if (auto r = e.objectAs<OvPropertyMappedObject>())
                    arr.append(r->toDictionary());
                else
                    arr.append(e);
            }
            v = arr;
        }
        if (v.isAbsent()) {
            out.remove(key);
            continue;
        }
        out.set(key, v);
    }
    return out;
}

std::string OvPropertyMappedObject::toJSONString() const {
    base::Value d = toDictionary();
    if (!d.isValidJSONObject()) return "";
    return d.toJSON().value_or("");
}

std::shared_ptr<OvPropertyMappedObject> OvPropertyMappedObject::deepCopy() const {
    return isa().create(toDictionary());
}

std::shared_ptr<OvMutablePropertyMappedObject> OvPropertyMappedObject::mutableCopy() const {
    auto copy = std::make_shared<OvMutablePropertyMappedObject>();
    copy->OvPropertyMappedObject::initWithDictionary(baseDictionary_);
    return copy;
}

std::optional<std::string> OvPropertyMappedObject::stringProperty(const std::string& name) const {
    return valueForProperty(name).string();
}

std::optional<double> OvPropertyMappedObject::numberProperty(const std::string& name) const {
    return valueForProperty(name).number();
}

std::optional<long long> OvPropertyMappedObject::integerProperty(const std::string& name) const {
    auto v = valueForProperty(name).integer();
    if (!v) return std::nullopt;
    return static_cast<long long>(*v);
}

std::optional<bool> OvPropertyMappedObject::boolProperty(const std::string& name) const {
    auto v = valueForProperty(name);
    if (!v.isNumber()) return std::nullopt;
    return v.boolValue();
}

base::Value OvPropertyMappedObject::arrayProperty(const std::string& name) const {
    auto v = valueForProperty(name);
    return v.isArray() ? v : base::Value();
}

base::Value OvPropertyMappedObject::dictionaryProperty(const std::string& name) const {
    auto v = valueForProperty(name);
    return v.isDictionary() ? v : base::Value();
}

}  // namespace radio
