#pragma once

#include "DocumentModel/IXOptionKey.h"
#include "HTMLExport/IXHTMLTemplateLibrary.h"
#include "MapLayout/IXBuiltFolder.h"
#include "Platform/Core/PLError.h"
#include "Utilities/UTProgressReport.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class IXBranchNode;
class IXDocumentNode;
class IXHTMLSiteWriter;
class IXLayoutNode;

// One HTML export of the panel: the site of a root branch, written with its page template
// into a hidden folder beside the site's folder (the chosen path without its extension)
// together with the document's selected additional folders, and swapped in for that folder
// only when all of it was written; a failure or a cancel leaves nothing and the old folder as
// it was. Additional folders go to <site>/<key>: a key that is empty, absolute or has an
// empty, "." or ".." part is refused before anything is written. A selected folder that
// contains the site's folder is copied without entering it (nor the folder being built);
// links are copied as links, never followed.
class IXSiteExport : public IXBuiltFolder {
public:
    // Installs the site as the "HTML" export of IXExporters (done once at start-up): the
    // run's stored template, the site's folder the chosen path without its extension.
    static void installExporter();

    static inline const QString OptionSet = QStringLiteral("export.html");
    static inline const QString CustomizeOptionSet = QStringLiteral("export.html.customize");
    static inline const IXOptionKey<QString> TemplateFilePathKey {QStringLiteral("HTMLExportOption_TemplateFilePath")};
    static inline const QString IndexFileName = QStringLiteral("index.htm");

    // The site's folder for a chosen path: the path without its extension.
    static QString folderForPath(const QString& path);
    // The keys of the selected folders of an additional-folders dictionary that cannot be
    // used as a folder inside the site.
    static QStringList refusedFolderKeys(const QVariantMap& folders);
    // The template named by the options' "HTMLExportOption_TemplateFilePath": a predefined
    // one of the name, else the user's template of the name in the templates folder (the
    // first predefined one when empty), with the document's stored customisation replayed
    // onto it when there is one; nothing and the reason otherwise.
    static std::optional<IXHTMLTemplateLibrary::Loaded> storedTemplate(IXDocumentNode& document,
                                                                       const QVariantMap& options, PLError* error);

    explicit IXSiteExport(QString folder);
    ~IXSiteExport() override;

    const QString& folder() const { return m_folder; }
    QString indexPath() const;
    // Builds the site (its site map in the layout shown) and copies the folders into it; false
    // with the error ("Cancelled by user" when the progress asked to stop), the unfinished
    // site removed then.
    bool build(const std::shared_ptr<IXLayoutNode>& shownLayout, const std::shared_ptr<IXBranchNode>& branch,
               const IXHTMLTemplateLibrary::Loaded& pageTemplate, const QVariantMap& folders,
               const UTProgress& progress, PLError* error);
    // Puts the built site in the folder's place, then removes the old folder; false with
    // the reason (the old folder kept, the built one removed).
    bool swapIn(const UTProgress& progress, QString* failure) override;
    // Removes the built site (an export given up after it was built).
    void discard(const UTProgress& progress) override;
    QString openingPath() const override { return indexPath(); }
    // Removes the folder and all inside it, links as links (never followed), on a worker
    // thread, reporting every RemovalReportMilliseconds (at least once) so that the window
    // repaints meanwhile (a site holds a page per branch). What the reports answer is not
    // asked: once the new site is in place, or the export has ended, there is nothing left
    // to cancel. True when it is gone.
    static constexpr int RemovalReportMilliseconds = 20;
    static bool removeFolder(const QString& path, const UTProgress& progress);

private:
    bool copyFolders(const QVariantMap& folders, const UTProgress& progress, PLError* error);
    bool copyTree(const QString& source, const QString& destination, const UTProgress& progress, QString* problem,
                  bool* cancelled) const;

    QString m_folder;
    std::unique_ptr<IXHTMLSiteWriter> m_writer;
    // What a copy never enters: the site's folder and the one being built (canonical paths).
    QStringList m_skipped;
};
