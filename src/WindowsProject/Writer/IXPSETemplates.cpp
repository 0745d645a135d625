/*
 * Builds an element tree from XML with a pull parser and keeps one parsed template for each folder
 * mode. templateDocument picks the slot, fills it on first use by reading the resource and calling
 * parse, and returns a handle to the kept tree, which the static slot owns. A failed load leaves
 * the slot empty, so the next call reads the resource again.
 */
#include "WindowsProject/Writer/IXPSETemplates.h"

#include "Platform/Core/PLLog.h"
#include "Platform/System/PLResources.h"
#include "WindowsProject/Codec/IXPSEError.h"

#include <QFile>
#include <QXmlStreamReader>

IXPSEElement::Tree IXPSETemplates::parse(QByteArrayView xml, QString* failure)
{
    QXmlStreamReader reader(xml.toByteArray());
    IXPSEElement::Tree root;
    IXPSEElement current;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QByteArray name = reader.qualifiedName().toUtf8();
            IXPSEElement made;
            if (!root) {
                root = IXPSEElement::make(name);
                made = IXPSEElement(root.get());
            } else {
                made = current.addChildElement(name);
            }
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                made.setAttribute(attribute.qualifiedName().toUtf8(), attribute.value().toUtf8());
            // Later start tags nest under this element until its end tag moves current back to the
            // parent.
            current = made;
            break;
        }
        case QXmlStreamReader::EndElement:
            current = current.parent();
            break;
        case QXmlStreamReader::Characters:
            if (current && !reader.isWhitespace()) current.node()->text += reader.text().toUtf8();
            break;
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            // A raised error makes atEnd() true, so the loop stops here and the check after it
            // drops the partly built tree.
            reader.raiseError(QStringLiteral("declarations are not read"));
            break;
        default:
            break;
        }
    }
    if (reader.hasError() || !root) {
        if (failure) *failure = reader.errorString();
        return nullptr;
    }
    return root;
}

IXPSEElement IXPSETemplates::templateDocument(bool withFolders, PLError* error)
{
    static IXPSEElement::Tree kept[2];
    IXPSEElement::Tree& slot = kept[withFolders ? 1 : 0];
    if (!slot) {
        const QString name = withFolders ? QStringLiteral("pse_template_2.xml") : QStringLiteral("pse_template.xml");
        QFile file(PLResources::pathFor(name, QStringLiteral("WindowsProject")));
        // Stays empty when the file cannot be opened, and the log line then carries the message
        // without a reason.
        QString failure;
        if (file.open(QIODevice::ReadOnly)) slot = parse(file.readAll(), &failure);
        if (!slot) {
            const QString message = QStringLiteral("Failed to load %1").arg(name);
            PLLog::write(failure.isEmpty() ? message : message + QStringLiteral(": ") + failure);
            IXPSEError::fail(error, message);
            return {};
        }
    }
    return IXPSEElement(slot.get());
}
