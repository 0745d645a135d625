#pragma once

#include "HTMLExport/IXHTMLTemplateFolders.h"

#include <QImage>
#include <QSize>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

class IXPageDefinitionGenerator;
class IXPersistentObjectManager;

// The HTML export dialog's template library: the catalogue's categories (each with its
// sub-categories and template records), every record preloaded from the templates folder
// with its thumbnail, its page template in an object manager of its own and its saved
// customisation. "User Templates" (the last category) is rebuilt from the ".tdf" files of
// the templates folder itself. A template that does not load keeps its thumbnail and the
// reason, and has no page template. Owns the categories and records.
class IXHTMLTemplateCatalogue {
public:
    static constexpr const char* UserTemplatesName = "User Templates";
    static constexpr QSize ThumbnailSize {236, 178};

    struct Record {
        QString templateName;
        QString readableName;
        bool userTemplate = false;
        QImage previewImage;
        std::shared_ptr<IXPersistentObjectManager> pom;
        std::shared_ptr<IXPageDefinitionGenerator> pageDefinition;
        QVariantMap customization;
        // Why the template cannot be used; empty when it loaded.
        QString loadError;
    };
    struct Category {
        QString name;
        std::vector<Category> children;
        std::vector<std::shared_ptr<Record>> templates;
    };

    explicit IXHTMLTemplateCatalogue(IXHTMLTemplateFolders folders);
    ~IXHTMLTemplateCatalogue();

    // Reads the catalogue (the shipped "TG.plist" when no path is given) and preloads every
    // record. False with the reason when the catalogue cannot be read.
    bool load(const QString& cataloguePath = QString(), PLError* error = nullptr);
    // Rebuilds the last category from the user's files.
    void reloadUserTemplates();

    const IXHTMLTemplateFolders& folders() const { return m_folders; }
    const std::vector<Category>& categories() const { return m_categories; }
    // The category at the path of indexes (null for an empty or wrong path).
    const Category* categoryAt(const QList<int>& path) const;
    // The path of the first record named so, depth-first ("Children" before "Templates"):
    // the category indexes followed by the record's index; empty when none has the name.
    QList<int> pathOfTemplate(const QString& name) const;

    // A copy of the record's page template in a new object manager (for the options facade,
    // so the record's own stays as loaded); null when the record has none.
    struct Copy {
        std::shared_ptr<IXPersistentObjectManager> pom;
        std::shared_ptr<IXPageDefinitionGenerator> pageDefinition;
    };
    static Copy copyOf(const Record& record);

private:
    static QList<int> pathIn(const std::vector<Category>& nodes, const QList<int>& prefix, const QString& name);
    void preload(std::vector<Category>& nodes, const QString& basePath);
    std::shared_ptr<Record> loadRecord(const QString& name, const QString& readableName, bool user,
                                       const QString& folder) const;
    std::vector<std::shared_ptr<Record>> userRecords() const;

    IXHTMLTemplateFolders m_folders;
    std::vector<Category> m_categories;
    QImage m_notFound;
};
