#pragma once

// The HTML pane's test fixture: HOME and the XDG folders in a temporary folder, the dialogs
// answered by the test, the fixture map in a document-only window controller, and the pane
// opened over the document's "export.html" as the export panel would.
#include "Office/WordFixtureMap.h"

#include "DocumentWindow/Dialogs/IXDialogs.h"
#include "DocumentWindow/Templates/IXGridImageView.h"
#include "ExportPanels/IXHTMLExportViewController.h"
#include "ExportPanels/IXUserTemplatesDialog.h"
#include "HTMLExport/IXHTMLTemplateFolders.h"
#include "MapLayout/IXDocumentOnlyController.h"
#include "MapLayout/IXStartupServices.h"
#include "TestSupport/TestPatience.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace HTMLPaneTest {

// Answers every alert with its first button and records it; open panels are recorded and
// answered from the queue (cancelled when it is empty).
class AnsweringDialogs : public IXDialogs {
public:
    QList<Alert> alerts;
    QList<OpenPanel> openPanels;
    QList<std::optional<QStringList>> openPanelAnswers;
    AnsweringDialogs() { install(this); }
    ~AnsweringDialogs() override { install(nullptr); }
    int runAlert(const Alert& alert, QWidget*) override
    {
        alerts += alert;
        return 0;
    }
    std::optional<QStringList> runOpenPanel(const OpenPanel& panel, QWidget*) override
    {
        openPanels += panel;
        return openPanelAnswers.isEmpty() ? std::nullopt : openPanelAnswers.takeFirst();
    }
    std::optional<QString> runSavePanel(const SavePanel&, QWidget*) override { return std::nullopt; }
    void presentError(const PLError&, QWidget*) override {}
};

// Every file below the folder, by path relative to it.
inline QStringList filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files += QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

class HTMLPane : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            m_saved.append({name, qgetenv(name)});
            qputenv(name, m_home.filePath(QString::fromLatin1(name)).toUtf8());
            QDir().mkpath(m_home.filePath(QString::fromLatin1(name)));
        }
        IXStartupServices::install();
        document = WordFixture::makeMapIn(m_map.path());
        controller.setDocumentNode(document);
    }
    void TearDown() override
    {
        pane.reset();
        for (const auto& [name, value] : m_saved) qputenv(name, value);
    }

    QVariantMap& stored(const char* name) { return document->packageParts().optionsForName(QString::fromLatin1(name)); }

    void open(const QString& archive = IXHTMLTemplateFolders::shippedArchivePath())
    {
        pane.reset();
        pane = IXHTMLExportViewController::make(stored("export.html"), &controller, IXHTMLTemplateFolders(), archive);
        pane->exportView()->resize(760, 560);
        pane->exportView()->show();
    }
    IXHTMLTemplateFolders folders() const { return {}; }

    void clickItem(int index)
    {
        pane->showTab(QStringLiteral("options"));
        IXGridImageView* grid = pane->grid();
        QTest::mouseClick(grid, Qt::LeftButton, {}, grid->rectAtItemIndex(index).center().toPoint());
    }
    QString chosen() const { return pane->exportOptions().value(QStringLiteral("HTMLExportOption_TemplateFilePath")).toString(); }
    QList<int> groupTags() const
    {
        QList<int> tags;
        for (int i = 0; i < pane->optionGroupsPopUp()->count(); ++i) tags += pane->optionGroupsPopUp()->itemData(i).toInt();
        return tags;
    }

    // Saves the chosen template through the user-templates window as a user would.
    void saveAs(const QString& name)
    {
        pane->showTab(QStringLiteral("preview"));
        QTest::mouseClick(pane->saveTemplateButton(), Qt::LeftButton);
        IXUserTemplatesDialog* window = pane->userTemplatesDialog();
        ASSERT_TRUE(window);
        window->nameField()->setText(name);
        QTest::mouseClick(window->saveButton(), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(pane->userTemplatesDialog());
    }

    // Turns of the event loop until the condition holds (at most the milliseconds, by default the
    // tests' patience).
    template <typename Condition>
    static bool waitFor(Condition condition, int milliseconds = TestPatience::Milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    QTemporaryDir m_home;
    QTemporaryDir m_map;
    QList<std::pair<const char*, QByteArray>> m_saved;
    std::shared_ptr<IXDocumentNode> document;
    IXDocumentOnlyController controller;
    AnsweringDialogs dialogs;
    std::unique_ptr<IXHTMLExportViewController> pane;
};

inline const QStringList kShipped {QStringLiteral("Harbor"), QStringLiteral("Meadow"), QStringLiteral("Slate"),
                                   QStringLiteral("Sand"), QStringLiteral("Dusk")};

}  // namespace HTMLPaneTest
