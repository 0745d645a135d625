/*
 * Lists the shipped templates from a property list and loads one of them into a page definition.
 * predefinedTemplates flattens the category tree into records, find picks a record by its place in
 * that list or by name, and load reads the files the record points to. Names from the catalogue
 * become parts of paths, so each passes isFolderName before use, and template files are read
 * through readBounded. Nothing is cached: each find reads the catalogue again.
 */
#include "HTMLExport/IXHTMLTemplateLibrary.h"

#include "HTMLExport/IXHTMLTemplateOptions.h"

#include "Platform/System/PLResources.h"
#include "Platform/XML/PLPropertyList.h"
#include "Platform/XML/PLXMLDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kErrorDomain = QStringLiteral("IXHTMLTemplateLibrary");

PLError libraryError(const QString& reason)
{
    return PLError(kErrorDomain, 1, {{PLError::FailureReasonKey, reason}});
}

std::optional<QByteArray> readBounded(const QString& path, QString* problem)
{
    QFile file(path);
    // isFile turns away folders and missing paths before the open. problem is written without a
    // check, so it must not be null.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *problem = path + QStringLiteral(": cannot be read");
        return std::nullopt;
    }
    if (file.size() > IXHTMLTemplateLibrary::MaximumFileSize) {
        *problem = path + QStringLiteral(": too large for a template");
        return std::nullopt;
    }
    return file.readAll();
}

// Category names are folder names: one path component each.
bool isFolderName(const QString& name)
{
    // The backslash is refused too because it separates folders on Windows. Template names pass
    // the same test, as they become file names in the category's folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

}  // namespace

QList<IXHTMLTemplateLibrary::Record> IXHTMLTemplateLibrary::predefinedTemplates(PLError* error)
{
    QList<Record> records;
    QString problem;
    const auto bytes = readBounded(PLResources::pathFor(QStringLiteral("TG.plist"), QStringLiteral("Html")), &problem);
    if (!bytes) {
        if (error) *error = libraryError(problem);
        return records;
    }
    // A failed read gives an invalid variant, whose list is empty, so the walk below ends at once
    // without records.
    const QVariant catalogue = PLPropertyList::read(*bytes, error);
    const QString root = PLResources::pathFor(QStringLiteral("TGTemplates"), QStringLiteral("Html"));
    // Categories with their path, walked without recursion.
    struct Pending {
        QVariantList nodes;
        QString path;
    };
    // Taken from the front and added at the back, so the walk goes level by level: with categories
    // A (holding A1) and B the order is A, B, A1. find numbers the templates in this order, so
    // changing the walk changes the numbers.
    QList<Pending> pending {{catalogue.toList(), QString()}};
    while (!pending.isEmpty()) {
        const Pending level = pending.takeFirst();
        for (const QVariant& node : level.nodes) {
            const QVariantMap category = node.toMap();
            const QString name = category.value(QStringLiteral("Name")).toString();
            // A category passed over here takes its templates and its children with it.
            if (!isFolderName(name) || name == QLatin1String(UserTemplatesCategory)) continue;
            const QString path = level.path.isEmpty() ? name : level.path + QLatin1Char('/') + name;
            for (const QVariant& entry : category.value(QStringLiteral("Templates")).toList()) {
                const QVariantMap record = entry.toMap();
                const QString templateName = record.value(QStringLiteral("TemplateName")).toString();
                if (!isFolderName(templateName)) continue;
                records.append({templateName, record.value(QStringLiteral("ReadableTemplateName")).toString(), path,
                                QDir(root).filePath(path)});
            }
            const QVariantList children = category.value(QStringLiteral("Children")).toList();
            if (!children.isEmpty()) pending.append({children, path});
        }
    }
    return records;
}

std::optional<IXHTMLTemplateLibrary::Record> IXHTMLTemplateLibrary::find(const QString& numberOrName, PLError* error)
{
    const QList<Record> records = predefinedTemplates(error);
    bool isNumber = false;
    // "3" means the third record. Text that reads as a number is never compared with names, so a
    // template named "3" is reached by its position only; among equal names the first wins.
    const int number = numberOrName.toInt(&isNumber);
    for (qsizetype i = 0; i < records.size(); ++i)
        if ((isNumber && number == i + 1) || (!isNumber && records[i].name == numberOrName)) return records[i];
    if (error) *error = libraryError(QStringLiteral("no template %1 among %2").arg(numberOrName).arg(records.size()));
    return std::nullopt;
}

std::optional<IXHTMLTemplateLibrary::Loaded> IXHTMLTemplateLibrary::load(const Record& record, PLError* error)
{
    QString problem;
    const auto bytes = readBounded(QDir(record.folder).filePath(record.name + QStringLiteral(".tdf")), &problem);
    if (!bytes) {
        if (error) *error = libraryError(problem);
        return std::nullopt;
    }
    Loaded loaded;
    // The generator is built on this manager, so both travel in Loaded. There pom is declared
    // first and so destroyed last, after the generator's pointer is released.
    loaded.pom = IXPageDefinitionGenerator::makeObjectManager();
    PLXMLDocument document = PLXMLDocument::fromData(*bytes, error);
    if (document.isNull()) return std::nullopt;
    loaded.generator = IXPageDefinitionGenerator::loadFromXMLDocument(document, *loaded.pom, error);
    if (!loaded.generator) return std::nullopt;
    loaded.generator->setImageRootFolder(record.folder);
    const QString optPath = QDir(record.folder).filePath(record.name + QStringLiteral(".opt"));
    // The .opt file is optional and without it the customization stays empty; one that exists but
    // cannot be read or parsed fails the whole load.
    if (QFileInfo::exists(optPath)) {
        const auto optBytes = readBounded(optPath, &problem);
        const auto customization = optBytes ? IXHTMLTemplateOptions::customizationFromOptData(*optBytes, error) : std::nullopt;
        if (!customization) {
            // Only a failed read has its reason in problem; for a failed parse,
            // customizationFromOptData was handed error itself.
            if (error && !optBytes) *error = libraryError(problem);
            return std::nullopt;
        }
        loaded.customization = *customization;
        // The options object is needed just for the replay; loaded keeps the generator it was
        // given.
        IXHTMLTemplateOptions options(loaded.generator);
        options.setCustomizedOptions(loaded.customization);
    }
    return loaded;
}
