/*
 * Defines the interface's virtual destructor out of line, with the default body.
 */
#include "DocumentWindow/Documents/IXDocumentWindowControlling.h"

IXDocumentWindowControlling::~IXDocumentWindowControlling() = default;
