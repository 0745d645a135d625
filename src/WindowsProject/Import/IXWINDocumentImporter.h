#pragma once

#include "DocumentModel/IXDocumentImporter.h"
#include "WindowsProject/ProjectFile/IXWINProjectFile.h"

#include <QString>

#include <memory>

class IXWINBaseDoc;

// Imports a Windows-edition project file (".ixp", a container or a bare object stream) as a
// native document: the object graph is read when the importer is made, the native document
// built by getMacDocumentNode (styles, branches, floating objects, connections). Embedded files
// are written beside the project file. One import at a time: building is refused while another
// build runs (the current importer is a record of the running build only).
class IXWINDocumentImporter : public IXDocumentImporter {
public:
    // Null with "failed to parse Windows document file" (the reader's words underneath) for
    // bytes that cannot be read, or that hold no single document object with a document node.
    static std::unique_ptr<IXWINDocumentImporter> importerWithWindowsDocumentData(const QByteArray& data,
                                                                                  PLError* error);
    // Installs the importer for "Ideaflux Windows Document" (the editor and the tools).
    static void install();
    // The importer whose build is running, or null.
    static IXWINDocumentImporter* currentImporter();
    // The native time scale of a Windows time type's label (0 for none or an unknown one).
    static int timeScaleTypeFromWINTimeType(const IXPersistentObject* timeType);

    ~IXWINDocumentImporter() override;

    void setProcessedFilePath(const QString& path) override { m_processedFilePath = path; }
    const QString& processedFilePath() const { return m_processedFilePath; }
    // Null with the error when the tree cannot be held by a native document. Throws
    // PLAssertionFailure when called while a build runs. The document takes the file's
    // timeline settings as well (IXPSETimelineSettings).
    std::shared_ptr<IXDocumentNode> getMacDocumentNode(PLError* error) override;

private:
    IXWINDocumentImporter() = default;

    std::unique_ptr<IXWINProjectFile> m_file;
    IXWINBaseDoc* m_baseDocument = nullptr;
    QString m_processedFilePath;
    // The file's bytes (shared, not copied), read once more for the timeline settings.
    QByteArray m_data;
};
