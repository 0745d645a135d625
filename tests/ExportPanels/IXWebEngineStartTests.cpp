// Before the web engine starts in the program a probe process shows whether it can: where the
// engine cannot start (the probe ends the way the engine ends a process it refuses), the HTML
// pane shows a message in the preview's place and works on; where it fails only for want of a
// graphics processor, it is told to draw without one.
#include "ExportPanels/HTMLPaneFixture.h"

#include "ExportPanels/IXHTMLPreviewModule.h"
#include "ExportPanels/IXHTMLPreviewStarting.h"
#include "ExportPanels/IXHTMLPreviewView.h"
#include "ExportPanels/IXWebEngineStart.h"
#include "TestSupport/TestPatience.h"

#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QTimer>

#include <memory>
#include <optional>

#include <signal.h>

#include <gtest/gtest.h>

namespace {

using namespace HTMLPaneTest;

// A probe that counts its runs in a file and then runs the shell line.
QStringList probeCommand(const QString& counter, const QString& line)
{
    return {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("echo run >> '%1'; %2").arg(counter, line)};
}

int runs(const QString& counter)
{
    QFile file(counter);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

class WebEngineStart : public HTMLPane {
protected:
    void SetUp() override
    {
        HTMLPane::SetUp();
        m_flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        m_flagsSet = qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS");
        qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    }
    void TearDown() override
    {
        HTMLPane::TearDown();
        IXHTMLPreviewView::installFactory({});
        if (m_flagsSet)
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", m_flags);
        else
            qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    }
    QString counter() const { return m_map.filePath(QStringLiteral("probes")); }

    QByteArray m_flags;
    bool m_flagsSet = false;
};

TEST_F(WebEngineStart, WhereTheEngineCannotStartThePaneSaysSoAndWorksOn)
{
    // The engine's fatal check aborts the process after its last words.
    IXHTMLPreviewModule::install(
        {m_map.path()}, probeCommand(counter(), QStringLiteral("echo 'FATAL: no usable sandbox' >&2; kill -ABRT $$")));
    open();
    auto* starting = dynamic_cast<IXHTMLPreviewStarting*>(&pane->previewView());
    ASSERT_TRUE(starting) << "the preview's place waits for the engine";
    ASSERT_TRUE(waitFor([starting] { return starting->view(); }));
    auto* message = qobject_cast<QLabel*>(starting->view()->widget());
    ASSERT_TRUE(message) << "a message in the preview's place";
    EXPECT_TRUE(message->isVisibleTo(starting->widget()));
    EXPECT_TRUE(message->text().contains(QLatin1String("could not start"))) << message->text().toStdString();
    EXPECT_EQ(runs(counter()), 2) << "once as it is, once without a graphics processor";
    EXPECT_FALSE(qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS")) << "the engine is left as it was";

    // The pane works on: the preview is written and the message says where.
    pane->showTab(QStringLiteral("preview"));
    ASSERT_TRUE(waitFor([this] { return pane->loadedCount() == 1; }));
    EXPECT_TRUE(message->text().contains(folders().previewFolder())) << message->text().toStdString();
    open();
    EXPECT_TRUE(qobject_cast<QLabel*>(pane->previewView().widget())) << "the answer holds for the session";
    EXPECT_EQ(runs(counter()), 2);
}

// The probe runs while the event loop goes on: the pane says that the preview is starting, the
// page asked for meanwhile is shown once the engine answers, and closing the sheet before then
// ends the probe.
TEST_F(WebEngineStart, TheWindowAnswersWhileTheEngineIsProbedAndClosingTheSheetEndsTheProbe)
{
    const QString pidFile = m_map.filePath(QStringLiteral("pid"));
    const QString go = m_map.filePath(QStringLiteral("go"));
    // A slow probe: it waits until the test lets it end, or the time allowed runs out.
    IXHTMLPreviewModule::install(
        {m_map.path()},
        probeCommand(
            counter(),
            QStringLiteral("echo $$ > '%1'; while [ ! -e '%2' ]; do sleep 0.05; done; exit 1").arg(pidFile, go)));
    const auto probePid = [&] {
        QFile file(pidFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt() : 0;
    };
    const auto alive = [](int pid) { return pid > 0 && ::kill(pid, 0) == 0; };

    open();
    auto* starting = dynamic_cast<IXHTMLPreviewStarting*>(&pane->previewView());
    ASSERT_TRUE(starting);
    ASSERT_TRUE(waitFor([&] { return alive(probePid()); })) << "the probe runs behind the open pane";
    EXPECT_FALSE(starting->view());
    EXPECT_TRUE(starting->message()->isVisibleTo(starting->widget()));
    EXPECT_EQ(starting->message()->text(), QStringLiteral("Starting the preview\u2026"));
    // The window goes on: it paints, and a preview is written and waits for the engine.
    EXPECT_FALSE(pane->exportView()->grab().isNull());
    pane->showTab(QStringLiteral("preview"));
    ASSERT_TRUE(waitFor([this] { return pane->previewCount() == 1; }));
    EXPECT_EQ(pane->loadedCount(), 0);
    EXPECT_TRUE(alive(probePid()));

    // Closing the sheet ends the probe; the next pane probes again.
    const int pid = probePid();
    pane.reset();
    EXPECT_TRUE(waitFor([&] { return !alive(pid); }));
    EXPECT_EQ(runs(counter()), 1);
    QFile::remove(pidFile);
    open();
    ASSERT_TRUE(waitFor([&] { return alive(probePid()); }));
    EXPECT_EQ(runs(counter()), 2);
    pane->showTab(QStringLiteral("preview"));
    ASSERT_TRUE(waitFor([this] { return pane->previewCount() == 1; }));

    // Its answer (no engine here, also without a graphics processor) puts the message in the
    // preview's place with the page written meanwhile.
    ASSERT_TRUE(QFile(go).open(QIODevice::WriteOnly));
    starting = dynamic_cast<IXHTMLPreviewStarting*>(&pane->previewView());
    ASSERT_TRUE(starting);
    ASSERT_TRUE(waitFor([starting] { return starting->view(); }));
    auto* message = qobject_cast<QLabel*>(starting->view()->widget());
    ASSERT_TRUE(message);
    EXPECT_FALSE(starting->message()->isVisibleTo(starting->widget()));
    EXPECT_TRUE(message->text().contains(folders().previewFolder())) << message->text().toStdString();
    EXPECT_EQ(pane->loadedCount(), 1);
    EXPECT_EQ(runs(counter()), 3);
}

TEST_F(WebEngineStart, AnEngineThatNeedsNoGraphicsProcessorIsToldToDrawWithoutOne)
{
    // The probe's answer, once it comes.
    const auto probe = [](const QStringList& command, QString* failure) {
        std::optional<bool> answer;
        IXWebEngineStart start(command, [&](bool started, const QString& reason) {
            answer = started;
            *failure = reason;
        });
        EXPECT_TRUE(waitFor([&] { return answer.has_value(); }));
        return answer.value_or(false);
    };
    QString failure;
    EXPECT_TRUE(
        probe(probeCommand(counter(),
                           QStringLiteral("case \"$QTWEBENGINE_CHROMIUM_FLAGS\" in *--disable-gpu*) exit 0;; esac; "
                                          "kill -ABRT $$")),
              &failure))
        << failure.toStdString();
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), "--disable-gpu");
    EXPECT_EQ(runs(counter()), 2);

    // One that starts as it is is left alone, and the user's own flags are kept.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--lang=fr");
    EXPECT_TRUE(probe(probeCommand(counter(), QStringLiteral("exit 0")), &failure));
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), "--lang=fr");
    EXPECT_EQ(runs(counter()), 3);
}

