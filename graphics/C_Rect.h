#pragma once
// An integer rectangle; right and bottom are one past the last column and row.
// The fields stand in this order: left, right, top, bottom.

struct C_Rect
{
    int left;
    int right;
    int top;
    int bottom;
};
