/*
 * Reads two optional texts from a JSON object, leaving absent ones unset.
 */
#include "core/TitlesDO.h"

namespace radio {

base::Decoded<TitlesDO> TitlesDO::decode(base::JsonDecoder& json) {
    TitlesDO titles;
    json.optional("title", titles.title_);
    json.optional("subtitle", titles.subtitle_);
    return json.finish(std::move(titles));
}

}  // namespace radio