// A box's own event loop (the export's question, a save question) that runs from the turn in
// which the probe answered, or in which the pane that waited for it went, stays open past the
// probe's limit: the probe's clock must have stopped with it, and nothing of the probe runs
// then.
TEST_F(WebEngineStart, NothingOfAProbeRunsOnceItAnsweredOrWentWhileABoxIsOpen)
{
    constexpr int limit = 500;
    // A box open until well after the probe's limit has passed.
    const auto runBox = [] {
        QEventLoop box;
        QTimer::singleShot(3 * limit, &box, &QEventLoop::quit);
        box.exec();
    };
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "answered" : "gone before its answer");
        int answers = 0;
        bool boxClosed = false;
        std::unique_ptr<IXWebEngineStart> start;
        QTimer::singleShot(0, [&] {
            // Whether the probe answers within the limit or, on a busy machine, once more
            // without a graphics processor, it answers once.
            start = std::make_unique<IXWebEngineStart>(
                probeCommand(counter(), answered ? QStringLiteral("exit 0") : QStringLiteral("sleep 600")),
                [&](bool, const QString&) {
                    ++answers;
                    runBox();
                    boxClosed = true;
                },
                limit);
            if (answered) return;
            start.reset();
            runBox();
            boxClosed = true;
        });
        EXPECT_TRUE(waitFor([&] { return boxClosed; }));
        EXPECT_EQ(answers, answered ? 1 : 0);
    }
}

TEST_F(WebEngineStart, AsRootTheEngineRunsWithoutItsSandboxUnlessTheUserSaidOtherwise)
{
    const QByteArray saved = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
    const bool wasSet = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
    const struct {
        bool asRoot;
        const char* before;  // null: unset
        const char* after;
    } cases[] = {{true, nullptr, "1"}, {false, nullptr, nullptr}, {true, "0", "0"}};
    for (const auto& c : cases) {
        if (c.before)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", c.before);
        else
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        IXWebEngineStart::prepareEnvironment(c.asRoot);
        EXPECT_EQ(qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"), c.after != nullptr);
        if (c.after) EXPECT_EQ(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), c.after);
    }
    if (wasSet)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", saved);
    else
        qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
}

}  // namespace
