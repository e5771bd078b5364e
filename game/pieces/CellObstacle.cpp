/*
 * Links an obstacle to its cell in both directions and remembers the position apart from the link,
 * so that an unbound copy still knows its place.
 */
#include "pieces/CellObstacle.h"

#include "board/BubbleCell.h"
#include "board/BubbleCellBackground.h"
#include "board/BubbleField.h"

namespace game {

engine::Sprite* cellBackgroundImage(const BubbleCell* cell)
{
    BubbleField* field = BubbleField::getInstance();
    BubbleCellBackground* background = field != nullptr ? field->getCellBackground(cell) : nullptr;
    return background != nullptr ? background->getLayer() : nullptr;
}

void CellObstacle::bind(BubbleCell* target)
{
    cell = target;
    // A null target leaves column and row as they were.
    if (target == nullptr) return;
    column = target->getColumn();
    row = target->getRow();
    target->obstacle = this;
}

void CellObstacle::unbind()
{
    // A link that already points to another obstacle is left alone.
    if (cell != nullptr && cell->obstacle == this) cell->obstacle = nullptr;
    cell = nullptr;
}

void CellObstacle::leaveAsPlainCell()
{
    // unbind() forgets the cell, so it is kept here for setKind.
    BubbleCell* left = cell;
    unbind();
    if (left != nullptr) left->setKind(1);
}

void CellObstacle::copyPosition(const CellObstacle& other)
{
    column = other.column;
    row = other.row;
}

}  // namespace game
