/*
 * Runs the Word export once on the fixture map and keeps the outcome for a test to query. The
 * constructor does all the work in order: map, options, export, package, then the two parsed
 * parts, which find, text and texts read through XPath. It returns early when a step fails, so a
 * test should check bytes and package before trusting an empty query result.
 */
#pragma once

#include "WordFixtureMap.h"

#include "Office/IXWordExport.h"
#include "Office/IXWordExportOptions.h"
#include "Office/UTOfficePackage.h"
#include "Platform/XML/PLXMLXPath.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// The fixture map exported with options over the defaults, and its parts parsed.
struct ExportedWord {
    // Declared first and so destroyed last: the attached photo stays on disk as long as the
    // document that points to it.
    QTemporaryDir folder;
    std::shared_ptr<IXDocumentNode> document;
    std::optional<QByteArray> bytes;
    PLError error;
    std::unique_ptr<UTOfficePackage> package;
    PLXMLDocument body;  // "word/document.xml"
    PLXMLDocument styles;

    explicit ExportedWord(const QVariantMap& changes = {}, bool withMapPicture = true)
    {
        document = WordFixture::makeMapIn(folder.path());
        QVariantMap options = IXWordExportOptions::wordExportOptions();
        // Inserting an existing key replaces its default, so a test names only the options it
        // changes.
        for (auto change = changes.constBegin(); change != changes.constEnd(); ++change)
            options.insert(change.key(), change.value());
        const auto root = std::dynamic_pointer_cast<IXBranchNode>(document->rootBranches().first());
        const IXWordExport::MapPicture picture = [](const std::shared_ptr<IXBranchNode>&, PLSize max,
                                                    const std::function<bool()>&) {
            // A 100 by 50 box gets a 300 by 50 picture: the height fits and only the width is
            // over.
            QImage image(int(max.width) * 3, int(max.height), QImage::Format_ARGB32);  // wider than the box
            image.fill(Qt::yellow);
            return image;
        };
        if (qEnvironmentVariableIsSet("IX_DUMP_MAP_XML")) qWarning("%s", document->XMLDocument().xmlData().constData());
        bytes = IXWordExport::exportToWord(*document, root, options,
                                           withMapPicture ? picture : IXWordExport::MapPicture(), {}, &error);
        if (!bytes) return;
        package = UTOfficePackage::fromData(*bytes);
        if (!package) return;
        body = PLXMLDocument::fromData(*package->zipArchive().dataByPath(QStringLiteral("word/document.xml")));
        styles = PLXMLDocument::fromData(*package->zipArchive().dataByPath(QStringLiteral("word/styles.xml")));
    }

    QList<PLXMLNode> find(QByteArrayView expression) const
    {
        // An expression that yields no value looks the same as one without matches, so a mistyped
        // XPath also gives an empty list.
        return PLXMLXPath::nodes(body.rootElement(), expression).value_or(QList<PLXMLNode>());
    }
    QString text(QByteArrayView expression) const
    {
        return PLXMLXPath::string(body.rootElement(), expression).value_or(QString());
    }
    QStringList texts(QByteArrayView expression) const
    {
        QStringList result;
        for (const PLXMLNode& node : find(expression)) result << node.text();
        return result;
    }
};
