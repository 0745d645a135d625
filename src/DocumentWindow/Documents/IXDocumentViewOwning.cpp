/*
 * Defines the interface's virtual destructor out of line, with the default body.
 */
#include "DocumentWindow/Documents/IXDocumentViewOwning.h"

IXDocumentViewOwning::~IXDocumentViewOwning() = default;
