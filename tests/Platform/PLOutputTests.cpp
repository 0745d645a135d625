#include "Platform/System/PLOutput.h"

#include "TestSupport/FileSizeLimitScope.h"
#include "TestSupport/UmaskScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PLOutputTest : public ::testing::Test {
protected:
    QString at(const QString& name) const { return m_dir.filePath(name); }
    // Everything in the folder, hidden names too: a temporary left behind shows here.
    QStringList entries() const
    {
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    void put(const QString& path, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    mode_t mode(const QString& path) const { return permissionBits(QFile::encodeName(path).constData()); }

    QTemporaryDir m_dir;
};

// New files and folders get what every program gives them under the umask; a file that
// replaces one keeps its mode.
TEST_F(PLOutputTest, NewOutputGetsTheUsualModesUnderTheUmask)
{
    const UmaskScope umask(027);
    ASSERT_TRUE(PLOutput::write(at(QStringLiteral("bytes")), "x"));
    {
        PLOutput streamed(at(QStringLiteral("streamed")), PLOutput::Kind::File);
        ASSERT_TRUE(streamed.isValid());
        streamed.device()->write("x");
        ASSERT_TRUE(streamed.commit());
    }
    PLOutput folder(at(QStringLiteral("folder")), PLOutput::Kind::Folder);
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(PLOutput::write(folder.workPath() + QStringLiteral("/inside"), "x"));
    ASSERT_TRUE(folder.commit());
    EXPECT_EQ(mode(at(QStringLiteral("bytes"))), 0640u);
    EXPECT_EQ(mode(at(QStringLiteral("streamed"))), 0640u);
    EXPECT_EQ(mode(at(QStringLiteral("folder"))), 0750u);
    EXPECT_EQ(mode(at(QStringLiteral("folder/inside"))), 0640u);

    ASSERT_EQ(::chmod(QFile::encodeName(at(QStringLiteral("bytes"))).constData(), 0600), 0);
    ASSERT_TRUE(PLOutput::write(at(QStringLiteral("bytes")), "new"));
    EXPECT_EQ(mode(at(QStringLiteral("bytes"))), 0600u);
    EXPECT_EQ(read(at(QStringLiteral("bytes"))), "new");
}

// A folder replaces what was there only when committed; dropped, it leaves the old one as it
// was. Nothing made beside the target stays either way.
TEST_F(PLOutputTest, AFolderReplacesTheOldOneOnlyOnCommit)
{
    for (const bool oldIsFile : {false, true}) {
        SCOPED_TRACE(oldIsFile ? "old file" : "old folder");
        const QString target = at(QStringLiteral("site"));
        const QString old = oldIsFile ? target : target + QStringLiteral("/old.htm");
        put(old, "old");
        {
            PLOutput dropped(target, PLOutput::Kind::Folder);
            ASSERT_TRUE(dropped.isValid());
            put(dropped.workPath() + QStringLiteral("/new.htm"), "new");
        }
        EXPECT_EQ(read(old), "old");
        EXPECT_EQ(entries(), QStringList {QStringLiteral("site")});

        PLOutput kept(target, PLOutput::Kind::Folder);
        put(kept.workPath() + QStringLiteral("/new.htm"), "new");
        QStringList removed;
        ASSERT_TRUE(kept.commit(nullptr, [&removed](const QString& aside) {
            removed += aside;
            QFileInfo(aside).isDir() ? QDir(aside).removeRecursively() : QFile::remove(aside);
        }));
        EXPECT_EQ(read(target + QStringLiteral("/new.htm")), "new");
        EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/old.htm")));
        // The old one went to the remover from beside the target.
        ASSERT_EQ(removed.size(), 1);
        EXPECT_EQ(QFileInfo(removed[0]).absolutePath(), m_dir.path());
        EXPECT_EQ(entries(), QStringList {QStringLiteral("site")});
        QDir(target).removeRecursively();
    }
}

// A failed or cancelled file leaves the old file, and the error carries the system's text.
TEST_F(PLOutputTest, AFailedOrCancelledFileLeavesTheOldOne)
{
    const QString target = at(QStringLiteral("map.ixd"));
    put(target, "old");
    {
        PLOutput cancelled(target, PLOutput::Kind::File);
        cancelled.device()->write("half");
        cancelled.discard();
        PLError error;
        EXPECT_FALSE(cancelled.commit(&error));
        EXPECT_FALSE(error.failureReason().isEmpty());
    }
    EXPECT_EQ(read(target), "old");

    struct Case {
        const char* name;
        QString path;
    } cases[] = {
        {"folder is missing", at(QStringLiteral("missing/map.ixd"))},
        {"folder is a file", target + QStringLiteral("/map.ixd")},
        {"target is a folder", at(QStringLiteral("folder"))},
    };
    put(at(QStringLiteral("folder/inside")), "inside");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PLError error;
        EXPECT_FALSE(PLOutput::write(c.path, "new", &error));
        EXPECT_FALSE(error.failureReason().isEmpty());
        EXPECT_FALSE(PLOutput::systemText(error).isEmpty());
    }
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(read(at(QStringLiteral("folder/inside"))), "inside");
    EXPECT_EQ(entries(), (QStringList {QStringLiteral("folder"), QStringLiteral("map.ixd")}));
}

// A write the disk takes only in part (a full disk, here the file size limit) fails the whole
// output, also for a writer that ignores the count it gets back: the old file stays, nothing
// is left beside it. The part taken was committed as the whole file.
TEST_F(PLOutputTest, AWriteTakenInPartFailsTheOutput)
{
    const QString target = at(QStringLiteral("export.pdf"));
    put(target, "old");
    PLError error;
    bool committed = false;
    {
        FileSizeLimitScope limit(4096);
        ASSERT_TRUE(limit.isValid());
        PLOutput output(target, PLOutput::Kind::File);
        output.device()->write(QByteArray(64 * 1024, 'x'));
        committed = output.commit(&error);
    }
    EXPECT_FALSE(committed);
    EXPECT_FALSE(PLOutput::systemText(error).isEmpty());
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(entries(), QStringList {QStringLiteral("export.pdf")});
}

// An output whose folder is missing cannot start; commit then fails with the same error.
TEST_F(PLOutputTest, AnOutputThatCannotStartGivesTheSystemsText)
{
    PLOutput output(at(QStringLiteral("gone/site")), PLOutput::Kind::Folder);
    EXPECT_FALSE(output.isValid());
    EXPECT_FALSE(PLOutput::systemText(output.error()).isEmpty());
    PLError error;
    EXPECT_FALSE(output.commit(&error));
    EXPECT_EQ(error, output.error());
    EXPECT_TRUE(entries().isEmpty());
}

}  // namespace
