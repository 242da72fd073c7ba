#pragma once

#include "base/Error.h"
#include "ui/InterfaceFile.h"
#include "ui/ViewClass.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace base {
class Bundle;
}

namespace ui {

// The cells a table or collection view hands out again. For each reuse
// identifier: what is registered (a cell class, or an interface file whose
// first top-level cell is the cell) and a pool of cells that have left the
// view. Sizing new cells, telling the delegate and the console lines stay
// with the view.
template <class Cell>
class CellReuseQueue {
public:
    struct Registration {
        const ViewClass* cls = nullptr;
        std::string nib;
        std::shared_ptr<base::Bundle> bundle;
    };
    // A new cell, or why there is none.
    struct Made {
        std::shared_ptr<Cell> cell;
        // Set when the interface file did not load.
        base::ErrorPtr error;
    };

    // A new registration for an identifier drops the cells pooled under
    // it, so that only cells of what is registered now come back.
    void registerClass(const ViewClass& cellClass, const std::string& identifier) {
        Registration r;
        r.cls = &cellClass;
        registrations_[identifier] = r;
        pool_.erase(identifier);
    }
    void registerNib(const std::string& interfaceFile, const std::string& identifier, std::shared_ptr<base::Bundle> bundle) {
        Registration r;
        r.nib = interfaceFile;
        r.bundle = std::move(bundle);
        registrations_[identifier] = r;
        pool_.erase(identifier);
    }
    // What is registered for the identifier; none when nothing is.
    const Registration* registration(const std::string& identifier) const {
        auto it = registrations_.find(identifier);
        return it == registrations_.end() ? nullptr : &it->second;
    }
    bool hasPooled(const std::string& identifier) const {
        auto it = pool_.find(identifier);
        return it != pool_.end() && !it->second.empty();
    }

    // A new instance of the registered class, or the first cell among the
    // interface file's top-level objects; neither sized nor given its reuse
    // identifier. No cell when what is registered makes none.
    static Made make(const Registration& r) {
        Made made;
        if (r.cls) {
            made.cell = std::dynamic_pointer_cast<Cell>(r.cls->make());
            return made;
        }
        auto result = InterfaceFile::load(r.nib, nullptr, r.bundle.get());
        if (!result.ok()) {
            made.error = result.error;
            return made;
        }
        for (auto& v : result.topLevelObjects)
            if ((made.cell = std::dynamic_pointer_cast<Cell>(v))) break;
        return made;
    }

    // The cell pooled last for the identifier, after its prepareForReuse;
    // none when the pool is empty.
    std::shared_ptr<Cell> dequeue(const std::string& identifier) {
        auto& pool = pool_[identifier];
        if (pool.empty()) return nullptr;
        auto cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }

    // A cell whose row or item has left the view: out of its superview,
    // neither highlighted nor selected, and into the pool when it has a reuse
    // identifier.
    void recycle(const std::shared_ptr<Cell>& cell) {
        cell->removeFromSuperview();
        cell->setHighlighted(false);
        cell->setSelected(false);
        if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
    }

private:
    std::map<std::string, Registration> registrations_;
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> pool_;
};

}  // namespace ui
