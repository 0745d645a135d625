/*
 * Loads a Windows project into an object graph and builds a native document from it. The factory
 * accepts only a file with exactly one document that has a map, and keeps the graph and the raw
 * bytes. getMacDocumentNode then fills an import context and runs the steps in order: document
 * properties, style sheet, branches, the document's floating objects and last the timeline
 * settings. Failures come back as a null result.
 */
#include "WindowsProject/Import/IXWINDocumentImporter.h"

#include "DocumentModel/IXDocumentImporters.h"
#include "DocumentModel/IXDocumentNode.h"
#include "DocumentModel/IXDocumentTypes.h"
#include "DocumentModel/IXIconsStorage.h"
#include "DocumentModel/IXStyleSheetNode.h"
#include "Platform/Core/PLAssert.h"
#include "Platform/Core/PLError.h"
#include "WindowsProject/Import/IXPSETimelineSettings.h"
#include "WindowsProject/Import/IXWINBranchImporter.h"
#include "WindowsProject/Import/IXWINFloatingImporter.h"
#include "WindowsProject/Import/IXWINImportContext.h"
#include "WindowsProject/Import/IXWINStyleImporter.h"
#include "WindowsProject/Model/IXWINClasses.h"
#include "WindowsProject/Model/IXWINDocumentNode.h"
#include "WindowsProject/Model/IXWINMindMapBaseDoc.h"
#include "WindowsProject/Model/IXWINTimeType.h"
#include "WindowsProject/ProjectFile/IXWINGraphRelease.h"

#include <QFileInfo>

namespace {

// Set only while getMacDocumentNode runs, and null otherwise.
IXWINDocumentImporter* s_currentImporter = nullptr;

PLError parseFailure(const QString& words)
{
    return IXWINProjectFile::parseError(words);
}

}  // namespace

IXWINDocumentImporter::~IXWINDocumentImporter()
{
    // The map built holds none of the graph's objects.
    IXWINGraphRelease::release(std::move(m_file));
}

void IXWINDocumentImporter::install()
{
    // Registered here and again in the factory, so a caller that goes straight to the factory also
    // finds the classes known before the file is read.
    IXWINClasses::registerAll();
    IXDocumentImporters::install(IXDocumentTypes::WindowsProject, [](const QByteArray& data, PLError* error) {
        return std::unique_ptr<IXDocumentImporter>(importerWithWindowsDocumentData(data, error));
    });
}

IXWINDocumentImporter* IXWINDocumentImporter::currentImporter()
{
    return s_currentImporter;
}

std::unique_ptr<IXWINDocumentImporter> IXWINDocumentImporter::importerWithWindowsDocumentData(const QByteArray& data,
                                                                                              PLError* error)
{
    IXWINClasses::registerAll();
    std::unique_ptr<IXWINDocumentImporter> importer(new IXWINDocumentImporter);
    importer->m_file = IXWINProjectFile::fromData(data, error);
    // The bytes are kept because the timeline settings are read from them at the end of the
    // import.
    importer->m_data = data;
    if (!importer->m_file) return nullptr;
    // A file holds one document object, with a document node; anything else is no map.
    const QList<std::shared_ptr<IXWINBaseDoc>> documents
        = importer->m_file->objectManager().getObjectsByType<IXWINBaseDoc>();
    if (documents.size() != 1) {
        PLSetError(
            error,
            parseFailure(documents.isEmpty()
                             ? QStringLiteral("The file holds no document.")
                             : QStringLiteral("The file holds %1 documents instead of one.").arg(documents.size())));
        return nullptr;
    }
    if (!documents.first()->documentNode()) {
        PLSetError(error, parseFailure(QStringLiteral("The file's document has no map.")));
        return nullptr;
    }
    // A plain pointer into the graph that m_file owns, so it is valid only as long as m_file is.
    importer->m_baseDocument = documents.first().get();
    // The objects are loaded: their storages (and with them the inflated stream) are not read
    // again, and their memory serves the map the import builds.
    importer->m_file->storageManager().cleanUp();
    return importer;
}

