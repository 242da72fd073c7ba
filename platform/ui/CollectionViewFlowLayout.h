#pragma once

#include "gfx/Geometry.h"

namespace ui {

enum class CollectionViewScrollDirection { Vertical, Horizontal };

// The flow layout of a collection view: items one after the other in lines
// (rows when it scrolls vertically, columns when horizontally), a line full
// when the next item does not fit. Items start at the line's beginning with
// the inter-item spacing between them and are centred across the line.
class CollectionViewFlowLayout {
public:
    CollectionViewScrollDirection scrollDirection = CollectionViewScrollDirection::Vertical;
    gfx::Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    gfx::EdgeInsets sectionInset;
};

}  // namespace ui
