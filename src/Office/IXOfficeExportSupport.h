#pragma once

#include "Platform/Core/PLError.h"
#include "Platform/Drawing/PLSize.h"

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class IXBranchNode;
class IXDocumentNode;
class PLXMLDocument;
struct IXOfficeExportTemplate;

// What the Word and PowerPoint exporters share around their packages: the rule that picks a
// template (a listed one, else the default; a custom one only as a regular file of bounded
// size), the map's XML made ready for a style sheet, and the small texts of tags and links.
class IXOfficeExportSupport {
public:
    // The map picture of a root branch drawn to fit a size in pixels (a null picture: none).
    // It is called on the calling thread while a style sheet runs on its own, so it may read
    // the document. goOn (empty or not) is to be asked as it draws; a false answer may end it
    // with a null picture.
    using MapPicture = std::function<QImage(const std::shared_ptr<IXBranchNode>& branch, PLSize maxPixels,
                                            const std::function<bool()>& goOn)>;

    static constexpr qint64 MaximumTemplateSize = qint64(64) << 20;

    // The user-info key of an export's error that a template did not open: the template's file
    // name (the export panel then shows its own alert for it).
    static const QString TemplateFileKey;
    // That error: the reason "<failure> <file name>", the package's own error underneath.
    static PLError templateError(const QString& errorDomain, const QString& failure, const QString& path,
                                 const PLError& packageError = PLError());

    // The template's path: the custom file when asked for and sound, else the listed file of
    // that name, else the default; empty with the template error when there is none, so that a
    // document can never point an export at another file of the user's.
    static QString templatePath(bool useCustomTemplate, const QString& customTemplateFile, const QString& templateFile,
                                const QList<IXOfficeExportTemplate>& listed, const QString& defaultTemplateFile,
                                const QString& errorDomain, const QString& failure, PLError* error);

    // Every node an export may name gets its unique id before the map's XML is written (ids
    // are made on first use), walked without recursion.
    static void giveIds(IXDocumentNode& document, const std::shared_ptr<IXBranchNode>& root);
    // Branches whose title is their default one get it written, as the style sheets read titles.
    static void writeDefaultTitles(IXDocumentNode& document, const PLXMLDocument& xml);
    // A tag number: the nearest integer, halves to the even neighbour; 0 for what is not finite.
    static int tagNumber(double value);
    // The target with percent escapes for what a URL cannot hold as it is (UTF-8); existing
    // "%XX" escapes are kept.
    static QString percentEscaped(const QString& target);
    // The file URL of a path without a scheme: "file://" in front, or "file:" alone before a
    // path that already begins with "//" (a link typed as "file:///srv/a" keeps three slashes).
    static QString fileURL(const QString& path);
};
