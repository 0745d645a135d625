/*
 * Defines the interface's virtual destructor out of line, in one place.
 */
#include "Inspectors/Inspectors/IXInspectedController.h"

IXInspectedController::~IXInspectedController() = default;
