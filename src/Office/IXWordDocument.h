#pragma once

#include "Platform/XML/PLXMLDocument.h"

#include <QPointF>
#include <QString>

class UTOfficePackage;
class UTOfficePackagePart;

// The Word parts of a package and the look-ups in their XML: the main document and styles
// parts, the comments part (made from "DefaultComments.xml" with its relationship when
// missing), the body, heading styles and their numbering, and Word comments, whose ids count
// on from 1000 for the life of the process.
class IXWordDocument {
public:
    static UTOfficePackagePart* wordDocumentPart(UTOfficePackage& package);
    static UTOfficePackagePart* wordStylesPart(UTOfficePackage& package);
    static UTOfficePackagePart* wordCommentsPart(UTOfficePackage& package);

    // The last "/w:document/w:body".
    static PLXMLElement bodyElement(const PLXMLDocument& document);
    static PLXMLElement styleElement(const PLXMLDocument& styles, const QString& type, const QString& styleId);
    static PLXMLElement headingStyle(const PLXMLDocument& styles, int level);
    // Heading styles deeper than level (down to 9) lose their "w:pPr/w:numPr".
    static void setNumberingForHeadingUpToLevel(const PLXMLDocument& styles, int level);

    // Appends a comment of the text (dated now, author and initials empty) to the comments
    // part's XML and gives its id; the caller stores the part's XML once it is done.
    static int addComment(UTOfficePackagePart& commentsPart, const QString& text);

    // -1 unless the text is at least 8 characters and begins "Heading"; else the number
    // after it, 9 when that reads as 0.
    static int branchLevelFromHeadingStyle(const QString& style);
    // The numbers of a tagged bookmark name ("img_br_w_h_x_y_uid"): pieces 4 and 5, and for
    // "cnt_br" names pieces 2 and 3; the zero point for other names or fewer pieces.
    static QPointF offsetFromBookmark(const QString& name);
    static QPointF offset2FromBookmark(const QString& name);
};
