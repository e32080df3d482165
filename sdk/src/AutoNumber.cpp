/*
 * Keeps one new Number alive for as long as the enclosing scope.
 */
#include "sdk/Object.h"

AutoNumber::AutoNumber(double value) : number(new Number(value)) {}

AutoNumber::~AutoNumber()
{
    // Gives this holder's reference back; the Number outlives it only if others took references.
    number->Recycle();
}
