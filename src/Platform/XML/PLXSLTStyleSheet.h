#pragma once

#include "Platform/Core/PLError.h"
#include "Platform/XML/PLXMLDocument.h"

#include <QByteArray>
#include <QList>
#include <QPair>

#include <functional>
#include <memory>

struct _xsltStylesheet;

// An XSLT 1.0 style sheet (libxslt), read with PLXMLDocument's refusals. Transforms may not
// write files, create folders or use the network, nor read anything but their input: a
// style sheet is data. A transform runs on a thread of its own with a large stack, so that
// a deep input meets libxslt's recursion limit (an error) before the end of any stack.
class PLXSLTStyleSheet {
public:
    // The style sheet in the bytes, or null with an error (the parser's or libxslt's words).
    static std::shared_ptr<PLXSLTStyleSheet> fromData(QByteArrayView data, PLError* error = nullptr);
    ~PLXSLTStyleSheet();
    PLXSLTStyleSheet(const PLXSLTStyleSheet&) = delete;
    PLXSLTStyleSheet& operator=(const PLXSLTStyleSheet&) = delete;

    // Named parameters whose values are strings (never evaluated as expressions).
    using Parameters = QList<QPair<QByteArray, QString>>;
    // The result document, or a null one with an error in libxslt's words. meanwhile, when
    // given, runs on the calling thread while the transform runs on its own: other work that
    // does not touch the input. goOn, when given, is asked on the calling thread every few
    // milliseconds once meanwhile is done, until the transform ends (so that a window can
    // repaint and answer Cancel); a false answer stops the transform: a null document and
    // "the transformation was stopped".
    PLXMLDocument transform(const PLXMLDocument& input, const Parameters& parameters, PLError* error = nullptr,
                            const std::function<void()>& meanwhile = {},
                            const std::function<bool()>& goOn = {}) const;

    // The error domain of style-sheet and transform failures.
    static const QString ErrorDomain;

private:
    explicit PLXSLTStyleSheet(_xsltStylesheet* sheet)
        : m_sheet(sheet)
    {
    }
    _xsltStylesheet* m_sheet;
};
