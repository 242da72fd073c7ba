#pragma once

#include <cstdint>
#include <memory>

namespace radio {

class EpgEntryDO;

// One row of a channel's guide: a guide entry, the compound entry it is a
// part of (for a part), and the row's kind.
class EpgData {
public:
    enum Type : std::int32_t { Plain = 0, Compound = 1, Child = 2, LastChild = 3 };

    std::shared_ptr<EpgEntryDO> entry;
    std::shared_ptr<EpgEntryDO> parent;  // none but for a part
    std::int32_t type = Plain;

    bool isChild() const { return type == Child || type == LastChild; }
};

}  // namespace radio
