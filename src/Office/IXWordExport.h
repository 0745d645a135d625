#pragma once

#include "Office/IXOfficeExportSupport.h"
#include "Platform/Core/PLError.h"
#include "Platform/Drawing/PLSize.h"
#include "Utilities/UTProgressReport.h"

#include <QByteArray>
#include <QImage>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class IXBranchNode;
class IXDocumentNode;

// Turns a map, from one root branch down, into the bytes of a Word document: a template
// package, the map's XML through "ix_to_wordxml.xsl" (off the main thread) in front of the
// template's body, then pictures, text notes as paragraphs and tables, comments, floating objects,
// connections and links in place of the style sheet's placeholders, tagged with bookmarks
// the Word import reads back. Nothing is shown: failures come back as errors for the caller
// to show once, and nothing is returned then.
class IXWordExport {
public:
    using MapPicture = IXOfficeExportSupport::MapPicture;

    // "Template 1_word.docx".
    static QString defaultTemplateFile();
    // The template the options name: a listed one (else the default), or a custom template
    // that is a regular file of at most MaximumTemplateSize bytes; empty when there is none.
    static QString templatePath(const QVariantMap& options, PLError* error);
    static constexpr qint64 MaximumTemplateSize = IXOfficeExportSupport::MaximumTemplateSize;

    static std::optional<QByteArray> exportToWord(IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& branch,
                                                  const QVariantMap& options, const MapPicture& mapPicture,
                                                  const UTProgress& progress = {}, PLError* error = nullptr);

private:
    // The export without its last report ("Done").
    static std::optional<QByteArray> writeDocument(IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& branch,
                                                   const QVariantMap& options, const MapPicture& mapPicture,
                                                   const UTProgress& progress, PLError* error);
};
