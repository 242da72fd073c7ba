#pragma once

#include <cstdint>
#include <memory>

namespace radio {

class EpgEntryDO;

// One row of a channel's day in the radio guide and the programme list: a
// guide entry, with the compound entry it is a part of.
struct EpgData {
    enum Type : std::int32_t {
        Plain = 0,          // an entry of its own
        Compound = 1,       // the heading of a group of parts
        CompoundChild = 2,  // a part that is not the group's last
        LastCompoundChild = 3,
        // The programme list's names of the two kinds of part.
        Child = CompoundChild,
        LastChild = LastCompoundChild,
    };

    std::shared_ptr<EpgEntryDO> entry;
    std::shared_ptr<EpgEntryDO> parent;  // the group of a part; none otherwise
    std::int32_t type = Plain;

    bool isChild() const { return type == CompoundChild || type == LastCompoundChild; }
};

}  // namespace radio
