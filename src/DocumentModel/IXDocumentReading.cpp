/*
 * Turns the bytes of a document into a node by choosing a reader from the type name and bringing
 * its results to one exit. The native type is read directly, another declared type goes through
 * its importer, and an undeclared name fails at once. The readers report into local variables, and
 * whether a node exists at the end decides between success and failure. The caller's error is
 * therefore written only on failure and its imported flag only on success.
 */
#include "DocumentModel/IXDocumentReading.h"

#include "DocumentModel/IXDocumentImporters.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXWarning.h"
#include "Platform/Core/PLError.h"
#include "Utilities/UTErrors.h"

#include <QCoreApplication>

#include <exception>

namespace {

PLError unrecoverable(const QString& what)
{
    return UTErrors::errorWithFailureReason(QStringLiteral("Unrecoverable error during importing file\n%1").arg(what));
}

}  // namespace

// The native type and unknown names give an empty key, which documentNodeFromData takes as no
// warning to add.
QString IXDocumentReading::importWarningKey(const QString& typeName)
{
    if (typeName == IXDocumentTypes::WindowsProject) return QStringLiteral("IXPImportGeneral");
    if (typeName == IXDocumentTypes::Word2007) return QStringLiteral("DOCXImportGeneral");
    if (typeName == IXDocumentTypes::PowerPoint2007) return QStringLiteral("PPTXImportGeneral");
    if (typeName == IXDocumentTypes::WordBinary) return QStringLiteral("DOCImportGeneral");
    return {};
}

std::shared_ptr<IXDocumentNode> IXDocumentReading::documentNodeFromData(const QByteArray& data, const QString& typeName,
                                                                        const QString& path, PLError* error,
                                                                        bool* imported)
{
    std::shared_ptr<IXDocumentNode> node;
    PLError failure;
    bool byImporter = false;
    try {
        if (typeName == IXDocumentTypes::Native) {
            node = IXDocumentNode::fromZipData(data, &failure);
        } else if (IXDocumentTypes::typeNamed(typeName)) {
            // Set before the importer is even found, which does no harm because the flag is passed
            // on only when a node results.
            byImporter = true;
            std::unique_ptr<IXDocumentImporter> importer = IXDocumentImporters::importerFor(typeName, data, &failure);
            if (importer) {
                // The path has to be set before the node is built, since the importer gets it in
                // no other way here.
                importer->setProcessedFilePath(path);
                node = importer->getMacDocumentNode(&failure);
                if (node) {
                    const QString key = importWarningKey(typeName);
                    if (!key.isEmpty()) node->warning(IXWarningMessage(key));
                    // The second pass works on the finished node and gets the original bytes
                    // again. It is still inside the try block, so an exception here fails the
                    // whole read.
                    importer->fixImportedDocument(*node, data);
                }
            }
        } else {
            failure = UTErrors::errorWithFailureReason(QStringLiteral("Unsupported document type"));
        }
    } catch (const std::exception& exception) {
        // The exception may come from the second pass, when a node already exists. Without the
        // reset that half-finished node would be returned as a success.
        node.reset();
        failure = unrecoverable(QString::fromUtf8(exception.what()));
    } catch (...) {
        node.reset();
        failure = unrecoverable(QCoreApplication::translate("IXDocument", "unknown exception"));
    }
    if (!node) {
        // A reader that fails without saying why still gets a text the user can read.
        if (failure.isNull())
            failure = UTErrors::errorWithFailureReason(
                QCoreApplication::translate("IXDocument", "The file could not be read."));
        PLSetError(error, failure);
        return nullptr;
    }
    if (imported) *imported = byImporter;
    return node;
}
