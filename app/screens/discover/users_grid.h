#pragma once

#include "app/toolkit/lazy_grid.h"

// The member grids' shape: three columns without spacing, each cell 0.6 times as wide as it is high,
// building only the cells in view.
class UsersGrid : public vemora::toolkit::LazyGrid {
    Q_OBJECT
public:
    static constexpr int kColumns = 3;
    static constexpr qreal kCellAspectRatio = 0.6;

    UsersGrid(int count, CellBuilder builder, QWidget *parent = nullptr);
};
