/*
 * Computes one tick of the swing without keeping any state; the caller holds the position and the
 * direction.
 */
#include "windows/swing.h"

Swing::Step Swing::tick(int left, Direction direction)
{
    // Moving left from 50 gives 40 and goes on; from 40 it gives 30 and turns.
    if (direction == Direction::Left) {
        const int moved = left - Distance;
        return {moved, moved < LeftTurn ? Direction::Right : Direction::Left};
    }
    const int moved = left + Distance;
    return {moved, moved > RightTurn ? Direction::Left : Direction::Right};
}
