#pragma once

#include "Office/IXOfficeExportSupport.h"
#include "Platform/Core/PLError.h"
#include "Utilities/UTProgressReport.h"
#include "Utilities/UTZipDeflateBatch.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class IXBranchNode;
class IXDocumentNode;
class IXNode;
class IXOptionSet;
class IXReferenceNode;
class QIODevice;
class UTOfficePackage;

// Turns a map, from one root branch down, into the bytes of a PowerPoint presentation: one
// slide per exported branch (its title, its sub-branches as bullets) made by
// "ix_to_powerpointxml.xsl" off the main thread, optionally a first slide with the map's
// picture, and on each slide the branch's pictures, videos, text notes, buttons, floating
// comments, links and connections as jumps to the slides written, with the branch comment as
// speaker notes. Shapes are named so that the PowerPoint import rebuilds the map objects.
// Nothing is shown: failures come back as errors for the caller to show once, and nothing is
// returned then. Each slide is reported to the progress callback (false stops the export).
class IXPowerPointExport {
public:
    using MapPicture = IXOfficeExportSupport::MapPicture;

    // "Blank.pptx".
    static QString defaultTemplateFile();
    // The template the options name, by the rule of every Office export.
    static QString templatePath(const QVariantMap& options, PLError* error);
    // The document's "export.powerpoint" options, first filled from the shipped defaults when
    // empty (the defaults then stay in the document).
    static QVariantMap& exportOptions(IXDocumentNode& document);

    // A link for a reference by its location: a web target as it is, a mail address with
    // "mailto:" when it has no colon, a file path percent-escaped with "file://" when it has
    // no colon; empty for other locations.
    static QString hyperlinkWithReferenceNode(const IXReferenceNode& reference);

    // A branch's attachments as the options sort them (buttons are footer items, not here).
    struct Attachments {
        QList<std::shared_ptr<IXNode>> images;  // picture nodes and picture references
        QList<std::shared_ptr<IXReferenceNode>> videos;
        QList<std::shared_ptr<IXReferenceNode>> hyperlinks;
    };
    static Attachments attachmentsForBranchNode(IXBranchNode& branch, const IXOptionSet& options);

    static std::optional<QByteArray> exportToPowerPoint(IXDocumentNode& document,
                                                        const std::shared_ptr<IXBranchNode>& branch,
                                                        const QVariantMap& options, const MapPicture& mapPicture,
                                                        const UTProgress& progress = {}, PLError* error = nullptr);
    // The presentation written to the device as it is made, so that the file is never whole
    // in memory; false with the error, the device then holding part of a file for the caller
    // to discard (an output not committed).
    static bool exportToPowerPoint(IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& branch,
                                   const QVariantMap& options, const MapPicture& mapPicture, QIODevice& device,
                                   const UTProgress& progress = {}, PLError* error = nullptr);

private:
    // Saves the finished package, told the progress of the save.
    using Writer = std::function<bool(UTOfficePackage& package, PLError* error, const UTProgress&)>;
    // The export without its last report ("Done").
    static bool writePresentation(IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& branch,
                                  const QVariantMap& options, const MapPicture& mapPicture,
                                  const UTProgress& progress, PLError* error, const Writer& write);
};
