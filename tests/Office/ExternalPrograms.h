/*
 * Runs outside programs from the tests and hands back their exit status and output. The general
 * runner starts a program and waits for it, and the LibreOffice conversion is built on it, while
 * the picture count works on text that a caller has already captured.
 */
#pragma once

// The programs that read what the exporters write (unzip, LibreOffice, pdfimages), run
// with a time limit.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <gtest/gtest.h>

struct ProcessResult {
    // Stays -1 when the program could not be started, ran out of time or crashed, so a test for 0
    // covers these too.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

inline ProcessResult run(const QString& program, const QStringList& arguments, int timeout = 120'000)
{
    QProcess process;
    process.start(program, arguments);
    ProcessResult result;
    // Also false when the program could not be started. Either way the caller gets -1 with both
    // outputs empty, so a missing program looks like a timeout.
    if (!process.waitForFinished(timeout)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The pictures "pdfimages -list" lists (not their transparency masks).
inline int pictureCount(const QByteArray& list)
{
    int count = 0;
    for (const QString& line : QString::fromUtf8(list).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        // The third column is the picture's type. The heading row has "type" there and the row of
        // dashes is a single column, so neither is counted.
        if (columns.size() > 2 && columns[2] == QLatin1String("image")) ++count;
    }
    return count;
}

// LibreOffice converting a file into the folder, in a profile of its own.
inline QString convert(const QString& file, const QString& format, const QString& folder)
{
    const QString profile = QUrl::fromLocalFile(folder + QStringLiteral("/profile")).toString();
    const ProcessResult result = run(QStringLiteral("soffice"),
                                     {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                                      QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), folder, file},
                                     300'000);
    const QString base = QFileInfo(file).completeBaseName();
    // The format may carry a filter after the extension: "txt:Text (encoded):UTF8" gives "txt".
    const QString extension = format.section(QLatin1Char(':'), 0, 0);
    const QString out = folder + QLatin1Char('/') + base + QLatin1Char('.') + extension;
    // A missing file fails the test but does not stop it, and the path is returned all the same.
    EXPECT_TRUE(QFile::exists(out)) << result.err.constData();
    return out;
}

