/*
 * Describes the parameters of a search as seven properties that are all declared and read as text,
 * including the paging values. Each accessor passes its own name to stringProperty, so a name must
 * be spelled the same in the table and in the accessor.
 */
#include "core/SearchParametersDO.h"

namespace radio {

const RecordClass& SearchParametersDO::recordClass() {
    // The static is initialised on the first call and shared by later ones; a new parameter needs
    // an entry here as well as an accessor.
    static const RecordClass cls("SearchParametersDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("q", "NSString"),
                                     ovProperty("page", "NSString"),
                                     ovProperty("maxResultsPerPage", "NSString"),
                                     ovProperty("includeHighlights", "NSString"),
                                     ovProperty("medium", "NSString"),
                                     ovProperty("superFilter", "NSString"),
                                     ovProperty("categories", "NSString"),
                                 },
                                 makeRecord<SearchParametersDO>);
    return cls;
}

std::optional<std::string> SearchParametersDO::q() const { return stringProperty("q"); }
std::optional<std::string> SearchParametersDO::page() const { return stringProperty("page"); }
std::optional<std::string> SearchParametersDO::maxResultsPerPage() const { return stringProperty("maxResultsPerPage"); }
// An optional that holds the text "false" still tests as true, so compare the text itself and not
// just its presence.
std::optional<std::string> SearchParametersDO::includeHighlights() const { return stringProperty("includeHighlights"); }
std::optional<std::string> SearchParametersDO::medium() const { return stringProperty("medium"); }
std::optional<std::string> SearchParametersDO::superFilter() const { return stringProperty("superFilter"); }
std::optional<std::string> SearchParametersDO::categories() const { return stringProperty("categories"); }

}  // namespace radio
