#pragma once

#include "DocumentModel/IXOptionKey.h"
#include "MapLayout/IXExportOutput.h"
#include "Platform/Core/PLError.h"
#include "Utilities/UTProgressReport.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

class IXBranchNode;
class IXDocumentNode;
class IXLayoutContext;
class IXMapPreview;

// One export format as the subsystem that writes it registers it in IXExporters: its tag in
// the export panel (the value "lastView" stores; NoPanelType when the panel does not offer
// it), its name, its file extensions (or the folder it writes), the views that offer it, its
// option set in the document and the entry that makes its output. The entry only makes the
// output; the caller writes it (see IXExportOutput).
class IXExporter {
public:
    // The export panel's tags. 2 and 3 belonged to formats this program never writes; the
    // numbers stay as documents store them.
    enum PanelType { NoPanelType = -1, Word = 0, PowerPoint = 1, RTF = 4, Picture = 5, HTML = 6 };

    // What one run of the export works on. The document and the progress are always given;
    // an exporter that needs more fails with an error when it is missing.
    struct Request {
        IXDocumentNode* document = nullptr;
        std::shared_ptr<IXBranchNode> root;
        QVariantMap options;
        // Pictures of the map (the root branch's, the whole map's) in the layout shown, which
        // the site map takes too.
        const IXMapPreview* mapPicture = nullptr;
        // The map as laid out, for the Windows project file.
        IXLayoutContext* layoutContext = nullptr;
        // The target file (or the site's chosen path, or the archive).
        QString path;
        UTProgress progress;
    };
    // Makes the output; false with the error ("Cancelled by user" when the progress stopped).
    using Write = std::function<bool(const Request& request, IXExportOutput* output, PLError* error)>;

    // The document's option set of the export (an empty name: none) and its defaults.
    struct OptionSet {
        QString name;
        std::function<QVariantMap()> defaults;
        // Fills a stored set the export reads (when empty, by default, with the defaults).
        std::function<void(QVariantMap&)> fill;
        // The set as the export reads it (a value outside its range read as the export does).
        std::function<QVariantMap(const QVariantMap&)> read;
        // Every typed key of the set (what a value of each takes), in the set's order; none
        // for a set without typed keys.
        std::function<const std::vector<IXAnyOptionKey>&()> keys;
    };

    int panelType = NoPanelType;
    // The English name ("Word"); the user sees it through the string table.
    QString name;
    // The extensions of its files, the usual one first; a folder export names the extension
    // its chosen path takes.
    QStringList extensions;
    // The extension for a run's options when it depends on them ("rtf" or "rtfd").
    std::function<QString(const QVariantMap& options)> extensionForOptions;
    // The options changed so that a run writes the given extension (one of extensions), where
    // extensionForOptions depends on them; a shell chooses the format by the file's name.
    std::function<QVariantMap(QVariantMap options, const QString& extension)> optionsForExtension;
    bool writesFolder = false;
    // The outline has no map, the timeline no branch tree: the exports each view offers.
    bool offeredInOutline = true;
    bool offeredInTimeline = true;
    OptionSet optionSet;
    Write write;

    // The extension of a run with the options (the usual one when it does not depend on them).
    QString extension(const QVariantMap& options = {}) const;
    // The document's stored set filled as the export reads it; nothing for an export without
    // an option set.
    QVariantMap& storedOptions(IXDocumentNode& document) const;
    // A copy of the stored set as a run takes it.
    QVariantMap runOptions(IXDocumentNode& document) const;
    // Fills the document's stored set (opening an export of it).
    void fillStoredOptions(IXDocumentNode& document) const;
    // Keeps a confirmed run's options as the document's set.
    void storeOptions(IXDocumentNode& document, const QVariantMap& options) const;
};
