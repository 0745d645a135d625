/*
 * Loads page templates from the source tree into generators that tests can export with, and asks
 * xmllint whether XML is well formed. templateFixture chains the reading of the file with
 * loadTemplate, where a test with bytes of its own can enter. Loading problems become test
 * failures, while xmllintComplaints returns its findings as text.
 */
#pragma once

#include "HTMLExport/IXPageDefinitionGenerator.h"
#include "TestSupport/TestPatience.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

// The fixture templates of tests/HTMLExport/Fixtures: "template-type<N>.tdf", one per layout
// type 0-4, each loaded with an object manager of its own.
struct LoadedTemplate {
    // Declared before the generator so that it is destroyed after it.
    std::unique_ptr<IXPersistentObjectManager> pom = IXPageDefinitionGenerator::makeObjectManager();
    std::shared_ptr<IXPageDefinitionGenerator> generator;

    std::shared_ptr<IXPageDefinitionGenerator> copy() const
    {
        return std::static_pointer_cast<IXPageDefinitionGenerator>(generator->copy());
    }
};

inline QByteArray templateFixtureBytes(int type)
{
    QFile file(QStringLiteral(IX_SOURCE_DIR "/tests/HTMLExport/Fixtures/template-type%1.tdf").arg(type));
    // A fatal ASSERT is not possible in a function that returns a value, so an unopened file goes
    // on as empty bytes.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << type;
    return file.readAll();
}

inline LoadedTemplate loadTemplate(const QByteArray& bytes)
{
    LoadedTemplate loaded;
    PLXMLDocument document = PLXMLDocument::fromData(bytes);
    PLError error;
    loaded.generator = IXPageDefinitionGenerator::loadFromXMLDocument(document, *loaded.pom, &error);
    EXPECT_TRUE(loaded.generator) << error.userInfo().value(PLError::UnderlyingErrorKey).toString().toStdString();
    return loaded;
}

inline LoadedTemplate templateFixture(int type)
{
    return loadTemplate(templateFixtureBytes(type));
}

// What xmllint says of the bytes written to a file in the folder; empty when it finds them
// well formed.
inline QString xmllintComplaints(const QByteArray& xml, const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("checked.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size()) return QStringLiteral("cannot write");
    file.close();
    QProcess xmllint;
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!xmllint.waitForFinished(TestPatience::Milliseconds)) return QStringLiteral("xmllint did not run");
    // The added space keeps the answer non-empty when xmllint fails without a word.
    return xmllint.exitCode() == 0 ? QString()
                                   : QString::fromLocal8Bit(xmllint.readAllStandardError()) + QLatin1Char(' ');
}
