#pragma once

#include "Platform/Core/PLError.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class IXPageDefinitionGenerator;

// Where the HTML export dialog keeps page templates, and the file operations on them: the
// templates folder ("TGTemplates" in the user's application data) with the predefined
// templates extracted from the shipped archive under "Predefined Templates", the user's own
// templates (N.tdf, N.opt, N_tn.jpg) in the folder itself, and the preview folder in the
// user's caches. Extraction happens only when "Predefined Templates" is missing and is all or
// nothing, so a failed one is tried again at the next opening. User templates are written
// and removed only inside the templates folder. Paths are taken from QStandardPaths at each
// call unless the folders were given.
class IXHTMLTemplateFolders {
public:
    static constexpr const char* PredefinedFolderName = "Predefined Templates";
    static constexpr int MaximumNameLength = 100;

    IXHTMLTemplateFolders();
    IXHTMLTemplateFolders(QString templatesFolder, QString previewFolder);

    const QString& templatesFolder() const { return m_templatesFolder; }
    QString predefinedFolder() const;
    const QString& previewFolder() const { return m_previewFolder; }

    // The archive of the predefined templates that ships beside the program; empty when missing.
    static QString shippedArchivePath();
    enum class Extraction { AlreadyThere, Extracted, Failed };
    // Fills "Predefined Templates" from the archive when it is missing: the entries go to a
    // hidden sibling folder renamed into place only when every one was written; on failure
    // nothing is left and the error says why.
    Extraction extractPredefinedTemplates(const QString& archivePath, PLError* error = nullptr) const;

    // A user template's name made safe as a file name in the folder: "/" and ":" trimmed at
    // both ends, "/" and control characters replaced by "_", leading dots removed, at most
    // MaximumNameLength characters; "" becomes "unnamed".
    static QString safeUserTemplateName(const QString& name);
    // The base path (without the extension) of the user template, or nothing when one of its
    // three files would not lie inside the templates folder (with resolvingLinks, a file that
    // is a link must also lead inside it).
    std::optional<QString> userTemplateBase(const QString& safeName, bool resolvingLinks = true) const;
    // Writes the template's three files atomically (replacing a template of the name); a
    // thumbnail that cannot be encoded stores the "notfound" picture. False with the reason.
    bool saveUserTemplate(const QString& name, IXPageDefinitionGenerator& pageDef, const QVariantMap& customization,
                          const QImage& thumbnail, PLError* error = nullptr) const;
    // Sends the user template's three files to the trash (removes them where there is no
    // trash; a link is removed as a link); only names of the templates folder itself.
    bool deleteUserTemplate(const QString& name, PLError* error = nullptr) const;

    static const QStringList& userTemplateSuffixes();

private:
    QString m_templatesFolder;
    QString m_previewFolder;
};
