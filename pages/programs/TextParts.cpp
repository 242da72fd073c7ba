/*
 * Rebuilds a label's attributed text by clearing it and appending part after part; an empty part
 * still counts in the regular and bold alternation.
 */
#include "pages/programs/TextParts.h"

#include "uikit/SimpleAttributed.h"

namespace radio {

void TextParts::write(ui::Label& label, const std::vector<std::string>& parts) {
    SimpleAttributed::clearAttributedString(label);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i % 2 == 0)
            SimpleAttributed::appendRegularText(label, parts[i]);
        else
            SimpleAttributed::appendBoldText(label, parts[i]);
    }
}

}  // namespace radio
