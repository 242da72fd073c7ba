/*
 * Describes a link record of three texts, listed in a record class built on first use and read
 * back under the same names. The address stays a plain text; nothing here parses or checks it.
 */
#include "core/UrlDO.h"

namespace radio {

const RecordClass& UrlDO::recordClass() {
    static const RecordClass cls("UrlDO", &OvPropertyMappedObject::recordClass(),
                                 {
                                     ovProperty("url", "NSString"),
                                     ovProperty("title", "NSString"),
                                     ovProperty("type", "NSString"),
                                 },
                                 makeRecord<UrlDO>);
    return cls;
}

std::optional<std::string> UrlDO::url() const { return stringProperty("url"); }
std::optional<std::string> UrlDO::title() const { return stringProperty("title"); }
std::optional<std::string> UrlDO::type() const { return stringProperty("type"); }

}  // namespace radio
