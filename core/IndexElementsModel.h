#pragma once

#include "base/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace radio {

class IndexElementDO;

// The A-to-Z index grouped by letter, as the all-programmes list shows it.
class IndexElementsModel : public base::Object {
public:
    using Entries = std::vector<std::shared_ptr<IndexElementDO>>;

    static std::shared_ptr<IndexElementsModel> modelWithData(const Entries& data);
    std::string className() const override { return "IndexElementsModel"; }

    // Groups the elements by sort letter, in their order; "$" is shown as "#".
    void setupWithData(const Entries& data);

    // From the upper-case letter to its elements, in their order.
    const std::map<std::string, Entries>& entriesByLetter() const { return entriesByLetter_; }
    // The letters in the order they first appear, as sent.
    const std::vector<std::string>& allLetters() const { return allLetters_; }
    const std::vector<std::string>& availableLetters() const { return allLetters_; }
    // The elements under the upper-case form of the letter; nil when none.
    std::optional<Entries> entriesForLetter(const std::string& letter) const;

private:
    std::map<std::string, Entries> entriesByLetter_;
    std::vector<std::string> allLetters_;
};

}  // namespace radio
