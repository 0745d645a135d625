/*
 * Gives the key child window interface its out-of-line virtual destructor.
 */
#include "DocumentWindow/Window/IXKeyChildCapable.h"

IXKeyChildCapable::~IXKeyChildCapable() = default;
