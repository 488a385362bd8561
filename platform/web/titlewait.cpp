/*
 * Restarts the clock at each begin(), so holds() gets the full BoundMs again.
 */
#include "platform/web/titlewait.h"

void TitleWait::begin()
{
    waiting_ = true;
    clock_.start();
}
