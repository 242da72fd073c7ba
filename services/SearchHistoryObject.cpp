#include "services/SearchHistoryObject.h"

namespace radio {

namespace {
// Archives name their classes; reading one back needs the class registered.
[[maybe_unused]] const bool registered = (NSCodingEnabledObject::registerArchivable<SearchHistoryObject>(), true);
}  // namespace

const CodingClass& SearchHistoryObject::codingClass() {
    static const CodingClass cls{"SearchHistoryObject", &NSCodingEnabledObject::codingClass(), {codingProperty("query")}};
    return cls;
}

std::optional<std::string> SearchHistoryObject::query() const { return valueForProperty("query").string(); }
void SearchHistoryObject::setQuery(std::string query) { setValueForProperty("query", base::Value(std::move(query))); }

}  // namespace radio