// A missing time type and an unknown label both give 0.
int IXWINDocumentImporter::timeScaleTypeFromWINTimeType(const IXPersistentObject* timeType)
{
    if (!timeType) return 0;
    const QString& label = timeType->originalStorageLabel();
    if (label == QLatin1String("CTimeTypeDaily")) return 1;
    if (label == QLatin1String("CTimeTypeWeekly")) return 2;
    if (label == QLatin1String("CTimeTypeHistoric")) return 3;
    if (label == QLatin1String("CTimeTypeGeological")) return 4;
    return 0;
}

std::shared_ptr<IXDocumentNode> IXWINDocumentImporter::getMacDocumentNode(PLError* error)
{
    // There is one static pointer, so a nested call would clear it while the outer import still
    // runs.
    if (s_currentImporter) PLAssertionFailed("Recursive getMacDocumentNode call");
    s_currentImporter = this;
    // A destructor does the clearing, so the early return for a failed import is covered too.
    struct Reset {
        ~Reset() { s_currentImporter = nullptr; }
    } reset;

    const IXWINDocumentNode& winDocument = *m_baseDocument->documentNode();
    IXWINImportContext context;
    context.colorList = winDocument.colorList();
    if (const auto* mapDocument = dynamic_cast<const IXWINMindMapBaseDoc*>(m_baseDocument)) {
        context.documentHeight = mapDocument->documentSize().height;
        context.hasDocumentSize = true;
    }
    context.timeScale = timeScaleTypeFromWINTimeType(m_baseDocument->timeType());
    // Relative to the folder of the processed file; without a path the context keeps its default.
    if (!m_processedFilePath.isEmpty())
        context.embeddedFiles = UTEmbeddedFiles(QFileInfo(m_processedFilePath).absolutePath());
    // Keyed in upper case, the form in which the branch importer looks names up; of two names that
    // differ only in case, the later one stays.
    if (IXIconsStorage* icons = IXIconsStorage::sharedStorage())
        for (const QString& name : icons->names()) context.iconNames.insert(name.toUpper(), name);

    auto document = std::make_shared<IXDocumentNode>();
    context.document = document.get();
    // Filled as a read package is: no notice of each style value to a document that nothing
    // observes yet, nor a later one for every branch's style.
    struct Loading {
        // Ends the loading state on every way out and holds the sheet itself until then.
        std::shared_ptr<IXStyleSheetNode> sheet;
        ~Loading() { sheet->setLoading(false); }
    } loading {document->styleSheet()};
    loading.sheet->setLoading(true);
    // Created before the branch importer, which keeps a reference to it, and so destroyed after
    // it.
    IXWINFloatingImporter floating(context);
    IXWINBranchImporter branches(context, floating);
    branches.setDocumentPropertiesFromWinDocumentNode(winDocument);
    IXWINStyleImporter::setDocumentStylesFromWinDocumentNode(*document, winDocument);
    document->setTimeScaleType(context.timeScale);
    QString failure;
    if (!branches.addRootBranches(winDocument, &failure)) {
        PLSetError(error, parseFailure(failure));
        return nullptr;
    }
    // These objects belong to the map and not to a branch, hence the two nulls.
    for (IXPersistentObject* object : winDocument.externalObjectsList()) floating.addFloating(object, nullptr, nullptr);
    // Only a stream with a timeline object has settings to carry; the scan reads the whole
    // file again (inflating a container), so maps without one skip it.
    if (m_file->storageManager().streamHadLabel(QStringLiteral("CTimeLineDocumentNode")))
        IXPSETimelineSettings::pseFixVZImportForData(m_data, *document);
    // The guards run as the function returns, so the caller gets a document whose sheet is no
    // longer loading.
    return document;
}
