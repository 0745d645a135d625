#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class IXDocumentNode;
class PLError;

// The read of a file's bytes by document type, shared by the editor's documents and the
// widget-free tools: the native package itself, every other declared type through the
// importer installed for it (IXDocumentImporters), which gets the file's path, builds the
// node and then runs its second pass; an imported node carries the type's general import
// warning. Nothing escapes: an exception of a reader becomes "Unrecoverable error during
// importing file\n<what>", a reader failing without words gets a plain text.
class IXDocumentReading {
public:
    // The node, or null with the error. *imported (when given) tells whether an importer made it.
    static std::shared_ptr<IXDocumentNode> documentNodeFromData(const QByteArray& data, const QString& typeName,
                                                                const QString& path, PLError* error,
                                                                bool* imported = nullptr);
    // The warning key an import adds to the document ("IXPImportGeneral" ...); empty for none.
    static QString importWarningKey(const QString& typeName);
};
