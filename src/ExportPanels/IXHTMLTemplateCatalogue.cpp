/*
 * Turns the catalogue property list into a tree of categories and then fills that tree from the
 * template folders. The first pass creates records that hold names only; preload then replaces
 * each with a fully loaded one, or with one that carries an error. The folder of a template is the
 * chain of category names below the predefined folder, while user templates come from a directory
 * listing. Lookups walk the finished tree by lists of indexes, and copyOf gives callers a page
 * template they can change without altering the loaded record.
 */
#include "ExportPanels/IXHTMLTemplateCatalogue.h"

#include "HTMLExport/IXHTMLTemplateLibrary.h"
#include "HTMLExport/IXPageDefinitionGenerator.h"
#include "Platform/Drawing/PLImage.h"
#include "Platform/System/PLResources.h"
#include "Platform/XML/PLPropertyList.h"
#include "Platform/XML/PLXMLDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Category and template names are folder and file names: one path component each.
bool isComponent(const QString& name)
{
    // These names are later joined into paths, so an empty name, a dot name or one such as "a/b"
    // would point at a folder other than the category's own.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/'));
}

std::vector<IXHTMLTemplateCatalogue::Category> categoriesOf(const QVariantList& nodes, int depth)
{
    std::vector<IXHTMLTemplateCatalogue::Category> categories;
    // Depths 0 to 16 are read and anything deeper comes back empty, which bounds the recursion for
    // a deeply nested file.
    if (depth > 16) return categories;
    for (const QVariant& node : nodes) {
        const QVariantMap map = node.toMap();
        IXHTMLTemplateCatalogue::Category category;
        category.name = map.value(QStringLiteral("Name")).toString();
        // A category with an unusable name is skipped together with its children and templates.
        if (!isComponent(category.name)) continue;
        category.children = categoriesOf(map.value(QStringLiteral("Children")).toList(), depth + 1);
        for (const QVariant& entry : map.value(QStringLiteral("Templates")).toList()) {
            const QVariantMap record = entry.toMap();
            auto loaded = std::make_shared<IXHTMLTemplateCatalogue::Record>();
            loaded->templateName = record.value(QStringLiteral("TemplateName")).toString();
            loaded->readableName = record.value(QStringLiteral("ReadableTemplateName")).toString();
            // The record holds only its two names at this point; preload swaps it for a loaded
            // one.
            if (isComponent(loaded->templateName)) category.templates.push_back(std::move(loaded));
        }
        categories.push_back(std::move(category));
    }
    return categories;
}

}  // namespace

IXHTMLTemplateCatalogue::IXHTMLTemplateCatalogue(IXHTMLTemplateFolders folders)
    : m_folders(std::move(folders))
{
}

IXHTMLTemplateCatalogue::~IXHTMLTemplateCatalogue() = default;

bool IXHTMLTemplateCatalogue::load(const QString& cataloguePath, PLError* error)
{
    const QString path = cataloguePath.isEmpty() ? PLResources::pathFor(QStringLiteral("TG.plist"), QStringLiteral("Html"))
                                                 : cataloguePath;
    QFile file(path);
    // The size is checked before readAll, so an oversized file is never read into memory. Both
    // failure returns in this method leave the categories of an earlier load in place.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > IXHTMLTemplateLibrary::MaximumFileSize) {
        if (error)
            *error = PLError(QStringLiteral("IXHTMLTemplateCatalogue"), 1,
                             {{PLError::FailureReasonKey, QStringLiteral("The template catalogue cannot be read.")}});
        return false;
    }
    const QVariant catalogue = PLPropertyList::read(file.readAll(), error);
    if (!catalogue.isValid()) return false;
    m_categories = categoriesOf(catalogue.toList(), 0);
    // Must come before preload, since loadRecord falls back to this image for templates without a
    // thumbnail.
    m_notFound = PLImage::decodedFile(PLResources::pathFor(QStringLiteral("notfound.png"), QStringLiteral("Images")));
    preload(m_categories, m_folders.predefinedFolder());
    return true;
}

// Walks the tree and extends the path by one name per level: category "B" inside "A" is looked up
// in basePath/A/B.
void IXHTMLTemplateCatalogue::preload(std::vector<Category>& nodes, const QString& basePath)
{
    for (Category& node : nodes) {
        const QString path = basePath + QLatin1Char('/') + node.name;
        preload(node.children, path);
        // Templates listed in the catalogue under this name are discarded in favour of the files
        // found in the user's folder.
        if (node.name == QLatin1String(UserTemplatesName)) {
            node.templates = userRecords();
            continue;
        }
        // Both names are read from the old record before the assignment lets go of it.
        for (auto& record : node.templates)
            record = loadRecord(record->templateName, record->readableName, false, path);
    }
}

