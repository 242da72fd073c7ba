#pragma once

#include <string>
#include <vector>

namespace ui {
class Label;
}

namespace radio {

// Texts in the edition's regular and bold faces, part by part: a label's
// attributed text is built anew from the parts, those at even positions
// (the first, the third, ...) regular and those at odd positions bold. Parts
// split at highlight tags so come out with the tagged words bold.
struct TextParts {
    static void write(ui::Label& label, const std::vector<std::string>& parts);
};

}  // namespace radio
