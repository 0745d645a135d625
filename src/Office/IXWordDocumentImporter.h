#pragma once

#include "DocumentModel/IXDocumentImporter.h"
#include "Platform/Core/PLError.h"
#include "Platform/XML/PLXMLDocument.h"

#include <QByteArray>
#include <QString>

#include <memory>

class IXWordPackageReader;
class UTOfficePackage;
class UTOfficePackagePart;

// Imports a Word document package (.docx) as a new native document: the "Title" paragraph
// names the root branch, heading paragraphs become branches by level, other paragraphs text
// notes of the branch above, Word comments branch comments, pictures branch, floating or note
// pictures or saved attachments; the bookmarks the Word export writes bring back floating
// comments and pictures, connections, links and buttons.
//
// The package is hostile input: made only when its main part is a WordprocessingML document
// that parses (else an error with the reader's words); one import inflates at most
// InflateBudget bytes over all parts; relationship targets resolve only to parts of the
// package and external ones are never read. Attached pictures are saved into
// attachedFilesFolder() (no file overwritten, nothing written outside it or through a link).
class IXWordDocumentImporter : public IXDocumentImporter {
public:
    static constexpr qint64 InflateBudget = qint64(1) << 30;

    // Null with the error ("failed to open Word zip arhcive", the reader's words underneath)
    // for bytes that hold no Word document; the words say when it is protected by a password,
    // or a Word document of the older format (.doc) under this name.
    static std::unique_ptr<IXWordDocumentImporter> importerWithWordXMLDocumentData(const QByteArray& data,
                                                                                   PLError* error);
    // Installs the importer for "MS Word 2007 Document" (the editor and the tools).
    static void install();
    // "Ideaflux/WordImport/Root" in the user's documents folder.
    static QString attachedFilesFolder();
    // The start of a text, a note's title: its first line without attachment characters, at
    // most 50 characters, line ends as spaces.
    static QString startOfText(const QString& text);

    ~IXWordDocumentImporter() override;
    std::shared_ptr<IXDocumentNode> getMacDocumentNode(PLError* error) override;

private:
    IXWordDocumentImporter();
    class Build;

    std::unique_ptr<UTOfficePackage> m_package;
    std::unique_ptr<IXWordPackageReader> m_reader;
    UTOfficePackagePart* m_documentPart = nullptr;
    PLXMLDocument m_document;
    bool m_building = false;
};
