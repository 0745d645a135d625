#pragma once

class IXDocumentNode;
class PLXMLDocument;

// Whether a project file in its XML form (IXPSEConverter) holds a document object: a file
// without a "CMMDocumentNode" gives its document the warning "IXPImportNoObject". The import
// refuses such files before it makes a document (IXWINDocumentImporter); this is the check
// for documents made from the XML form.
class IXPSEDocumentCheck {
public:
    // True when an element "CMMDocumentNode" is anywhere below the root; else the warning is
    // added to the document and false returned.
    static bool pseLoadFromStorage(const PLXMLDocument& storage, IXDocumentNode& document);
    // Adds the warning "IXPImportNoObject" to the document, without an info dictionary.
    static void pseImportNoObject(IXDocumentNode& document);
};
