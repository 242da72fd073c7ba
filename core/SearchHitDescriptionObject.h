#pragma once

#include "base/Value.h"

#include <string>
#include <vector>

namespace radio {

// A highlighted description row of the search screen.
class SearchHitDescriptionObject : public base::Object {
public:
    std::string className() const override { return "SearchHitDescriptionObject"; }

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // The text split at its highlight tags: plain and highlighted parts in
    // turn, the first plain.
    const std::vector<std::string>& textParts() const { return textParts_; }
    void setTextParts(std::vector<std::string> parts) { textParts_ = std::move(parts); }

private:
    std::string text_;
    std::vector<std::string> textParts_;
};

}  // namespace radio
