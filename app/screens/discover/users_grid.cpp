/*
 * Sets the member grid's row count and cell builder on its fixed layout.
 */
#include "app/screens/discover/users_grid.h"

UsersGrid::UsersGrid(int count, CellBuilder builder, QWidget *parent)
    : LazyGrid(kColumns, kCellAspectRatio, parent) {
    setCount(count);
    setCellBuilder(std::move(builder));
}
