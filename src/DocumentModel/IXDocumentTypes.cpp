/*
 * Holds one fixed table of document types and answers questions about it by name, by file suffix
 * and by readability. Name and path lookups return a copy of the matching entry or nothing, and an
 * unknown name counts as not writable. The two lists for opening files walk the same table through
 * one filter, which asks the importer registry at each call, so both follow the importers
 * installed at that moment.
 */
#include "DocumentModel/IXDocumentTypes.h"

#include "DocumentModel/IXDocumentImporters.h"

#include <QFileInfo>

// These names are the keys by which the reader, the importers and the table find a type, so a
// changed spelling must suit every place that compares or stores it.
const QString IXDocumentTypes::Native = QStringLiteral("Ideaflux Document");
const QString IXDocumentTypes::WindowsProject = QStringLiteral("Ideaflux Windows Document");
const QString IXDocumentTypes::Word2007 = QStringLiteral("MS Word 2007 Document");
const QString IXDocumentTypes::PowerPoint2007 = QStringLiteral("MS PowerPoint 2007 Document");
const QString IXDocumentTypes::WordBinary = QStringLiteral("MS Word Document");

const QList<IXDocumentType>& IXDocumentTypes::all()
{
    // Built on the first call and then shared. The entries copy the name constants above, so that
    // first call has to come after those are initialised.
    static const QList<IXDocumentType> types = {
        {Native, {QStringLiteral("ixd")}, true, {QStringLiteral("application/x-ideaflux-document")}},
        {WindowsProject, {QStringLiteral("ixp")}, false, {QStringLiteral("application/x-ideaflux-windows-document")}},
        // The importers find the main part by its content type, whatever the extension says.
        {Word2007,
         {QStringLiteral("docx"), QStringLiteral("docm"), QStringLiteral("dotx"), QStringLiteral("dotm")},
         false,
         {QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"),
          QStringLiteral("application/vnd.ms-word.document.macroEnabled.12"),
          QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.template"),
          QStringLiteral("application/vnd.ms-word.template.macroEnabled.12")}},
        {PowerPoint2007,
         {QStringLiteral("pptx"), QStringLiteral("pptm"), QStringLiteral("ppsx"), QStringLiteral("ppsm"),
          QStringLiteral("potx"), QStringLiteral("potm")},
         false,
         {QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation"),
          QStringLiteral("application/vnd.ms-powerpoint.presentation.macroEnabled.12"),
          QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.slideshow"),
          QStringLiteral("application/vnd.ms-powerpoint.slideshow.macroEnabled.12"),
          QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.template"),
          QStringLiteral("application/vnd.ms-powerpoint.template.macroEnabled.12")}},
        {WordBinary, {QStringLiteral("doc")}, false, {QStringLiteral("application/msword")}},
    };
    return types;
}

std::optional<IXDocumentType> IXDocumentTypes::typeNamed(const QString& name)
{
    for (const IXDocumentType& type : all()) {
        if (type.name == name) return type;
    }
    return std::nullopt;
}

std::optional<IXDocumentType> IXDocumentTypes::typeForPath(const QString& path)
{
    // Only the part after the last dot counts: "plan.v2.DOCX" gives "DOCX", which matches "docx".
    // A path without a suffix has no type.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty()) return std::nullopt;
    for (const IXDocumentType& type : all()) {
        // No extension stands under two types, so the order of the table does not affect the
        // answer. A match says nothing about whether an importer is installed.
        if (type.extensions.contains(suffix, Qt::CaseInsensitive)) return type;
    }
    return std::nullopt;
}

bool IXDocumentTypes::isWritable(const QString& name)
{
    const auto type = typeNamed(name);
    return type && type->writable;
}

namespace {

// A type that no installed importer reads would only open to an error.
bool isReadable(const IXDocumentType& type)
{
    // The native type needs no importer, since the document node reads it itself, so it is
    // accepted without asking the registry.
    return type.name == IXDocumentTypes::Native || IXDocumentImporters::isInstalled(type.name);
}

}  // namespace

QStringList IXDocumentTypes::readableExtensions()
{
    QStringList extensions;
    // Follows the table's order, so the native extension comes first; with no importer installed
    // the result is just "ixd".
    for (const IXDocumentType& type : all())
        if (isReadable(type)) extensions += type.extensions;
    return extensions;
}

QStringList IXDocumentTypes::readableMimeTypes()
{
    QStringList types;
    // Uses the same filter as readableExtensions, so a type is offered in both lists or in
    // neither.
    for (const IXDocumentType& type : all())
        if (isReadable(type)) types += type.mimeTypes;
    return types;
}
