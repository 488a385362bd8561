#pragma once

// The back-and-forth of a label: 10 pixels a tick, turning once its left edge
// has passed 40 moving left or 350 moving right.
class Swing
{
public:
    enum class Direction
    {
        Left,
        Right
    };

    struct Step
    {
        int left;
        Direction next;
    };

    static constexpr int Distance = 10;
    static constexpr int LeftTurn = 40;
    static constexpr int RightTurn = 350;

    // The left edge after one tick in the given direction, and the direction
    // of the tick after it.
    static Step tick(int left, Direction direction);
};
