#pragma once

#include "Platform/Drawing/PLSize.h"
#include "Platform/XML/PLXMLNodeFactory.h"

#include <QHash>
#include <QList>
#include <QSize>
#include <QString>

// Builders of WordprocessingML elements, made by the factory of the document they will stand
// in (prefixes w, r, wp, a and pic resolve through its root or the namespace table), and the
// fragments of the Office resources filled in. Every text put into a fragment is escaped as
// character data without the characters XML forbids; a fragment that is missing or does not
// parse gives a null element. The picture and drawing ids count on from 1000 for the life of
// the process.
class IXWordElements {
public:
    static PLXMLElement fldSimple(PLXMLNodeFactory& nodes, const QString& instruction, bool dirty);
    // A paragraph (with a "w:pPr/w:pStyle" first when a style is given) of the nodes.
    static PLXMLElement paragraph(PLXMLNodeFactory& nodes, const QString& style, const QList<PLXMLNode>& contents);
    static PLXMLElement run(PLXMLNodeFactory& nodes, PLXMLNode content);
    // "w:t", its spaces kept.
    static PLXMLElement text(PLXMLNodeFactory& nodes, const QString& string);
    static PLXMLElement pageBreakParagraph(PLXMLNodeFactory& nodes);
    static PLXMLElement altChunk(PLXMLNodeFactory& nodes, const QString& relationshipId);
    static PLXMLElement commentRangeStart(PLXMLNodeFactory& nodes, int id);
    static PLXMLElement commentRangeEnd(PLXMLNodeFactory& nodes, int id);
    static PLXMLElement commentReferenceRun(PLXMLNodeFactory& nodes, int id);
    static PLXMLElement bookmarkStart(PLXMLNodeFactory& nodes, int id, const QString& name);
    static PLXMLElement bookmarkEnd(PLXMLNodeFactory& nodes, int id);

    // "WordHyperlinkTemplate.xml" with a new bookmark id; path and tip become field arguments.
    static PLXMLElement hyperlinkParagraph(PLXMLNodeFactory& nodes, const QString& bookmarkName, const QString& path,
                                           const QString& tip, const QString& text);
    // "WordBranchConnection.xml": the connection's title, a REF to the target's bookmark
    // "brt<uid>" (its result, the target's title, inside a "txt_noimp" bookmark).
    static PLXMLElement branchConnection(PLXMLNodeFactory& nodes, const QString& targetUid, const QString& title,
                                         const QString& targetTitle, const QString& offset);

    // The size (pixels) an image paragraph gives a picture of pixelSize: an upright picture
    // over the area scaled down to it (aspect kept), then the whole fitted in the box.
    static QSizeF imageSize(QSize pixelSize, double maxImageArea, PLSize maxImageSize);
    // "ImageTemplate.xml" for the picture of the relationship: sized by imageSize, in EMU at
    // the resolution, with new picture, drawing and bookmark ids.
    static PLXMLElement imageParagraph(PLXMLNodeFactory& nodes, const QString& relationshipId,
                                       const QString& description, const QString& name, QSize pixelSize,
                                       double maxImageArea, PLSize maxImageSize, const QString& bookmarkName,
                                       float dpi);

    // The fragment's text with each placeholder replaced by its value escaped.
    static std::optional<QString> filledTemplate(const QString& templateName, const QHash<QString, QString>& values);
    // A field argument: backslashes and quotes escaped, for a quoted argument.
    static QString fieldArgument(const QString& text);
    // The element of a filled fragment moved into the factory's document: the root, or the root's first
    // child element, or the last "/w:document/w:body/w:p".
    enum class Root { Element, FirstChild, LastBodyParagraph };
    static PLXMLElement elementFromTemplate(PLXMLNodeFactory& nodes, const QString& templateName,
                                            const QHash<QString, QString>& values, Root root);
};
