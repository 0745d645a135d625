/*
 * Searches the objects of a project's XML form for a document node and puts a warning on the given
 * document when there is none. The document is left alone when the search succeeds.
 */
#include "WindowsProject/Import/IXPSEDocumentCheck.h"

#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXWarning.h"
#include "Platform/XML/PLXMLDocument.h"
#include "Platform/XML/PLXMLElement.h"
#include "WindowsProject/Codec/IXPSEConverter.h"

#include <algorithm>

bool IXPSEDocumentCheck::pseLoadFromStorage(const PLXMLDocument& storage, IXDocumentNode& document)
{
    const PLXMLElement root = storage.rootElement();
    // A missing root counts as having no objects, so empty XML ends in the warning instead of a
    // search below a null element.
    const QList<PLXMLElement> objects = root ? IXPSEConverter::pseAllObjects(root) : QList<PLXMLElement>();
    const bool found = std::any_of(objects.cbegin(), objects.cend(),
                                   [](const PLXMLElement& object) { return object.hasName("CMMDocumentNode"); });
    if (!found) pseImportNoObject(document);
    return found;
}

void IXPSEDocumentCheck::pseImportNoObject(IXDocumentNode& document)
{
    document.warning(IXWarningMessage(QStringLiteral("IXPImportNoObject")));
}
