#pragma once

#include "DocumentModel/IXDocumentImporter.h"
#include "Utilities/UTProgressReport.h"

#include <QByteArray>
#include <QString>

#include <memory>

class UTOfficePackage;

// Reads a PowerPoint presentation (.pptx) as a new map: every slide a branch (the first the
// root), bullet lists naming the branches the following slides belong under, the shapes the
// PowerPoint export tagged back as the pictures, floating pictures and comments, connections,
// attachments and buttons they came from, other text shapes as text notes, speaker notes as
// the branch comment. Embedded media are saved into a folder of their own below the user's
// documents folder and attached. Presentations of other programs read the same way, matched
// by title: the bullets of all their lists, nested by level (a slide a bullet names goes below
// the bullet above it), tables as notes of their text, empty shapes and the footer, date and
// number placeholders left out. A file that is no presentation, holds no slide or nests deeper than a map can be
// read back is refused with an error. Each slide is reported to the progress callback
// (false stops the import: "Cancelled by user").
class IXPPTDocumentImporter : public IXDocumentImporter {
public:
    // The importer over the bytes; null with "failed to open PowerPoint zip arhcive" when the
    // package cannot be opened.
    static std::unique_ptr<IXPPTDocumentImporter> fromData(const QByteArray& data, PLError* error);
    // Installs the importer for "MS PowerPoint 2007 Document".
    static void install();
    // How many levels a map read back from a native package may have; the import nests one
    // level per slide at most.
    static constexpr int MaximumLevel = 240;

    ~IXPPTDocumentImporter() override;
    std::shared_ptr<IXDocumentNode> getMacDocumentNode(PLError* error) override;

    void setProgress(UTProgress progress) { m_progress = std::move(progress); }
    // The folder below which embedded media are saved (the user's documents folder by default).
    void setDocumentsFolder(const QString& folder) { m_documentsFolder = folder; }

private:
    explicit IXPPTDocumentImporter(std::unique_ptr<UTOfficePackage> package);

    std::unique_ptr<UTOfficePackage> m_package;
    UTProgress m_progress;
    QString m_documentsFolder;
    bool m_running = false;
};
