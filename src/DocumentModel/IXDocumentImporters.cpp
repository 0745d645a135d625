/*
 * Maps type names to importer factories in one process-wide table and runs the matching factory
 * over a file's bytes. A type must be installed before importerFor is called for it.
 */
#include "DocumentModel/IXDocumentImporters.h"

#include "Platform/Core/PLError.h"
#include "Utilities/UTErrors.h"

#include <QCoreApplication>
#include <QHash>

namespace {

// The table is built on first call, so even a static initialiser elsewhere can install into it.
QHash<QString, IXDocumentImporter::Factory>& factories()
{
    static QHash<QString, IXDocumentImporter::Factory> table;
    return table;
}

}  // namespace

void IXDocumentImporters::install(const QString& typeName, IXDocumentImporter::Factory factory)
{
    if (factory) {
        // A second install for the same type replaces the first.
        factories().insert(typeName, std::move(factory));
    } else {
        factories().remove(typeName);
    }
}

bool IXDocumentImporters::isInstalled(const QString& typeName)
{
    return factories().contains(typeName);
}

std::unique_ptr<IXDocumentImporter> IXDocumentImporters::importerFor(const QString& typeName, const QByteArray& data,
                                                                     PLError* error)
{
    // The factory is called through this iterator, so it must not install or remove factories
    // while it runs.
    const auto factory = factories().constFind(typeName);
    if (factory == factories().constEnd()) {
        PLSetError(error,
                   UTErrors::errorWithFailureReason(
                       QCoreApplication::translate("IXDocument",
                                                   "This version of Ideaflux cannot import files of the type “%1”.")
                           .arg(typeName)));
        return nullptr;
    }
    // Starts empty, so the test below sees only this factory's error, not one already in *error.
    PLError failure;
    std::unique_ptr<IXDocumentImporter> importer = (*factory)(data, &failure);
    if (!importer) {
        // A factory may return null without a reason; the caller still gets one.
        if (failure.isNull()) {
            failure = UTErrors::errorWithFailureReason(
                QCoreApplication::translate("IXDocument", "The file is not a valid “%1” file.").arg(typeName));
        }
        PLSetError(error, failure);
    }
    return importer;
}
