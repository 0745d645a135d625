#pragma once

#include <QByteArrayView>

#include <optional>

class IXDocumentNode;

// The timeline settings of a Windows project file that the import does not carry: the
// timeline width and whether breaks shrink the timeline, from the first
// "CTimeLineDocumentNode". They are read in one pass over the object stream, stopping at that
// object, never through the file's XML form: this runs at every open of such a file.
class IXPSETimelineSettings {
public:
    struct Values {
        std::optional<qint32> timeLineWidth;
        std::optional<bool> shrinkTimelineWhenBreaks;
    };
    // Nothing for bytes the codec cannot read or without such an object.
    static std::optional<Values> read(QByteArrayView data);
    // Copies them into the document's timeline style: the scale max(500, width) + 200, and
    // time breaks shown when breaks do not shrink the timeline. Unreadable data changes nothing.
    static void pseFixVZImportForData(QByteArrayView data, IXDocumentNode& document);
};
