/*
 * One shared state, created on the first call and kept for the program's life.
 */
#include "ui/LoginState.h"

LoginState& loginState()
{
    static LoginState state;
    return state;
}
