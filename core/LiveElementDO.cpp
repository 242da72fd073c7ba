/*
 * Maps an item on air to a record, compares two such items and turns the start time into a date.
 * Creation passes through a hook that repairs the creators list before the common creation code
 * reads the input. Equality does not go through the getters: it writes both source dictionaries
 * out as text and compares the results, so keys that have no property count too.
 */
#include "core/LiveElementDO.h"

#include "core/YoxFormat.h"

namespace radio {

const RecordClass& LiveElementDO::recordClass() {
    static const RecordClass cls(
        "LiveElementDO", &OvPropertyMappedObject::recordClass(),
        {
            ovProperty("title", "NSString"),
            ovProperty("elementDescription", "NSString"),
            ovProperty("programId", "NSString"),
            ovProperty("channelId", "NSString"),
            ovProperty("startTime", "NSString"),
            ovProperty("duration", "NSString"),
            ovProperty("type", "NSString"),
            ovProperty("imageUrl", "NSString"),
            ovProperty("programTitle", "NSString"),
            ovProperty("relativeTimeType", "NSString"),
            ovProperty("category", "NSString"),
            ovProperty("contributors", "NSString"),
            ovProperty("creators", "NSArray"),
        },
        makeRecord<LiveElementDO>,
        [](const RecordClass& receiver, const base::Value& input) {
            // Creators are never nil: a null list becomes an empty one.
            if (input.isDictionary() && input["creators"].isNull()) input.set("creators", base::Value::array());
            // This must come after the replacement above, so that the record is built from the
            // input with the empty list in it.
            return OvPropertyMappedObject::baseCreate(receiver, input);
        });
    return cls;
}

std::string LiveElementDO::aliasForProperty(const std::string& name) const {
    if (name == "elementDescription") return "description";
    return name;
}

std::optional<std::string> LiveElementDO::title() const { return stringProperty("title"); }
std::optional<std::string> LiveElementDO::elementDescription() const { return stringProperty("elementDescription"); }
std::optional<std::string> LiveElementDO::programId() const { return stringProperty("programId"); }
std::optional<std::string> LiveElementDO::channelId() const { return stringProperty("channelId"); }
std::optional<std::string> LiveElementDO::startTime() const { return stringProperty("startTime"); }
std::optional<std::string> LiveElementDO::duration() const { return stringProperty("duration"); }
std::optional<std::string> LiveElementDO::type() const { return stringProperty("type"); }
std::optional<std::string> LiveElementDO::imageUrl() const { return stringProperty("imageUrl"); }
std::optional<std::string> LiveElementDO::programTitle() const { return stringProperty("programTitle"); }
std::optional<std::string> LiveElementDO::relativeTimeType() const { return stringProperty("relativeTimeType"); }
std::optional<std::string> LiveElementDO::category() const { return stringProperty("category"); }
// A single text here, unlike the contributors of an index point, which are a list of records.
std::optional<std::string> LiveElementDO::contributors() const { return stringProperty("contributors"); }
base::Value LiveElementDO::creators() const { return arrayProperty("creators"); }

// False when the type is absent, since an empty optional never equals a text.
bool LiveElementDO::isMusic() const { return type() == "Music"; }

bool LiveElementDO::isEqualTo(const std::shared_ptr<LiveElementDO>& other) const {
    if (!other) return false;
    // Both sides are written out in full before they are compared, so the cost grows with the size
    // of the dictionaries, nested ones included.
    return descriptionOfValue(baseDictionary()) == descriptionOfValue(other->baseDictionary());
}

// Recurses through dictionaries and arrays. A dictionary with title "A" and duration 5 becomes
// "{duration = 5; title = A; }", and the same text results when the duration is the text "5".
std::string LiveElementDO::descriptionOfValue(const base::Value& value) {
    switch (value.type()) {
    // Absent and null are written differently, so a value that is missing and one that is an
    // explicit null do not compare equal.
    case base::Value::Type::Absent: return "(null)";
    case base::Value::Type::Null: return "<null>";
    case base::Value::Type::Dictionary: {
        std::string out = "{";
        for (auto& key : value.keys()) out += key + " = " + descriptionOfValue(value[key]) + "; ";
        return out + "}";
    }
    case base::Value::Type::Array: {
        std::string out = "(";
        // The separator goes before each element but the first: two elements give "(a, b)", and an
        // empty array gives "()".
        for (std::size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + descriptionOfValue(value[i]);
        return out + ")";
    }
    // These scalar kinds share one plain form without quotes or type marks, which is what lets a
    // number match its text.
    case base::Value::Type::String:
    case base::Value::Type::Bool:
    case base::Value::Type::Integer:
    case base::Value::Type::Double: return value.stringValue();
    default: return value.description();
    }
}

base::Date LiveElementDO::startTimeNSDate() const { return YoxFormat::dateWithJsonDate(startTime()); }

}  // namespace radio
