/*
 * Gives the optional import steps empty defaults, so importers must override only
 * getMacDocumentNode.
 */
#include "DocumentModel/IXDocumentImporter.h"

IXDocumentImporter::~IXDocumentImporter() = default;

void IXDocumentImporter::setProcessedFilePath(const QString&) { }

void IXDocumentImporter::fixImportedDocument(IXDocumentNode&, const QByteArray&) { }
