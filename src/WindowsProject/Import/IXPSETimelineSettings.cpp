/*
 * Takes two timeline settings straight from a project's binary stream and puts them on the style
 * of the document's timeline layout. read() goes through the objects in stream order up to the
 * first timeline document node, and pseFixVZImportForData() writes just the settings found there.
 */
#include "WindowsProject/Import/IXPSETimelineSettings.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXLayoutNode.h"
#include "DocumentModel/IXStyleAttribute.h"
#include "DocumentModel/IXStyleNode.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "WindowsProject/Codec/IXPSEStreamReader.h"

#include <algorithm>

std::optional<IXPSETimelineSettings::Values> IXPSETimelineSettings::read(QByteArrayView data)
{
    IXPSEStreamReader reader;
    if (!reader.open(data, nullptr)) return std::nullopt;
    IXPSEStreamReader::Object object;
    QString name;
    IXPSEStreamReader::Value value;
    for (quint32 i = 0; i < reader.objectCount(); ++i) {
        if (!reader.readObject(object, nullptr)) return std::nullopt;
        if (object.label != QLatin1String("CTimeLineDocumentNode")) {
            // The stream is read in sequence, so the properties of an unwanted object must be
            // passed before the next object can be read.
            if (!reader.skipProperties(object.propertyCount, nullptr)) return std::nullopt;
            continue;
        }
        Values values;
        for (quint32 p = 0; p < object.propertyCount; ++p) {
            if (!reader.readProperty(name, value, nullptr)) return std::nullopt;
            // Name and value code must both match; otherwise the property is read past and the
            // setting stays empty.
            if (value.code == 0 && name == QLatin1String("TimeLineWidth")) values.timeLineWidth = qint32(value.integer);
            if (value.code == 2 && name == QLatin1String("ShrinkTimelineWhenBreaks"))
                values.shrinkTimelineWhenBreaks = value.integer != 0;
        }
        return values;
    }
    return std::nullopt;
}

void IXPSETimelineSettings::pseFixVZImportForData(QByteArrayView data, IXDocumentNode& document)
{
    const std::optional<Values> values = read(data);
    if (!values || (!values->timeLineWidth && !values->shrinkTimelineWhenBreaks)) return;
    const std::shared_ptr<IXStyleNode> style
        = document.layoutForName(IXLayoutTimelineName)->styleSheet()->styleForNode(&document);
    if (!style) return;
    // The width is raised to at least 500 before 200 is added: 300 gives 700 and 1000 gives 1200.
    if (values->timeLineWidth) style->setValue(IXStyle::TimelineScale, std::max(500, *values->timeLineWidth) + 200);
    // The meaning is reversed: shrinking at breaks on the Windows side turns the display of time
    // breaks off.
    if (values->shrinkTimelineWhenBreaks)
        style->setValue(IXStyle::TimelineShowTimeBreaks, !*values->shrinkTimelineWhenBreaks);
}
