#include "core/IndexElementsModel.h"

#include "core/IndexElementDO.h"

#include <algorithm>

namespace radio {

namespace {

// The upper-case form of a letter text: ASCII letters and the Latin-1
// letters of the Nordic alphabets (æ, ø, å, ä, ö, ...); everything else as
// it stands.
std::string upperCased(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 'a' + 'A');
        } else if (c == 0xC3 && i + 1 < text.size()) {
            // U+00E0..U+00FE (but not U+00F7, the division sign) upper-case
            // to the code point 0x20 below: the second byte 0xA0..0xBE.
            auto next = static_cast<unsigned char>(text[i + 1]);
            out += text[i];
            out += static_cast<char>(next >= 0xA0 && next <= 0xBE && next != 0xB7 ? next - 0x20 : next);
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<IndexElementsModel> IndexElementsModel::modelWithData(const Entries& data) {
    auto model = std::make_shared<IndexElementsModel>();
    model->setupWithData(data);
    return model;
}

void IndexElementsModel::setupWithData(const Entries& data) {
    for (auto& element : data) {
        if (!element) continue;
        // An element without a sort letter has no place in the grouping.
        auto letter = element->sortLetter();
        if (!letter) continue;
        if (*letter == "$") letter = "#";
        if (std::find(allLetters_.begin(), allLetters_.end(), *letter) == allLetters_.end())
            allLetters_.push_back(*letter);
        entriesByLetter_[upperCased(*letter)].push_back(element);
    }
}

std::optional<IndexElementsModel::Entries> IndexElementsModel::entriesForLetter(const std::string& letter) const {
    auto it = entriesByLetter_.find(upperCased(letter));
    if (it == entriesByLetter_.end()) return std::nullopt;
    return it->second;
}

}  // namespace radio
