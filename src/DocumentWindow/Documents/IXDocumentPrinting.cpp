/*
 * Defines the interface's virtual destructor out of line, with the default body.
 */
#include "DocumentWindow/Documents/IXDocumentPrinting.h"

IXDocumentPrinting::~IXDocumentPrinting() = default;
