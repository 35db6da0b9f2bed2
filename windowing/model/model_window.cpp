/*
 * Works out where the area for a window's children begins and whether a screen cell falls inside
 * the window's rectangle.
 */
#include "model_window.h"

namespace model {

int ModelWindow::ClientColumn() const {
    return kind == WindowKind::Dialog ? rect.x + 1 : rect.x;
}

int ModelWindow::ClientRow() const {
    if (kind == WindowKind::Dialog) {
        return rect.y + 1;
    }
    if (kind == WindowKind::TopLevel && !IsChild()) {
        // A menu takes one more row: y 5 gives 7 with it, 6 without.
        return rect.y + 1 + (menu != nullptr ? 1 : 0);
    }
    return rect.y;
}

bool ModelWindow::Contains(int column, int row) const {
    return column >= rect.x && column < rect.x + rect.width && row >= rect.y &&
           row < rect.y + rect.height;
}

}  // namespace model