std::vector<std::shared_ptr<IXHTMLTemplateCatalogue::Record>> IXHTMLTemplateCatalogue::userRecords() const
{
    std::vector<std::shared_ptr<Record>> records;
    const QDir folder(m_folders.templatesFolder());
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.tdf")}, QDir::Files, QDir::Name)) {
        // Only the last suffix is cut, so "a.b.tdf" gives the name "a.b". It serves as the
        // readable name too, as no catalogue entry supplies one.
        const QString name = file.completeBaseName();
        records.push_back(loadRecord(name, name, true, folder.path()));
    }
    return records;
}

// Does nothing unless the last top-level category is the user one. The records are new objects, so
// a caller holding an old shared pointer keeps the old record, and index paths into this category
// may no longer match.
void IXHTMLTemplateCatalogue::reloadUserTemplates()
{
    if (!m_categories.empty() && m_categories.back().name == QLatin1String(UserTemplatesName))
        m_categories.back().templates = userRecords();
}

// Never returns null: a template that fails to load still yields a record with names, an image and
// the error text, but without pom and pageDefinition. Test pageDefinition before using it.
std::shared_ptr<IXHTMLTemplateCatalogue::Record>
IXHTMLTemplateCatalogue::loadRecord(const QString& name, const QString& readableName, bool user,
                                    const QString& folder) const
{
    auto record = std::make_shared<Record>();
    record->templateName = name;
    record->readableName = readableName;
    record->userTemplate = user;
    const QString thumbnail = QDir(folder).filePath(name + QStringLiteral("_tn.jpg"));
    record->previewImage = QFileInfo(thumbnail).isFile() ? PLImage::decodedFile(thumbnail, ThumbnailSize) : QImage();
    // Covers both a missing thumbnail and one that could not be decoded.
    if (record->previewImage.isNull()) record->previewImage = m_notFound;
    PLError error;
    auto loaded = IXHTMLTemplateLibrary::load({name, readableName, QString(), folder}, &error);
    if (!loaded) {
        record->loadError = error.failureReason().isEmpty() ? error.localizedDescription()
                                                                     : error.failureReason();
        return record;
    }
    record->pom = std::move(loaded->pom);
    record->pageDefinition = std::move(loaded->generator);
    record->customization = std::move(loaded->customization);
    return record;
}

// Each index selects within the children of the category before it: {1, 0} is the first child of
// the second top-level category. The pointer refers into m_categories, so another load invalidates
// it.
const IXHTMLTemplateCatalogue::Category* IXHTMLTemplateCatalogue::categoryAt(const QList<int>& path) const
{
    const std::vector<Category>* level = &m_categories;
    const Category* category = nullptr;
    for (int index : path) {
        if (index < 0 || size_t(index) >= level->size()) return nullptr;
        category = &(*level)[size_t(index)];
        level = &category->children;
    }
    return category;
}

// The last index of the result counts templates, not categories; drop it before passing the path
// to categoryAt.
QList<int> IXHTMLTemplateCatalogue::pathOfTemplate(const QString& name) const
{
    return pathIn(m_categories, {}, name);
}

// A template at index 2 in the first child of the first category gives {0, 0, 2}. A hit has at
// least two indexes, so an empty list can only mean that the name was not found.
QList<int> IXHTMLTemplateCatalogue::pathIn(const std::vector<Category>& nodes, const QList<int>& prefix,
                                           const QString& name)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        QList<int> path = prefix;
        path.append(int(i));
        // Children are searched first, so when a name occurs twice the deeper record wins over one
        // in the category itself.
        const QList<int> inChildren = pathIn(nodes[i].children, path, name);
        if (!inChildren.isEmpty()) return inChildren;
        for (size_t t = 0; t < nodes[i].templates.size(); ++t) {
            if (nodes[i].templates[t]->templateName == name) {
                path.append(int(t));
                return path;
            }
        }
    }
    return {};
}

// Copies by writing the page template to XML and reading it back into a fresh object manager. Both
// members of the result are null when the record has no page template or the reading fails.
IXHTMLTemplateCatalogue::Copy IXHTMLTemplateCatalogue::copyOf(const Record& record)
{
    Copy copy;
    if (!record.pageDefinition) return copy;
    PLXMLDocument document = record.pageDefinition->saveToXMLDocument();
    PLXMLDocument reread = PLXMLDocument::fromData(document.xmlData());
    std::unique_ptr<IXPersistentObjectManager> pom = IXPageDefinitionGenerator::makeObjectManager();
    copy.pageDefinition = IXPageDefinitionGenerator::loadFromXMLDocument(reread, *pom);
    if (!copy.pageDefinition) return {};
    // The root folder is carried over separately from the XML, so that the copy resolves images
    // from the same place as the record.
    copy.pageDefinition->setImageRootFolder(record.pageDefinition->imageRootFolder());
    copy.pom = std::move(pom);
    return copy;
}
