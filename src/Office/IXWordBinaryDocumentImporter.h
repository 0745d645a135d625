#pragma once

#include "DocumentModel/IXDocumentImporter.h"
#include "Platform/Core/PLError.h"
#include "Platform/Text/PLAttributedString.h"

#include <QByteArray>
#include <QString>

#include <memory>

// Imports a Word document of the older binary format (.doc) as a one-branch map: the root is
// titled with the text's first words and holds the whole text in one note. The file is read
// by the wv package's "wvHtml" into HTML (asked for in UTF-8; read in the character set its
// head declares), which becomes styled text (bold, italics, tables kept) through Qt's
// rich-text reader. RTF, HTML and Word 2003 XML saved under the .doc name are read as what
// they are.
//
// The bytes are checked for the compound-file signature first, and the header for encryption
// (a document protected by a password is said to be, the tool not run); the tool then works
// on a private copy in a folder of its own, with an argument list (no shell), at most
// ToolTimeoutMs, ToolMemoryLimit of address space and ToolOutputLimit of output; the HTML
// loads no resource outside that folder, which is removed afterwards.
class IXWordBinaryDocumentImporter : public IXDocumentImporter {
public:
    static constexpr int ToolTimeoutMs = 60'000;
    static constexpr qint64 ToolMemoryLimit = qint64(2) << 30;
    static constexpr qint64 ToolOutputLimit = qint64(256) << 20;
    static constexpr qint64 MaximumFileSize = qint64(256) << 20;

    // Null with "failed to open Word binary file" for bytes the tool cannot read (or when it is
    // not installed); beneath it the sentence for the user, then the tool's exit and words. The
    // sentence says the tool crashed only when it ended by a signal.
    static std::unique_ptr<IXWordBinaryDocumentImporter> importerWithWordBinaryDocumentData(const QByteArray& data,
                                                                                             PLError* error);
    // Installs the importer for "MS Word Document" (the editor and the tools).
    static void install();
    // The program that reads the files ("wvHtml"); tests point it elsewhere.
    static void setToolName(const QString& name);
    // The root's title: the text up to its first white space other than the plain space (a
    // tab, a line end, another space character); the whole text without one.
    static QString titleOfText(const QString& text);
    // The styled text of the tool's HTML: its leading line break is no text, and tabs survive
    // the folding of white space. Resources load only from the folder.
    static PLAttributedString textOfHTML(const QByteArray& html, const QString& folder);

    std::shared_ptr<IXDocumentNode> getMacDocumentNode(PLError* error) override;

private:
    IXWordBinaryDocumentImporter() = default;

    PLAttributedString m_text;
};
