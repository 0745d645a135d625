#pragma once

#include "Platform/Core/PLError.h"
#include "Platform/XML/PLXMLDocument.h"

#include <QByteArrayView>

// Turns an object stream into its XML form (IXPSEConverter) in two passes: the first reads and
// checks every object and notes its owner, the second makes each object's element where the
// nesting puts it, so no element is ever moved. An owner that would put an object inside
// itself (an owner cycle) is not followed for the object that closes the cycle, an owner that
// no object has leaves the object under the root, and nesting deeper than an XML reader takes
// back (PLXMLDocument::maximumDepth) is an error.
class IXPSEDecoder {
public:
    static PLXMLDocument decode(QByteArrayView bytes, PLError* error);
};
