#pragma once

// A program that stands for "wvHtml", the reader of Word .doc files, while it lives: a shell
// script of that name in a folder of its own put first on PATH, which the importer and the
// programs the test starts find; PATH is as it was afterwards.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <gtest/gtest.h>

class WordReaderStandIn {
public:
    // The script's commands, run by /bin/sh.
    explicit WordReaderStandIn(const QByteArray& commands)
        : m_path(qgetenv("PATH"))
    {
        QFile script(m_folder.filePath(QStringLiteral("wvHtml")));
        EXPECT_TRUE(m_folder.isValid() && script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n" + commands + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", m_folder.path().toUtf8() + ':' + m_path);
    }
    ~WordReaderStandIn() { qputenv("PATH", m_path); }
    WordReaderStandIn(const WordReaderStandIn&) = delete;
    WordReaderStandIn& operator=(const WordReaderStandIn&) = delete;

    // The reader crashing as the real one does on some files: the program it runs dies of a
    // segmentation fault, which the script's shell names on the error output ("Segmentation
    // fault") before it ends with 139.
    static QByteArray crashingChild() { return "sh -c 'kill -SEGV $$'"; }

private:
    QTemporaryDir m_folder;
    QByteArray m_path;
};
