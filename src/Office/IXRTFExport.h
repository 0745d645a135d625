#pragma once

#include "Platform/Core/PLError.h"
#include "Platform/Text/PLAttributedString.h"
#include "Platform/Text/PLParagraphStyle.h"
#include "Utilities/UTProgressReport.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class IXBranchNode;
class IXDocumentNode;

// Turns one root branch and its subtree into one rich text: a centred title, the map's
// picture, then a heading per exported branch ("1.2 " numbers in bold down to
// "RTFExport_NumberingUntil", at most level 9) with its picture, notes, attachments by
// subtype, floating objects, comment and connections ("<target>: See section: <number>
// <target>" in blue). The options are the document's "export.rtf"
// (IXRTFExportOptions::optionsForDocument).
//
// A connection to a branch numbered later records where its number goes; all such places
// are filled in one pass at the end, so no text of the map is ever searched or changed.
// Embedded files are named "image%u.png" and "textNote%u.rtfd" from two counters of the
// process that continue across exports (main thread only). The walk is iterative.
class IXRTFExport {
public:
    // The map's picture of a root branch (a null picture: none). goOn, when given, is to be
    // asked often while it is drawn (after each cell); its false answer stops the export.
    using MapPicture
        = std::function<QImage(const std::shared_ptr<IXBranchNode>& branch, const std::function<bool()>& goOn)>;
    // Counters of levels 0 to 9.
    static constexpr int NumberingLevels = 10;

    // The text; nothing (and the error) without a branch or when the progress callback stops.
    // The map's picture is drawn and encoded with reports every tenth of a second.
    static std::optional<PLAttributedString> attributedString(IXDocumentNode& document,
                                                              const std::shared_ptr<IXBranchNode>& branch,
                                                              const MapPicture& mapPicture,
                                                              const UTProgress& progress = {}, PLError* error = nullptr);

    // Appends the string in the font (a font name such as "Arial-BoldMT") and alignment, then
    // the end of the paragraph.
    static void addTextParagraph(PLAttributedString& text, const QString& string, const QString& fontName,
                                 double pointSize, PLParagraphStyle::Alignment alignment);
    // Appends the picture as a PNG attachment named by the next image number. A null picture,
    // or one that cannot be encoded, adds nothing and uses no number; false then.
    static bool addImage(PLAttributedString& text, const QImage& image);
    // Appends serialised RTFD data as an attachment named by the next text-note number;
    // nothing for empty data (false).
    static bool addRTFD(PLAttributedString& text, const QByteArray& rtfd);
    // "\n".
    static const QString EndParagraph;
};
